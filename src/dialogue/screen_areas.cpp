/*
 * Draws the dialogue's notices, pause prompt and summary, most of them at places that
 * screen_layout fixes. The notices share one path: place the cursor, write the texts in a colour,
 * then wait in pause_for_key(), which blanks the message band so that the next notice finds it
 * empty.
 */
#include "dialogue/screen_areas.hpp"

#include <string>

#include "dialogue/program_values.hpp"
#include "dialogue/screen_layout.hpp"
#include "dialogue/wording.hpp"
#include "runtime/console/colours.hpp"
#include "runtime/console/console.hpp"

namespace screen_areas {
namespace {

using namespace screen_layout;

constexpr int blank_width = 79;  // column 80 is never written, so blanking never scrolls

// The summary stands three blanks in.
constexpr std::string_view summary_indent = "   ";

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
  // From column 10 this is 79 + 1 - 10 = 70 blanks, filling columns 10 to 79; the count depends on
  // the cursor having been moved first.
  console::print_text(console::repeat_char(blank_width + 1 - console::cursor_column(), ' '));
  console::end_line();
  console::move_cursor(row, column);
}

void pause_for_key() {
  console::move_cursor(pause_prompt.row, pause_prompt.column);
  console::set_colour(colours::light_grey);
  console::print_text("Press  <ENTER>  to continue ");
  // The key replaces the last answer in response, so a caller has to be done with that answer
  // before it pauses.
  program_values::program.response = console::read_key();
  clear_area(band_top, 1);
}

void notice_then_pause(int colour, std::initializer_list<std::string_view> texts) {
  console::set_colour(colour);
  for (const std::string_view text : texts) console::print_text(text);
  console::end_line();
  pause_for_key();
}

void notice_invalid_response() {
  // Blanks rows 22 and 23 only; row 21 keeps what it shows until the pause clears the whole band.
  clear_area(invalid_response_notice_row, 1);
  notice_then_pause(colours::light_red, {program_values::program.notice_indent, "Not a valid response."});
}

void notice_not_found() {
  console::move_cursor(not_found_notice.row, not_found_notice.column);
  // Two texts, each under the fit rule: the name may wrap, and " not found." follows it.
  notice_then_pause(colours::yellow, {program_values::program.source_name, wording::not_found()});
}

void notice_long_line(int line_no, int excess) {
  clear_area(long_line_notice_row, 1);
  const std::string words = wording::long_line(line_no, excess);
  notice_then_pause(colours::light_red, {program_values::program.notice_indent, words});
}

void summary_then_pause() {
  const auto& p = program_values::program;
  const wording::summary_sentences sentences = wording::summary(p.lines_read, p.page_number);
  // The summary has no fixed row: it starts on the line after the one the cursor was left on.
  console::end_line();
  console::set_colour(colours::yellow);
  for (const std::string& sentence : {sentences.lines, sentences.pages}) {
    console::print_text(std::string(summary_indent).append(sentence));
    console::end_line();
  }
  pause_for_key();
}

}  // namespace screen_areas
