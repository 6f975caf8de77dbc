#include "pagination/splitter.hpp"

#include "dialogue/program_values.hpp"
#include "pagination/page_names.hpp"
#include "pagination/run_kind.hpp"
#include "pagination/standard_streams.hpp"
#include "runtime/common/errors.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/textfile/textfile.hpp"

namespace splitter {

using errors::position;

std::string number_text(std::int64_t n) { return std::to_string(n); }

namespace {

// `value` + `step`: in 16 bits a sum beyond them is failure 6 at `at`; else the count goes on.
std::int64_t sum(const settings& how, std::int64_t value, std::int64_t step, position at) {
  if (!how.sixteen_bits) return value + step;
  return errors::checked_sum(static_cast<int>(value), static_cast<int>(step), at);
}

// In bytes, or for UTF-8 text in terminal columns. No character takes more columns than
// bytes, so a line of no more bytes than the limit is within it in columns too: its columns
// are counted only where its bytes are over, which is all the notice needs. A line the
// dialogue holds is at most 32750 bytes, so either fits 16 bits there.
bool columns_wanted(std::uint64_t bytes) {
  return utf8_text::source_in_utf8 && bytes > static_cast<std::uint64_t>(program_values::program.max_line_chars);
}

std::int64_t length_of(const std::string& line) {
  if (columns_wanted(line.size())) return utf8_text::columns(line);
  return static_cast<std::int64_t>(line.size());
}

void open_page_file(const settings& how) {
  const auto named = how.naming.chosen ? textfile::spelling::as_given : textfile::spelling::typed;
  textfile::open_for_writing(program_values::page_file,
                             page_names::name_of(how.naming, program_values::program.page_number),
                             position::open_page_file, named, how.lines);
}

// Sets current_line to the note for the current page number.
void continued_on_note(const settings& how) {
  auto& p = program_values::program;
  const auto next_page = sum(how, p.page_number, 1, position::next_page_in_note);
  p.current_line.assign(p.notice_indent).append("(con't on page ").append(number_text(next_page)).append(")");
}

void continued_from_note(const settings& how) {
  auto& p = program_values::program;
  const auto previous_page = sum(how, p.page_number, -1, position::previous_page_in_note);
  p.current_line.assign(p.notice_indent).append("(con't from page ").append(number_text(previous_page)).append(")");
}

// Ends the current page with its continued-on note and starts the next with its continued-from
// note.
void page_break(const settings& how) {
  auto& p = program_values::program;
  continued_on_note(how);
  textfile::write_text_line(program_values::page_file, p.current_line, position::write_continued_on);
  if (p.view_output == 1) run_kind::echo_note(p.current_line, position::echo_continued_on);
  textfile::close_file(program_values::page_file, position::close_page_file);
  // The continued-from note about to be written is the new page's first counted line.
  p.page_line_count = 1;
  p.page_number = sum(how, p.page_number, 1, position::next_page_number);
  open_page_file(how);
  continued_from_note(how);
  textfile::write_text_line(program_values::page_file, p.current_line, position::write_continued_from);
  if (p.view_output == 1) run_kind::echo_note(p.current_line, position::echo_continued_from);
}

// In 16 bits: the line is read whole into current_line, as long as a string may be.
void copy_held_line(const settings& how) {
  auto& p = program_values::program;
  textfile::read_text_line(program_values::source_file, p.current_line, position::read_source_line);
  p.lines_read = sum(how, p.lines_read, 1, position::count_source_line);
  p.line_length = length_of(p.current_line);
  // A line of no bytes, not one of no columns: a UTF-8 line of a byte-order mark alone is
  // copied as it is.
  if (p.current_line.empty()) p.current_line = p.blank_substitute;
  textfile::write_text_line(program_values::page_file, p.current_line, position::write_source_line);
  if (p.view_output == 1) run_kind::echo_source_line(p.current_line, position::echo_source_line);
}

// Writes a piece of the line being copied, and echoes it when viewing is on.
void put_piece(const line_reader::piece& piece) {
  textfile::write_line_piece(program_values::page_file, piece, position::write_source_line);
  if (program_values::program.view_output == 1)
    standard_streams::echo_piece(piece.text, piece.line_ends, position::echo_source_line);
}

// Outside 16 bits: the line goes from the source's block to its page a piece at a time,
// so that a line of any length takes no more memory than a short one; its length is counted
// on the way.
void copy_streamed_line(const settings& how) {
  auto& p = program_values::program;
  p.lines_read = sum(how, p.lines_read, 1, position::count_source_line);
  line_reader::piece piece = textfile::read_line_piece(program_values::source_file, position::read_source_line);
  if (piece.line_ends && piece.text.empty()) {
    p.line_length = 0;
    put_piece({p.blank_substitute, true, false});
    return;
  }
  utf8_text::column_count count;
  // A line cut by the end of a block is counted from its first piece on, as its length is
  // not known before its last.
  const bool counted = piece.line_ends ? columns_wanted(piece.text.size()) : utf8_text::source_in_utf8;
  for (;;) {
    // Bytes alone, counting no excess, where the columns are not wanted.
    if (counted)
      utf8_text::add(count, piece.text);
    else
      count.bytes += piece.text.size();
    put_piece(piece);
    if (piece.line_ends) break;
    piece = textfile::read_line_piece(program_values::source_file, position::read_source_line);
  }
  p.line_length = static_cast<std::int64_t>(utf8_text::columns_of(count));
}

}  // namespace

void split_source(const settings& how) {
  auto& p = program_values::program;
  textfile::hold_page_directory(position::hold_page_directory, position::lock_page_directory);
  open_page_file(how);
  while (textfile::at_end_of_file(program_values::source_file, position::end_of_source_test) == 0) {
    if (how.sixteen_bits)
      copy_held_line(how);
    else
      copy_streamed_line(how);
    if (p.max_line_chars < p.line_length) {
      // The notice tells of a line the page already holds.
      textfile::write_held_back(position::write_source_line);
      run_kind::tell_long_line(p.lines_read, sum(how, p.line_length, -p.max_line_chars, position::line_excess));
    }
    p.page_line_count = sum(how, p.page_line_count, 1, position::count_page_line);
    if (p.page_line_count >= p.lines_per_page) page_break(how);
    if (how.tells_progress) standard_streams::line_copied(p.lines_read, p.page_number);
  }
  textfile::write_held_back(position::write_source_line);
  textfile::close_all_files(position::close_at_end_of_split, how.directory);
}

}  // namespace splitter
