#include "runtime/common/interrupt.hpp"

#include <csignal>
#include <cstdio>
#include <initializer_list>

#include "runtime/common/signals.hpp"

namespace interrupt {
namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void note_arrival(int signal) {
  if (arrived == 0) arrived = signal;
}

// Every signal whose default ends the program, but for the crashes and the two left to the
// writes. The real-time signals keep their default: they are for a program's own use, and
// valgrind keeps one for itself.
constexpr int ending[] = {SIGINT,    SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,  SIGALRM,
                          SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,  SIGPWR,  SIGSTKFLT};

}  // namespace

void install() {
  for (int signal : ending) signals::set_unless_ignored(signal, note_arrival);
  for (int signal : {SIGPIPE, SIGXFSZ}) signals::set(signal, SIG_IGN);
}

void check() {
  if (arrived != 0) throw interrupted{arrived};
}

void end_by(int signal) {
  if (signals::current(signal) != note_arrival) return;
  // Dying by a signal flushes nothing.
  std::fflush(nullptr);
  signals::die_of(signal);
}

void note(int signal) { note_arrival(signal); }

}  // namespace interrupt
