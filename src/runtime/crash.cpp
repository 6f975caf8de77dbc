#include "runtime/crash.hpp"

#include <csignal>
#include <cstdlib>
#include <exception>

#include "runtime/console.hpp"

namespace crash {
namespace {

// Runs in the signal's context: only async-signal-safe calls from here on. The default
// disposition is put back and the signal raised again; it is blocked while this runs, so it
// takes effect as the handler returns (a fault that returns faults again, now to the default).
extern "C" void on_crash(int signal) {
  console::give_back_at_once();
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(signal, &by_default, nullptr);
  raise(signal);
}

[[noreturn]] void on_terminate() {
  console::give_back_at_once();
  std::abort();
}

}  // namespace

void install() {
  struct sigaction action {};
  action.sa_handler = on_crash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
  std::set_terminate(on_terminate);
}

}  // namespace crash
