#include "runtime/interrupt.hpp"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <initializer_list>

#include "runtime/console.hpp"

namespace interrupt {
namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void on_signal(int signal) {
  if (arrived == 0) arrived = signal;
}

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

void handle(std::initializer_list<int> signals, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read that blocks (a terminal, a pipe, a serial line) returns EINTR, and
  // the caller looks at the flag.
  action.sa_flags = 0;
  for (int signal : signals) sigaction(signal, &action, nullptr);
}

}  // namespace

void install() {
  handle({SIGINT, SIGQUIT, SIGTERM, SIGHUP}, on_signal);
  handle({SIGPIPE, SIGXFSZ}, SIG_IGN);
  handle({SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}, on_crash);
  std::set_terminate(on_terminate);
}

void check() {
  if (arrived != 0) throw interrupted{arrived};
}

void note(int signal) { on_signal(signal); }

}  // namespace interrupt
