#include "runtime/common/interrupt.hpp"

#include <csignal>
#include <cstdio>
#include <initializer_list>

#include "runtime/common/signals.hpp"

namespace interrupt {
namespace {

volatile std::sig_atomic_t arrived = 0;

// Whether SIGPIPE had its default action before install() ignored it.
bool pipe_ends_by_default = false;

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
  pipe_ends_by_default = signals::current(SIGPIPE) == SIG_DFL;
  for (int signal : {SIGPIPE, SIGXFSZ}) signals::set(signal, SIG_IGN);
}

void check() {
  if (arrived != 0) throw interrupted{arrived};
}

void broken_pipe() {
  if (pipe_ends_by_default) throw interrupted{SIGPIPE};
}

void end_by(int signal) {
  // SIGPIPE stays ignored while the program runs, and is only ever taken as a broken pipe's.
  const bool dies_of_it = signal == SIGPIPE ? pipe_ends_by_default : signals::current(signal) == note_arrival;
  if (!dies_of_it) return;
  // Dying by a signal flushes nothing.
  std::fflush(nullptr);
  signals::die_of(signal);
}

void note(int signal) { note_arrival(signal); }

}  // namespace interrupt
