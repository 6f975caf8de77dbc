#include "pagination/splitter.hpp"

#include "dialogue/program_values.hpp"
#include "pagination/page_names.hpp"
#include "pagination/run_kind.hpp"
#include "runtime/common/errors.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/textfile/textfile.hpp"

namespace splitter {

using errors::position;

std::string number_text(int n) { return std::to_string(n); }

namespace {

// In bytes, or for UTF-8 text in terminal columns. A line holds at most 32750 bytes, and no
// character takes more columns than bytes, so either fits 16 bits.
std::int16_t length_of(const std::string& line) {
  if (utf8_text::source_in_utf8) return static_cast<std::int16_t>(utf8_text::columns(line));
  return static_cast<std::int16_t>(line.size());
}

}  // namespace

std::string page_file_name(std::int64_t n) { return page_names::name_of(page_names::in_use, n); }

namespace {

void open_page_file() {
  const auto how = page_names::in_use.chosen ? textfile::spelling::as_given : textfile::spelling::typed;
  textfile::open_for_writing(program_values::page_file, page_file_name(program_values::program.page_number),
                             position::open_page_file, how);
}

// Sets current_line to the note for the current page number.
void continued_on_note() {
  auto& p = program_values::program;
  const auto next_page = errors::checked_sum(p.page_number, 1, position::next_page_in_note);
  p.current_line.assign(p.notice_indent).append("(con't on page ").append(number_text(next_page)).append(")");
}

void continued_from_note() {
  auto& p = program_values::program;
  const auto previous_page = errors::checked_sum(p.page_number, -1, position::previous_page_in_note);
  p.current_line.assign(p.notice_indent).append("(con't from page ").append(number_text(previous_page)).append(")");
}

// Ends the current page with its continued-on note and starts the next with its continued-from
// note.
void page_break() {
  auto& p = program_values::program;
  continued_on_note();
  textfile::write_text_line(program_values::page_file, p.current_line, position::write_continued_on);
  if (p.view_output == 1) run_kind::echo_note(p.current_line, position::echo_continued_on);
  textfile::close_file(program_values::page_file, position::close_page_file);
  // The continued-from note about to be written is the new page's first counted line.
  p.page_line_count = 1;
  p.page_number = errors::checked_sum(p.page_number, 1, position::next_page_number);
  open_page_file();
  continued_from_note();
  textfile::write_text_line(program_values::page_file, p.current_line, position::write_continued_from);
  if (p.view_output == 1) run_kind::echo_note(p.current_line, position::echo_continued_from);
}

}  // namespace

void split_source() {
  auto& p = program_values::program;
  textfile::hold_page_directory(position::hold_page_directory, position::lock_page_directory);
  open_page_file();
  while (textfile::at_end_of_file(program_values::source_file, position::end_of_source_test) == 0) {
    textfile::read_text_line(program_values::source_file, p.current_line, position::read_source_line);
    p.lines_read = errors::checked_sum(p.lines_read, 1, position::count_source_line);
    p.line_length = length_of(p.current_line);
    // A line of no bytes, not one of no columns: a UTF-8 line of a byte-order mark alone is
    // copied as it is.
    if (p.current_line.empty()) p.current_line = p.blank_substitute;
    textfile::write_text_line(program_values::page_file, p.current_line, position::write_source_line);
    if (p.view_output == 1) run_kind::echo_source_line(p.current_line, position::echo_source_line);
    if (p.max_line_chars < p.line_length)
      run_kind::tell_long_line(p.lines_read,
                               errors::checked_sum(p.line_length, -p.max_line_chars, position::line_excess));
    p.page_line_count = errors::checked_sum(p.page_line_count, 1, position::count_page_line);
    if (p.page_line_count >= p.lines_per_page) page_break();
    run_kind::line_copied();
  }
  textfile::close_all_files(position::close_at_end_of_split);
}

}  // namespace splitter
