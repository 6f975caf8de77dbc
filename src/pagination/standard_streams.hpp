#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/errors.hpp"

// A scripted run's standard output and standard error, for what it tells in the middle of a
// split (run_kind) and at its end (scripted_run) alike: the echo and the summary go to
// standard output, every notice and failure to standard error, each clear of the progress line.
namespace standard_streams {

// Writes every byte of `text` to standard output, or fails as a page file would. A closed pipe
// ends the run by SIGPIPE where that was the signal's action at the start, else it is EPIPE,
// told as error 57 at `at`.
void write_out(const std::string& text, errors::position at);

// The echo of a source line as the splitter streams it outside 16 bits, a piece at a time, so
// that a line too long to hold is echoed too; the line's end follows its last piece.
void echo_piece(std::string_view piece, bool line_ends, errors::position at);

// Writes one line to standard error, the program's name before `words`. Standard error is the
// last resort: a failure to write there is ignored.
void tell(std::string_view words);

// The same with the source named before the words, so that the notices of a loop over many
// files can be told apart.
void tell_of_source(std::string_view words);

// Unix text read by the CR rule comes out as one long line, or fails as too long: a scripted
// run says so, once, before what the hint explains, and goes on by the rule it was given.
void hint_unix_line_ends();

// Line `lines_read` has been read and copied: shows how far the split has come, and after line
// 1 the hint above.
void line_copied(std::int64_t lines_read, std::int64_t page_number);

// A new run: the hint has not been given yet.
void start();

}  // namespace standard_streams
