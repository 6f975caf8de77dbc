#include "runtime/interrupt.hpp"

#include <csignal>
#include <initializer_list>

namespace interrupt {
namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void on_signal(int signal) {
  if (arrived == 0) arrived = signal;
}

}  // namespace

void install() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read that blocks (a terminal, a pipe, a serial line) returns EINTR, and
  // the caller looks at the flag.
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void check() {
  if (arrived != 0) throw interrupted{arrived};
}

void note(int signal) { on_signal(signal); }

}  // namespace interrupt
