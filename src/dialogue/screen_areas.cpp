#include "dialogue/screen_areas.hpp"

#include "dialogue/program_values.hpp"
#include "runtime/colours.hpp"
#include "runtime/console.hpp"

namespace screen_areas {
namespace {

constexpr int band_bottom = 23;
constexpr int blank_width = 79;  // column 80 is never written, so blanking never scrolls

}  // namespace

void clear_area(int row, int column) {
  for (int r = row; r <= band_bottom; ++r) {
    console::move_cursor(r, 1);
    console::print_text(console::repeat_char(blank_width, ' '));
  }
  console::move_cursor(row, column);
}

void clear_to_line_end(int row, int column) {
  console::move_cursor(row, column);
  console::print_text(console::repeat_char(blank_width + 1 - console::cursor_column(), ' '));
  console::end_line();
  console::move_cursor(row, column);
}

void pause_for_key() {
  console::move_cursor(23, 40);
  console::set_colour(colours::light_grey);
  console::print_text("Press  <ENTER>  to continue ");
  flow::program.response = console::read_key();
  clear_area(21, 1);
}

void notice_invalid_response() {
  clear_area(22, 1);
  console::set_colour(colours::light_red);
  console::print_text(flow::program.notice_indent);
  console::print_text("Not a valid response.");
  console::end_line();
  pause_for_key();
}

void notice_long_line(int line_no, int excess) {
  clear_area(21, 1);
  console::set_colour(colours::light_red);
  console::print_text(flow::program.notice_indent);
  console::print_text("Line");
  console::print_number(line_no);
  console::print_text("is");
  console::print_number(excess);
  console::print_text("too long.");
  console::end_line();
  pause_for_key();
}

}  // namespace screen_areas
