#include "runtime/console/crash.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>

#include "support/readable_names.hpp"
#include "support/signal_case.hpp"

// Each case installs the handlers in a child process of its own (a death test), which dies of
// what it raises. The scripted terminal marks the giving back on standard error.
namespace {

class crash_signal : public testing::TestWithParam<signal_case> {};

TEST_P(crash_signal, gives_the_terminal_back_then_dies_of_the_same_signal) {
  const int signal = GetParam().signal;
  EXPECT_EXIT(
      {
        crash::install();
        std::raise(signal);
      },
      testing::KilledBySignal(signal), "terminal given back");
}

INSTANTIATE_TEST_SUITE_P(faults, crash_signal,
                         testing::Values(signal_case{"segmentation fault", SIGSEGV}, signal_case{"bus error", SIGBUS},
                                         signal_case{"arithmetic", SIGFPE}, signal_case{"illegal instruction", SIGILL},
                                         signal_case{"abort", SIGABRT}, signal_case{"bad system call", SIGSYS},
                                         signal_case{"trace trap", SIGTRAP}),
                         readable_names{});

TEST(crash, uncaught_exception_gives_the_terminal_back_then_aborts) {
  EXPECT_EXIT(
      {
        crash::install();
        std::terminate();
      },
      testing::KilledBySignal(SIGABRT), "terminal given back");
}

}  // namespace
