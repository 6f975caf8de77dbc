#pragma once

// Setting up how the program meets a signal: every handler the program puts in place goes
// through here, so that each is set up the same way.
namespace signals {

using handler = void (*)(int);

// Puts the handler (or SIG_IGN) in place for the signal, whatever it was before. No
// SA_RESTART: a read that blocks (a terminal, a pipe, a serial line) returns EINTR, so that
// the caller can look at what the handler noted. The signal is blocked while its handler runs.
void set(int signal, handler what);

// Puts the signal's default action back. Async-signal-safe.
void set_default(int signal);

// What is now in place for the signal: SIG_DFL, SIG_IGN or a handler.
handler current(int signal);

// As set, unless the signal is ignored. Called at the start, this keeps ignored what whoever
// started the program ignored (nohup, or a job started with & from a script, where SIGINT and
// SIGQUIT are ignored).
void set_unless_ignored(int signal, handler what);

// Ends the program by the signal as its default action does (with a core dump for SIGQUIT
// where the limits allow one): the default put back, the signal unblocked, and raised.
// Returns only for a signal whose default does not end the program.
void die_of(int signal);

}  // namespace signals
