/*
 * The handler only notes a signal's number; check, called from ordinary code, turns that note into
 * an exception, and end_by flushes stdio before dying of the signal.
 */
#include "runtime/interrupt.hpp"

#include <csignal>
#include <cstdio>
#include <initializer_list>

#include "runtime/signals.hpp"

namespace interrupt {
namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void on_signal(int signal) {
  // The first signal is kept: SIGTERM arriving after SIGINT leaves SIGINT noted.
  if (arrived == 0) arrived = signal;
}

}  // namespace

void install() {
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) signals::set_unless_ignored(signal, on_signal);
  for (int signal : {SIGPIPE, SIGXFSZ}) signals::set(signal, SIG_IGN);
}

void check() {
  if (arrived != 0) throw interrupted{arrived};
}

void end_by(int signal) {
  if (signals::current(signal) != on_signal) return;
  // Dying by a signal flushes nothing.
  std::fflush(nullptr);
  signals::die_of(signal);
}

void note(int signal) { on_signal(signal); }

}  // namespace interrupt
