#include "runtime/common/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "runtime/common/interrupt.hpp"
#include "support/readable_names.hpp"

namespace {

struct pipe_ends {
  int read_end = -1;
  int write_end = -1;
  pipe_ends() {
    int ends[2];
    if (::pipe(ends) == 0) {
      read_end = ends[0];
      write_end = ends[1];
    }
  }
  ~pipe_ends() {
    if (read_end >= 0) ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
  pipe_ends(const pipe_ends&) = delete;
  pipe_ends& operator=(const pipe_ends&) = delete;
};

// A handler that only returns, installed without SA_RESTART as the program's are: a write
// blocked on a full pipe then ends early, with EINTR or with part of the bytes taken.
struct interrupting_handler {
  struct sigaction before {};
  interrupting_handler() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &before);
  }
  ~interrupting_handler() { sigaction(SIGUSR1, &before, nullptr); }
};

// Whether the thread is waiting in write(2) now; false where /proc cannot say.
bool waiting_in_write(pid_t thread) {
  std::ifstream state("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  state >> number;
  return number == SYS_write;
}

// Fills the pipe until it takes nothing more, so that the next write waits before taking a byte.
std::string fill(const pipe_ends& pipe) {
  const int flags = ::fcntl(pipe.write_end, F_GETFL);
  ::fcntl(pipe.write_end, F_SETFL, flags | O_NONBLOCK);
  std::string filled;
  while (::write(pipe.write_end, "f", 1) == 1) filled += 'f';
  ::fcntl(pipe.write_end, F_SETFL, flags);
  return filled;
}

// A signal that reaches the write before it takes anything makes it fail with EINTR; one that
// comes later makes it take part of the bytes. Both are gone through to the last byte.
TEST(write_all, gets_every_byte_through_signals_and_a_pipe_that_takes_less) {
  const interrupting_handler handler;
  pipe_ends pipe;
  std::string text;
  for (int i = 0; text.size() < 1 << 20; ++i) text += "line " + std::to_string(i) + '\n';
  const std::string expected = fill(pipe) + text;

  std::atomic<pid_t> writer_id{0};
  std::atomic<int> result{-1};
  std::thread writer([&] {
    writer_id = static_cast<pid_t>(::syscall(SYS_gettid));
    result = output::write_all(pipe.write_end, text);
    // The reader then finds the end, whatever came through.
    ::close(pipe.write_end);
    pipe.write_end = -1;
  });
  while (writer_id == 0) std::this_thread::yield();
  // Twice while the pipe is full: the write is started again each time, with nothing taken.
  for (int i = 0; i < 2; ++i) {
    for (int polls = 0; polls < 1000000 && !waiting_in_write(writer_id); ++polls) std::this_thread::yield();
    pthread_kill(writer.native_handle(), SIGUSR1);
  }
  std::string received;
  char buffer[4096];
  while (received.size() < expected.size()) {
    pthread_kill(writer.native_handle(), SIGUSR1);
    const ssize_t got = ::read(pipe.read_end, buffer, sizeof buffer);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  writer.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size() << " bytes, or others";
}

struct failing_case {
  const char* name;
  int (*descriptor)(pipe_ends& pipe);  // gives the descriptor to write to
  int error;
  bool opened = false;  // the descriptor is the test's own to close
};

void PrintTo(const failing_case& c, std::ostream* out) { *out << c.name; }

class write_all_failing : public testing::TestWithParam<failing_case> {};

TEST_P(write_all_failing, returns_the_errno_and_leaves_errno_as_found) {
  pipe_ends pipe;
  // A write into a pipe without a reader fails with EPIPE, as in the program, which ignores
  // SIGPIPE.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  const int fd = GetParam().descriptor(pipe);
  errno = EDOM;
  EXPECT_EQ(output::write_all(fd, "some text\n"), GetParam().error);
  EXPECT_EQ(errno, EDOM);
  if (GetParam().opened) ::close(fd);
  sigaction(SIGPIPE, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    table, write_all_failing,
    testing::Values(failing_case{"a full disk", [](pipe_ends&) { return ::open("/dev/full", O_WRONLY); }, ENOSPC, true},
                    failing_case{"a closed descriptor", [](pipe_ends&) { return 1000; }, EBADF},
                    failing_case{"a pipe without a reader",
                                 [](pipe_ends& p) {
                                   ::close(p.read_end);
                                   p.read_end = -1;
                                   return p.write_end;
                                 },
                                 EPIPE},
                    failing_case{"a descriptor open only for reading", [](pipe_ends& p) { return p.read_end; }, EBADF}),
    readable_names{});

// In a child process of its own (a death test): the signal noted stays noted.
[[noreturn]] void write_after_a_signal() {
  const pipe_ends pipe;
  interrupt::note(SIGTERM);
  try {
    output::write_all(pipe.write_end, "never written", retry::on_signal::stop);
  } catch (const interrupt::interrupted& stop) {
    char byte = 0;
    ::fcntl(pipe.read_end, F_SETFL, O_NONBLOCK);
    _exit(stop.signal == SIGTERM && ::read(pipe.read_end, &byte, 1) < 0 ? 0 : 2);
  }
  _exit(1);
}

TEST(write_all, stops_at_a_signal_noted_before_writing_anything_when_asked) {
  EXPECT_EXIT(write_after_a_signal(), testing::ExitedWithCode(0), "");
}

}  // namespace
