#pragma once

#include <string_view>

#include "runtime/common/errors.hpp"

// The one place where a dialogue and a scripted run differ in what the split tells and how.
// The dialogue shows everything on the console and waits for a key after a notice; a scripted
// run never touches the console: the echo and the summary go to standard output, notices and
// failures to standard error, and nothing waits.
namespace run_kind {

enum class kind { dialogue, scripted };

// Chosen once, before anything is told; a dialogue unless the command line named a FILE.
inline kind current = kind::dialogue;

// Chooses the kind of run about to start; what it has told so far is forgotten.
void start(kind k);

// Shows a line just written to the page file, when viewing is on: a source line (or its
// substitute), or a continuation note. `at` is the place told if standard output fails.
void echo_source_line(std::string_view line, errors::position at);
void echo_note(std::string_view note, errors::position at);

// Source line `line_no` is `excess` characters over the maximum.
void tell_long_line(int line_no, int excess);

// The source named does not exist.
void tell_not_found();

// A scripted run's FILE - names a standard input its starter left closed.
void tell_standard_input_closed();

// A line has been read and copied: lets a scripted run show how far it has come.
void line_copied();

// The two summary figures.
void tell_summary();

// Tells a failure that stops the run, closes every file, and returns the exit status.
int tell_failure(const errors::failure& failed);

}  // namespace run_kind
