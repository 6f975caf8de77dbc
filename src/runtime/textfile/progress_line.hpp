#pragma once

#include <cstdint>
#include <string>

// How far a long scripted split has come, on one line of standard error redrawn in place a few
// times a second: only where standard error is a terminal, and only once the split has run
// for over a second. Nothing of it ever goes to a file or a pipe.
namespace progress_line {

// Starts the clock for a split reading the source open as `source_file`.
void start(int source_file);

// After each line copied: redraws the line when it is due.
void update(std::int64_t lines_read, std::int64_t pages_written);

// The line as it would be drawn now, without the terminal's width taken into account.
std::string text(std::int64_t lines_read, std::int64_t pages_written);

// Takes the line off the terminal if it shows, so that other output starts on a clean line.
void erase();

// Before other output goes to `fd`: takes the line off where that output would land beside it,
// on standard error or on standard output that is a terminal too.
void before_output(int fd);

// After an interrupt: takes the line off as erase does, and with it what the terminal echoed
// of the key ("^C") after the line, so that the shell's prompt starts on a blank row.
void erase_after_interrupt();

}  // namespace progress_line
