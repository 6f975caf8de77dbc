#include "pagination/source.hpp"

#include <string>

#include "dialogue/program_values.hpp"
#include "dialogue/screen_areas.hpp"
#include "dialogue/screen_layout.hpp"
#include "dialogue/wording.hpp"
#include "pagination/run_kind.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/console/colours.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/textfile.hpp"

namespace source {

bool open_source() {
  if (textfile::open_if_present(program_values::source_file, program_values::program.source_name,
                                errors::position::open_source) == textfile::opening::opened)
    return true;
  run_kind::tell_not_found();
  return false;
}

void notice_not_found() {
  console::move_cursor(screen_layout::not_found_notice.row, screen_layout::not_found_notice.column);
  // Two texts, each under the fit rule: the name may wrap, and " not found." follows it.
  screen_areas::notice_then_pause(colours::yellow, {program_values::program.source_name, wording::not_found()});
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
