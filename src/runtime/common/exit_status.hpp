#pragma once

// The program's exit statuses, the one list that main, the flow and the report use.
namespace exit_status {

inline constexpr int normal_end = 0;
// After a run-time error report, or when there is no usable terminal.
inline constexpr int failed = 1;
// A command line the program does not take.
inline constexpr int usage = 2;

// Ended by a signal, as a shell reports a program that a signal killed.
constexpr int of_signal(int signal) { return 128 + signal; }

}  // namespace exit_status
