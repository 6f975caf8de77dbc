#pragma once

#include "command/command_line.hpp"

// The split of a FILE named on the command line: the same split as the dialogue's, with no
// question asked, nothing waited for and the terminal never opened, so that it runs from a
// script, cron or CI with standard input, output and error redirected or none of them a
// terminal.
namespace scripted_run {

// Returns the exit status: 0 after the summary (none when quiet), 1 for a missing source or a
// failure. A signal that stops the split ends the program by that signal once the files are
// closed.
int run(const command_line::settings& given);

}  // namespace scripted_run
