#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/common/errors.hpp"

// What the splitter tells in the middle of a split, where a dialogue and a scripted run tell it
// differently: the echo of a whole line or a note, and the long-line notice. The dialogue
// shows them on the console and waits for a key after a notice; a scripted run never touches
// the console: the echo goes to standard output, the notice to standard error, and nothing
// waits. What only one kind tells (a missing source, the summary, a failure, a scripted run's
// progress and the echo of a line streamed a piece at a time) is told by that kind's own code:
// the dialogue's flow and screen areas, and scripted_run and standard_streams.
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
void tell_long_line(std::int64_t line_no, std::int64_t excess);

}  // namespace run_kind
