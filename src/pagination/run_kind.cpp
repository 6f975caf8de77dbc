#include "pagination/run_kind.hpp"

#include <unistd.h>

#include <string>

#include "dialogue/program_values.hpp"
#include "dialogue/screen_areas.hpp"
#include "pagination/failure_message.hpp"
#include "pagination/source.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/common/interrupt.hpp"
#include "runtime/common/output.hpp"
#include "runtime/common/printable_name.hpp"
#include "runtime/console/colours.hpp"
#include "runtime/console/console.hpp"
#include "runtime/console/utf8_text.hpp"
#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/progress_line.hpp"
#include "runtime/textfile/textfile.hpp"

namespace run_kind {
namespace {

bool dialogue() { return current == kind::dialogue; }

bool told = false;  // Unix line ends, by a scripted run

// Standard output gets every byte or the run fails as a page file would: a closed pipe (with
// SIGPIPE ignored) is EPIPE, told as error 57.
void write_out(const std::string& text, errors::position at) {
  progress_line::before_output(STDOUT_FILENO);
  if (const int error = output::write_all(STDOUT_FILENO, text, retry::on_signal::stop); error != 0)
    file_errors::raise_host(error, at);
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
  write_error("sheafwork: " + failure_message::source_name() +
              ": line 1 holds LF line ends; give --lf to split Unix text\n");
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
  write_error("sheafwork: Line " + std::to_string(line_no) + " is " + std::to_string(excess) + " too long.\n");
}

void tell_not_found() {
  if (dialogue())
    source::notice_not_found();  // waits for a key; the name is asked for again
  else
    write_error("sheafwork: " + printable_name::of(program_values::program.source_name) + " not found.\n");
}

void tell_standard_input_closed() { write_error("sheafwork: standard input is closed\n"); }

void line_copied() {
  if (dialogue()) return;
  // Only line 1 can show it: looked at once, not for every line.
  if (program_values::program.lines_read == 1) tell_unix_line_ends();
  progress_line::update(program_values::program.lines_read, program_values::program.page_number);
}

void tell_summary() {
  const auto& p = program_values::program;
  if (dialogue()) {
    console::end_line();
    console::set_colour(colours::yellow);
    console::print_text("   The original text had");
    console::print_number(p.lines_read);
    console::print_text("lines.");
    console::end_line();
    console::print_text("   There now are");
    console::print_number(p.page_number);
    console::print_text("pages.");
    console::end_line();
    screen_areas::pause_for_key();
  } else {
    progress_line::erase();
    write_out("The original text had " + std::to_string(p.lines_read) + " lines.\nThere now are " +
                  std::to_string(p.page_number) + " pages.\n",
              errors::position::write_summary);
  }
}

int tell_failure(const errors::failure& failed) {
  if (dialogue()) return source::stop_with_report(failed);
  tell_unix_line_ends();
  write_error("sheafwork: " + failure_message::of(failed) + "\n");
  textfile::close_all_quietly();
  return exit_status::failed;
}

}  // namespace run_kind
