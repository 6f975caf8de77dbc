#include "runtime/console/crash.hpp"

#include <csignal>
#include <cstdlib>
#include <exception>

#include "runtime/common/signals.hpp"
#include "runtime/console/console.hpp"

namespace crash {
namespace {

// Runs in the signal's context: only async-signal-safe calls from here on. The default
// disposition is put back and the signal raised again; it is blocked while this runs, so it
// takes effect as the handler returns (a fault that returns faults again, now to the default).
extern "C" void on_crash(int signal) {
  console::give_back_at_once();
  signals::set_default(signal);
  raise(signal);
}

[[noreturn]] void on_terminate() {
  console::give_back_at_once();
  std::abort();
}

}  // namespace

// Caught even where whoever started the program ignored them: the system does not hold back
// a fault (nor abort) for that, and the program would die without giving the terminal back.
void install() {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP}) signals::set(signal, on_crash);
  std::set_terminate(on_terminate);
}

}  // namespace crash
