#include "pagination/run_kind.hpp"

#include <string>

#include "dialogue/screen_areas.hpp"
#include "dialogue/wording.hpp"
#include "pagination/standard_streams.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/console/colours.hpp"
#include "runtime/console/console.hpp"

namespace run_kind {
namespace {

bool dialogue() { return current == kind::dialogue; }

}  // namespace

void start(kind k) {
  current = k;
  standard_streams::start();
}

void echo_source_line(std::string_view line, errors::position at) {
  if (dialogue()) {
    console::set_colour(colours::light_grey);
    if (utf8_text::source_in_utf8)
      console::print_utf8(line);
    else
      console::print_text(line);
    console::end_line();
  } else {
    standard_streams::write_out(std::string(line) + '\n', at);
  }
}

void echo_note(std::string_view note, errors::position at) {
  if (dialogue()) {
    // No colour of its own: light grey from the source line's echo or from a notice's pause.
    console::print_text(note);
    console::end_line();
  } else {
    standard_streams::write_out(std::string(note) + '\n', at);
  }
}

void tell_long_line(std::int64_t line_no, std::int64_t excess) {
  if (dialogue()) {
    // The dialogue counts in 16 bits.
    screen_areas::notice_long_line(static_cast<int>(line_no), static_cast<int>(excess));  // waits for a key
    return;
  }
  standard_streams::hint_unix_line_ends();  // which the notice would otherwise leave unexplained
  standard_streams::tell_of_source(wording::long_line(line_no, excess));
}

}  // namespace run_kind
