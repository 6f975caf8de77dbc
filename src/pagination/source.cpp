#include "pagination/source.hpp"

#include <string>

#include "dialogue/program_values.hpp"
#include "dialogue/screen_areas.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/console/colours.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/textfile.hpp"

namespace source {

bool open_source() {
  if (textfile::open_if_present(program_values::source_file, program_values::program.source_name,
                                errors::position::open_source) == textfile::opening::opened)
    return true;
  screen_areas::notice_not_found();  // waits for a key; the name is asked for again
  return false;
}

int stop_with_report(const errors::failure& failed) {
  console::set_colour(colours::light_grey, colours::black);
  console::end_line();
  console::print_text("Error " + std::to_string(failed.error_number) +
                      " at pgm-ctr: " + std::to_string(failed.error_position));
  textfile::close_all_quietly();
  // A run that ended in a report failed, and says so to whoever started it.
  return exit_status::failed;
}

}  // namespace source
