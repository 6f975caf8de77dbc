/*
 * Wraps sigaction so that each handler goes in with an empty mask and no flags; die_of builds on
 * this to end the process.
 */
#include "runtime/common/signals.hpp"

#include <csignal>

namespace signals {

void set(int signal, handler what) {
  struct sigaction action {};
  action.sa_handler = what;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

void set_default(int signal) { set(signal, SIG_DFL); }

handler current(int signal) {
  struct sigaction found {};
  sigaction(signal, nullptr, &found);
  return found.sa_handler;
}

void set_unless_ignored(int signal, handler what) {
  if (current(signal) != SIG_IGN) set(signal, what);
}

void die_of(int signal) {
  // Both steps come before raise: a signal still blocked would only stay pending, and raise would
  // return.
  set_default(signal);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal);
}

}  // namespace signals
