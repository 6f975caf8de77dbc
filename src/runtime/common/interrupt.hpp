#pragma once

// How the program meets signals.
//
// Ctrl+C, Ctrl+\, SIGTERM, SIGHUP and every other signal whose default ends a program, but
// for a crash's (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
// SIGSTKFLT), end the program cleanly. The handlers only note the signal; the program notices
// it where it waits or works (key waits, file reads and writes) and unwinds with
// `interrupted`, so that files are closed and the terminal restored on the way out; then it
// dies of the signal, as whoever started it expects (a shell's loop stops at Ctrl+C). One
// that was ignored when the program started (nohup, a job started with & from a script) stays
// ignored.
//
// SIGPIPE and SIGXFSZ are ignored: a write into a pipe whose reader has gone, or past the
// file-size limit, then fails as a write (EPIPE, EFBIG) and ends with the program's report. A
// pipe closed on standard output is the exception where SIGPIPE had its default action when the
// program started: the run then ends by SIGPIPE once its files are closed, quietly, as the GNU
// tools end at `| head` (broken_pipe). Where whoever started it ignored SIGPIPE, it is told.
//
// A crash is met apart, in crash.hpp: giving the terminal back takes the console, which not
// every user of these signals links.
namespace interrupt {

struct interrupted {
  int signal;
};

// Installs the handlers. Done before the terminal is opened, so that no library puts its own
// handler in their place.
void install();

// Throws interrupted if a signal has arrived.
void check();

// After the unwinding: ends the program by the signal that stopped it. Returns where the
// signal was only noted, never caught (the terminal going away with SIGHUP ignored): the
// caller then ends with exit_status::of_signal.
void end_by(int signal);

// Called when standard output is a pipe whose reader has gone (EPIPE): throws interrupted with
// SIGPIPE where SIGPIPE had its default action when install() ran, so that the program
// unwinds and end_by then ends it by SIGPIPE; else returns, and the failure is told.
void broken_pipe();

// Notes a signal as if it had arrived (the terminal going away is taken as a hangup).
void note(int signal);

}  // namespace interrupt
