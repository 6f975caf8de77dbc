#pragma once

// The program's one straight flow: title screen, settings dialogue, splitting, summary.
namespace flow {

// Runs the whole program on the console and returns its exit status: 0 after a normal end, 1
// after a run-time error report.
int run();

}  // namespace flow
