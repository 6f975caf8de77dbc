#pragma once

// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP, std::terminate) gives
// the terminal back and then dies of the same signal, so that the status and any core dump
// tell what happened.
namespace crash {

// Installs the handlers, with the console's async-signal-safe giving back. Done before the
// terminal is opened, so that no library puts its own handler in their place.
void install();

}  // namespace crash
