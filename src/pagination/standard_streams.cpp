#include "pagination/standard_streams.hpp"

#include <unistd.h>

#include <cerrno>

#include "dialogue/program_values.hpp"
#include "pagination/failure_message.hpp"
#include "runtime/common/interrupt.hpp"
#include "runtime/common/message.hpp"
#include "runtime/common/output.hpp"
#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/progress_line.hpp"
#include "runtime/textfile/textfile.hpp"

namespace standard_streams {
namespace {

bool unix_line_ends_hinted = false;

}  // namespace

void write_out(const std::string& text, errors::position at) {
  progress_line::before_output(STDOUT_FILENO);
  if (const int error = output::write_all(STDOUT_FILENO, text, retry::on_signal::stop); error != 0) {
    if (error == EPIPE) interrupt::broken_pipe();
    file_errors::raise_host(error, at);
  }
}

void echo_piece(std::string_view piece, bool line_ends, errors::position at) {
  std::string text(piece);
  if (line_ends) text += '\n';
  if (!text.empty()) write_out(text, at);
}

void tell(std::string_view words) {
  progress_line::before_output(STDERR_FILENO);
  output::write_all(STDERR_FILENO, message::line(words));
}

void tell_of_source(std::string_view words) { tell(failure_message::source_name().append(": ").append(words)); }

// By the CR rule no CR has ended a line before the LF is seen, so it is always in line 1.
void hint_unix_line_ends() {
  if (unix_line_ends_hinted || !textfile::holds_unix_line_ends(program_values::source_file)) return;
  unix_line_ends_hinted = true;
  tell_of_source("line 1 holds LF line ends; give --lf to split Unix text");
}

void line_copied(std::int64_t lines_read, std::int64_t page_number) {
  // Only line 1 can show it: looked at once, not for every line. The line is in its page
  // before anything is told of it.
  if (lines_read == 1) {
    textfile::write_held_back(errors::position::write_source_line);
    hint_unix_line_ends();
  }
  progress_line::update(lines_read, page_number);
}

void start() { unix_line_ends_hinted = false; }

}  // namespace standard_streams
