/*
 * Turns a failure into one line of text: what it concerns, why it happened, then the error number
 * and position. The position picks the kind of thing concerned, name_of() gives that its name, and
 * reason_for() words the cause. Names and line numbers come from the shared program values and the
 * textfile state as they stand at the call, so the message has to be made before those change.
 */
#include "pagination/failure_message.hpp"

#include <cstring>
#include <string_view>

#include "dialogue/program_values.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/common/limits.hpp"
#include "runtime/common/quote.hpp"
#include "runtime/textfile/textfile.hpp"

namespace failure_message {
namespace {

using errors::position;

enum class concerns { nothing, source, page_file, standard_output, page_directory };

concerns what_failed(const errors::failure& failed) {
  // The switch has no default label, so a compiler that checks enum switches can point out a
  // position added without a case.
  switch (static_cast<position>(failed.error_position)) {
    case position::open_named_source:
    case position::open_standard_input:
    case position::end_of_source_test:
    case position::read_source_line:
    case position::count_source_line:
    case position::line_excess:
    case position::next_page_in_note:
    case position::next_page_number: return concerns::source;
    case position::open_page_file:
    case position::write_source_line:
    case position::count_page_line:
    case position::write_continued_on:
    case position::close_page_file:
    case position::previous_page_in_note:
    case position::write_continued_from: return concerns::page_file;
    // The last page and the source are closed together.
    case position::close_at_end_of_split:
      // One position covers two files, so only the file number tells which of them failed.
      return failed.file_number == program_values::source_file ? concerns::source : concerns::page_file;
    case position::echo_source_line:
    case position::echo_continued_on:
    case position::echo_continued_from:
    case position::write_summary: return concerns::standard_output;
    case position::page_directory:
    case position::hold_page_directory:
    case position::lock_page_directory: return concerns::page_directory;
    // Places that only the dialogue meets, whose report names no file.
    case position::lines_per_page_answer:
    case position::max_line_chars_answer:
    case position::close_at_finish:
    case position::open_source:
    case position::set_colour:
    case position::move_cursor:
    case position::repeat_char: return concerns::nothing;
  }
  return concerns::nothing;  // a number that names no place
}

std::string name_of(concerns what, const page_names::naming& pages) {
  const auto& p = program_values::program;
  switch (what) {
    case concerns::source: return source_name();
    case concerns::page_file:
      // The failure does not carry the page: its name is worked out from the current page_number,
      // so it is right only while that counter still stands at the page that failed.
      return quote::of(textfile::write_directory_prefix() +
                       textfile::spelt_on_disk(page_names::name_of(pages, p.page_number)));
    case concerns::standard_output: return "standard output";
    case concerns::page_directory: return quote::of(textfile::page_directory_name());
    case concerns::nothing: break;
  }
  return {};
}

// Why: the line or page the split could not count, the line it could not hold, the host's
// own words, or the error list's.
std::string reason_for(const errors::failure& failed) {
  const auto at = static_cast<position>(failed.error_position);
  const std::string next_line = std::to_string(program_values::program.lines_read + 1);
  if (failed.error_number == error_numbers::overflow && at == position::count_source_line)
    return "line " + next_line + ": more than 32767 lines";
  if (failed.error_number == error_numbers::overflow &&
      (at == position::next_page_in_note || at == position::next_page_number))
    return "more than 32767 pages";
  if (failed.error_number == error_numbers::line_too_long && at == position::read_source_line)
    return "line " + next_line + ": longer than " + std::to_string(limits::longest_string) + " characters";
  if (failed.error_number == error_numbers::in_use && at == position::lock_page_directory)
    return "held by another sheafwork run";
  // The host's words go before the error list's because they are closer to the cause: a -d name
  // that is a plain file is raised as no_such_directory with ENOTDIR, and the message gives the
  // text for ENOTDIR.
  if (failed.host_error != 0) return std::strerror(failed.host_error);
  const std::string_view reason = error_numbers::reason_of(failed.error_number);
  return reason.empty() ? "error " + std::to_string(failed.error_number) : std::string(reason);
}

}  // namespace

std::string source_name() {
  const std::string& name = program_values::program.source_name;
  return name == "-" ? "standard input" : quote::of(name);
}

std::string of(const errors::failure& failed, const page_names::naming& pages) {
  std::string message;
  // Where the failure concerns nothing that has a name, the message begins with the reason.
  if (const std::string name = name_of(what_failed(failed), pages); !name.empty()) message.append(name).append(": ");
  message.append(reason_for(failed));
  message.append(" (Error ").append(std::to_string(failed.error_number));
  message.append(" at pgm-ctr: ").append(std::to_string(failed.error_position)).append(")");
  return message;
}

}  // namespace failure_message
