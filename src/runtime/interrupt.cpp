#include "runtime/interrupt.hpp"

#include <csignal>
#include <initializer_list>

namespace interrupt {
namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void on_signal(int signal) {
  if (arrived == 0) arrived = signal;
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
}

void check() {
  if (arrived != 0) throw interrupted{arrived};
}

void note(int signal) { on_signal(signal); }

}  // namespace interrupt
