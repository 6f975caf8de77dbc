#pragma once

// Setting up how the program meets a signal: every handler the program puts in place goes
// through here, so that each is set up the same way.
namespace signals {

using handler = void (*)(int);

// Puts the handler (or SIG_IGN) in place for the signal, whatever it was before. No
// SA_RESTART: a read that blocks (a terminal, a pipe, a serial line) returns EINTR, so that
// the caller can look at what the handler noted. The signal is blocked while its handler runs.
void set(int signal, handler what);

// As set, unless the signal was ignored when the program started (under nohup, or in a job
// started with & from a script, where SIGINT and SIGQUIT are ignored): then it stays ignored,
// as whoever started the program asked.
void set_unless_ignored(int signal, handler what);

// Puts the signal's default action back. Async-signal-safe.
void set_default(int signal);

}  // namespace signals
