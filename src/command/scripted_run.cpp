#include "command/scripted_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "command/pages_left.hpp"
#include "command/unread_text.hpp"
#include "dialogue/program_values.hpp"
#include "dialogue/wording.hpp"
#include "pagination/failure_message.hpp"
#include "pagination/page_names.hpp"
#include "pagination/run_kind.hpp"
#include "pagination/splitter.hpp"
#include "pagination/standard_streams.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/common/interrupt.hpp"
#include "runtime/common/quote.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/progress_line.hpp"
#include "runtime/textfile/textfile.hpp"

namespace scripted_run {
namespace {

// A standard number left closed by whoever started the program would be handed to the first
// page file opened, and the summary would then be written into that page. Each closed one is
// taken by a file descriptor that refuses every read and write, so the run tells the failure instead.
// Returns whether standard input was one of them.
bool keep_standard_numbers_taken() {
  bool input_closed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      ::open("/", O_PATH);
      input_closed = input_closed || fd == STDIN_FILENO;
    }
  }
  return input_closed;
}

// Returns false, once told, when the named source does not exist. The file descriptor standing in for a
// closed standard input is not a source: read, it would be taken for a directory.
bool open_given_source(const std::string& file, bool input_closed) {
  if (file == "-" && input_closed) {
    standard_streams::tell("standard input is closed");
    return false;
  }
  if (file == "-") {
    textfile::open_standard_input(program_values::source_file, errors::position::open_standard_input);
    return true;
  }
  if (textfile::open_if_present(program_values::source_file, file, errors::position::open_named_source,
                                textfile::spelling::as_given) == textfile::opening::opened)
    return true;
  standard_streams::tell(quote::of(file).append(wording::not_found()));
  return false;
}

// The directory -d names must be there before any page is made; it is taken as given, as the
// FILE is, from the working directory.
void check_write_directory(const std::string& directory) {
  struct stat status {};
  if (stat(directory.c_str(), &status) != 0) file_errors::raise_host(errno, errors::position::page_directory);
  if (!S_ISDIR(status.st_mode))
    errors::raise(error_numbers::no_such_directory, errors::position::page_directory, ENOTDIR);
}

void tell_summary() {
  const auto& p = program_values::program;
  const wording::summary_sentences sentences = wording::summary(p.lines_read, p.page_number);
  progress_line::erase();
  standard_streams::write_out(sentences.lines + '\n' + sentences.pages + '\n', errors::position::write_summary);
}

// A scripted run is no 16-bit program: it counts on and streams a line of any length. It tells
// how far it has come, and keeps the page directory held to look there for pages left.
splitter::settings split_settings(const command_line::settings& given) {
  splitter::settings how;
  how.sixteen_bits = false;
  // Nothing sees a line before the next but the page it is on, unless it is echoed.
  if (!given.view) how.lines = textfile::page_lines::held_back;
  how.tells_progress = true;
  how.directory = textfile::page_directory_after::kept;
  how.naming = given.page_names;
  return how;
}

// A failure stops the run: told, a page named as the run names it, every file closed.
int tell_failure(const errors::failure& failed, const page_names::naming& pages) {
  standard_streams::hint_unix_line_ends();
  standard_streams::tell(failure_message::of(failed, pages));
  textfile::close_all_quietly();
  return exit_status::failed;
}

}  // namespace

int run(const command_line::settings& given) {
  run_kind::start(run_kind::kind::scripted);
  const bool input_closed = keep_standard_numbers_taken();
  textfile::lone_line_feed_ends_line = given.unix_text;
  utf8_text::source_in_utf8 = given.utf8;

  program_values::set_start_values();
  auto& p = program_values::program;
  p.view_output = given.view ? 1 : 0;
  p.lines_per_page = given.lines_per_page;
  p.max_line_chars = given.max_line_chars;
  p.source_name = given.file;
  textfile::write_directory = given.directory;
  textfile::count_after_end_mark = true;
  try {
    // An empty DIR names no directory, as it names no file: it is missing, not the working one.
    if (given.directory) check_write_directory(*given.directory);
    if (!open_given_source(given.file, input_closed)) return exit_status::failed;
    progress_line::start(program_values::source_file);
    splitter::split_source(split_settings(given));
    unread_text::tell();
    pages_left::tell(given.page_names);
    if (given.quiet)
      progress_line::erase();
    else
      tell_summary();
    return exit_status::normal_end;
  } catch (const errors::failure& failed) {
    return tell_failure(failed, given.page_names);
  } catch (const interrupt::interrupted& stop) {
    progress_line::erase_after_interrupt();
    textfile::close_all_quietly();
    interrupt::end_by(stop.signal);
    return exit_status::of_signal(stop.signal);
  }
}

}  // namespace scripted_run
