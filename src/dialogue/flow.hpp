#pragma once

#include "pagination/page_names.hpp"

// The program's one straight flow: title screen, settings dialogue, splitting, summary.
namespace flow {

// Runs the whole program on the console, its pages named by `pages`, and returns its exit
// status: 0 after a normal end, 1 after a run-time error report.
int run(const page_names::naming& pages);

}  // namespace flow
