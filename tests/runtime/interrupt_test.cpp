#include "runtime/interrupt.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "runtime/exit_status.hpp"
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

class ending_signal : public testing::TestWithParam<signal_case> {};

TEST_P(ending_signal, ends_the_program_at_the_next_check_with_128_plus_the_signal) {
  const int signal = GetParam().signal;
  EXPECT_EXIT(raise_then_check(signal), testing::ExitedWithCode(exit_status::of_signal(signal)), "");
}

INSTANTIATE_TEST_SUITE_P(keys_and_senders, ending_signal,
                         testing::Values(signal_case{"ctrl c", SIGINT}, signal_case{"ctrl backslash", SIGQUIT},
                                         signal_case{"terminate", SIGTERM}, signal_case{"hangup", SIGHUP}),
                         readable_names{});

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
