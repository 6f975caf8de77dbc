#include "pagination/run_kind.hpp"

#include <unistd.h>

#include <cerrno>

#include <string>

#include "dialogue/program_values.hpp"
#include "dialogue/screen_areas.hpp"
#include "dialogue/wording.hpp"
#include "pagination/failure_message.hpp"
#include "pagination/source.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/common/interrupt.hpp"
#include "runtime/common/message.hpp"
#include "runtime/common/output.hpp"
#include "runtime/common/quote.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/console/colours.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/progress_line.hpp"
#include "runtime/textfile/textfile.hpp"

namespace run_kind {
namespace {

bool dialogue() { return current == kind::dialogue; }

bool told = false;  // Unix line ends, by a scripted run

// The dialogue's summary stands three blanks in.
constexpr std::string_view summary_indent = "   ";

// Standard output gets every byte or the run fails as a page file would. A closed pipe ends
// the run by SIGPIPE where that was the signal's action at the start, else it is EPIPE, told as
// error 57.
void write_out(const std::string& text, errors::position at) {
  progress_line::before_output(STDOUT_FILENO);
  if (const int error = output::write_all(STDOUT_FILENO, text, retry::on_signal::stop); error != 0) {
    if (error == EPIPE) interrupt::broken_pipe();
    file_errors::raise_host(error, at);
  }
}

// Standard error is the last resort: a failure to write there is ignored.
void write_error(const std::string& text) {
  progress_line::before_output(STDERR_FILENO);
  output::write_all(STDERR_FILENO, text);
}

// Unix text read by the CR rule comes out as one long line, or fails as too long: a scripted
// run says so, once, and goes on by the rule it was given. By that rule no CR has ended a line
// before the LF is seen, so it is always in line 1.
void tell_unix_line_ends() {
  if (told || !textfile::holds_unix_line_ends(program_values::source_file)) return;
  told = true;
  write_error(
      message::line(failure_message::source_name() + ": line 1 holds LF line ends; give --lf to split Unix text"));
}

}  // namespace

void start(kind k) {
  current = k;
  told = false;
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
    write_out(std::string(line) + '\n', at);
  }
}

void echo_note(std::string_view note, errors::position at) {
  if (dialogue()) {
    // No colour of its own: light grey from the source line's echo or from a notice's pause.
    console::print_text(note);
    console::end_line();
  } else {
    write_out(std::string(note) + '\n', at);
  }
}

void tell_long_line(int line_no, int excess) {
  if (dialogue()) {
    screen_areas::notice_long_line(line_no, excess);  // waits for a key
    return;
  }
  tell_unix_line_ends();  // which the notice would otherwise leave unexplained
  // Named, as a failure is, so that the notices of a loop over many files can be told apart.
  write_error(message::line(failure_message::source_name() + ": " + wording::long_line(line_no, excess)));
}

void tell_not_found() {
  if (dialogue())
    source::notice_not_found();  // waits for a key; the name is asked for again
  else
    write_error(message::line(quote::of(program_values::program.source_name).append(wording::not_found())));
}

void tell_standard_input_closed() { write_error(message::line("standard input is closed")); }

void line_copied() {
  if (dialogue()) return;
  // Only line 1 can show it: looked at once, not for every line.
  if (program_values::program.lines_read == 1) tell_unix_line_ends();
  progress_line::update(program_values::program.lines_read, program_values::program.page_number);
}

void tell_summary() {
  const auto& p = program_values::program;
  const wording::summary_sentences sentences = wording::summary(p.lines_read, p.page_number);
  if (dialogue()) {
    console::end_line();
    console::set_colour(colours::yellow);
    for (const std::string& sentence : {sentences.lines, sentences.pages}) {
      console::print_text(std::string(summary_indent).append(sentence));
      console::end_line();
    }
    screen_areas::pause_for_key();
  } else {
    progress_line::erase();
    write_out(sentences.lines + '\n' + sentences.pages + '\n', errors::position::write_summary);
  }
}

int tell_failure(const errors::failure& failed) {
  if (dialogue()) return source::stop_with_report(failed);
  tell_unix_line_ends();
  write_error(message::line(failure_message::of(failed)));
  textfile::close_all_quietly();
  return exit_status::failed;
}

}  // namespace run_kind
