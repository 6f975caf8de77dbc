/*
 * Installs signal actions through sigaction, with set doing the work for the other functions.
 */
#include "runtime/signals.hpp"

#include <csignal>

namespace signals {

void set(int signal, handler what) {
  struct sigaction action {};
  action.sa_handler = what;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

void set_unless_ignored(int signal, handler what) {
  struct sigaction found {};
  // With SA_SIGINFO set, sa_handler is not the member in use, so the flag is tested first.
  if (sigaction(signal, nullptr, &found) == 0 && (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN)
    return;
  set(signal, what);
}

void set_default(int signal) { set(signal, SIG_DFL); }

}  // namespace signals
