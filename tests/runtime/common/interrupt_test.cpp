#include "runtime/common/interrupt.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "runtime/common/exit_status.hpp"
#include "support/readable_names.hpp"
#include "support/signal_case.hpp"

// Each case installs the program's handlers in a child process of its own (a death test), so
// that the signal it raises leaves the other tests alone.
namespace {

// Raises the signal (and then the second one, if given) under the program's handlers, then ends
// the way the program would at its next check: with the status of the signal that ends it,
// else normally.
[[noreturn]] void raise_then_check(int signal, int then = 0) {
  interrupt::install();
  std::raise(signal);
  if (then != 0) std::raise(then);
  try {
    interrupt::check();
  } catch (const interrupt::interrupted& stop) {
    _exit(exit_status::of_signal(stop.signal));
  }
  _exit(exit_status::normal_end);
}

// Raises the signal under the program's handlers and unwinds from the next check, then ends
// as the program does once its files are closed and the terminal given back.
[[noreturn]] void raise_then_end(int signal) {
  interrupt::install();
  std::raise(signal);
  try {
    interrupt::check();
  } catch (const interrupt::interrupted& stop) {
    interrupt::end_by(stop.signal);
    _exit(exit_status::of_signal(stop.signal));
  }
  _exit(exit_status::normal_end);
}

// The signals that end the program cleanly: every one whose default ends a program, but for
// a crash's.
const signal_case ending_signals[] = {
    {"ctrl c", SIGINT},           {"ctrl backslash", SIGQUIT}, {"terminate", SIGTERM},   {"hangup", SIGHUP},
    {"user 1", SIGUSR1},          {"user 2", SIGUSR2},         {"alarm clock", SIGALRM}, {"virtual timer", SIGVTALRM},
    {"profiling timer", SIGPROF}, {"cpu time limit", SIGXCPU}, {"input output", SIGIO},  {"power failure", SIGPWR},
    {"stack fault", SIGSTKFLT}};

class ending_signal : public testing::TestWithParam<signal_case> {};

TEST_P(ending_signal, ends_the_program_at_the_next_check_with_128_plus_the_signal) {
  const int signal = GetParam().signal;
  EXPECT_EXIT(raise_then_check(signal), testing::ExitedWithCode(exit_status::of_signal(signal)), "");
}

// So that a shell's loop around the program stops at Ctrl+C, as it does for any other tool.
TEST_P(ending_signal, once_unwound_the_program_dies_of_it) {
  const int signal = GetParam().signal;
  EXPECT_EXIT(raise_then_end(signal), testing::KilledBySignal(signal), "");
}

INSTANTIATE_TEST_SUITE_P(keys_and_senders, ending_signal, testing::ValuesIn(ending_signals), readable_names{});

// Under nohup, or in a job started with & from a script, the program starts with the signal
// ignored: it stays ignored, and the program goes on.
class ignored_at_start : public testing::TestWithParam<signal_case> {};

TEST_P(ignored_at_start, stays_ignored) {
  const int signal = GetParam().signal;
  EXPECT_EXIT(
      {
        std::signal(signal, SIG_IGN);
        raise_then_check(signal);
      },
      testing::ExitedWithCode(exit_status::normal_end), "");
}

INSTANTIATE_TEST_SUITE_P(by_whoever_started_it, ignored_at_start, testing::ValuesIn(ending_signals), readable_names{});

// The terminal going away is noted as a hangup; with SIGHUP ignored there is no hangup to die
// of, and the program ends with the status instead.
TEST(interrupt, a_hangup_noted_but_ignored_ends_with_its_status) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        interrupt::note(SIGHUP);
        raise_then_end(SIGHUP);
      },
      testing::ExitedWithCode(exit_status::of_signal(SIGHUP)), "");
}

TEST(interrupt, of_two_signals_before_a_check_the_first_decides) {
  EXPECT_EXIT(raise_then_check(SIGINT, SIGTERM), testing::ExitedWithCode(exit_status::of_signal(SIGINT)), "");
}

class write_signal : public testing::TestWithParam<signal_case> {};

TEST_P(write_signal, changes_nothing) {
  EXPECT_EXIT(raise_then_check(GetParam().signal), testing::ExitedWithCode(exit_status::normal_end), "");
}

INSTANTIATE_TEST_SUITE_P(left_to_the_write, write_signal,
                         testing::Values(signal_case{"broken pipe", SIGPIPE}, signal_case{"file too large", SIGXFSZ}),
                         readable_names{});

}  // namespace
