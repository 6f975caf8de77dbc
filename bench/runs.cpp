#include "runs.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

namespace runs {
namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

fs::path scratch;

namespace {

constexpr auto patience = std::chrono::minutes(20);

std::vector<std::string> program_command() {
  std::vector<std::string> command;
  if (const char* wrapper = std::getenv("SPLIT_BENCHMARK_WRAPPER")) {
    std::istringstream words(wrapper);
    for (std::string word; words >> word;) command.push_back(word);
  }
  command.emplace_back(SHEAFWORK_PROGRAM);
  return command;
}

std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// The end of what the program showed, with escapes made visible, for a failure message.
std::string shown_tail(std::string_view output) {
  std::string tail;
  for (char c : output.substr(output.size() > 300 ? output.size() - 300 : 0)) {
    if (c == '\033')
      tail += "\\e";
    else if (static_cast<unsigned char>(c) < 32)
      tail += ' ';
    else
      tail += c;
  }
  return tail;
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The peak resident size so far of a running process, from the kernel's own count.
long high_water_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

std::string status_failure(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return "ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Runs `command` in `directory` with no terminal: standard input from /dev/null, output and
// errors to files in the scratch directory, in a session of its own so that it cannot reach the
// terminal the benchmark runs in. Timed from just before the spawn to the end of wait4; the
// spawn shares the benchmark's memory until the exec rather than copying it, as fork would.
result run_without_terminal(const fs::path& directory, std::vector<std::string> command, const fs::path& output) {
  result got;
  const auto argv = argv_of(command);
  const fs::path errors = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  pid_t child = -1;
  const auto start = steady::now();
  const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    got.failure = "cannot start " + command.front() + ": " + std::strerror(spawned);
    return got;
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      got.failure = std::string("wait4: ") + std::strerror(errno);
      return got;
    }
  }
  got.seconds = std::chrono::duration<double>(steady::now() - start).count();
  got.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  if (auto wrong = status_failure(status); !wrong.empty())
    got.failure = fs::path(command.front()).filename().string() + " " + wrong + ": " + shown_tail(contents(errors));
  return got;
}

struct step {
  std::string_view wait_for;  // a single word or mark: curses may move the cursor between words
  std::string reply;
};

constexpr std::size_t split_starts = 4;  // timing starts with this step's reply
constexpr std::size_t split_ends = 5;    // and ends when this step's mark is shown

// A dialogue being answered on the master side of its terminal.
struct answering {
  std::vector<step> steps;
  std::size_t next = 0;  // the step waited for
  std::string seen;      // output not yet matched against the step waited for
  steady::time_point split_start{};
  pid_t child = -1;
  int master = -1;
  result got;
};

// Starts the program on a new 80x25 pseudo-terminal in `directory`; -1 when none can be had.
pid_t start_on_terminal(const fs::path& directory, const std::vector<char*>& argv, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child != 0) return child;
  if (chdir(directory.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  for (const char* name : {"LC_ALL", "LC_CTYPE", "NO_COLOR", "LINES", "COLUMNS"}) unsetenv(name);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Types the reply to every step whose mark has shown; false, with the failure, when typing fails.
bool answer_what_shows(answering& a) {
  while (a.next < a.steps.size()) {
    const auto at = a.seen.find(a.steps[a.next].wait_for);
    if (at == std::string::npos) return true;
    if (a.next == split_ends) {
      a.got.seconds = std::chrono::duration<double>(steady::now() - a.split_start).count();
      // Still alive and waiting for a key: its own count of its peak, without the copy of
      // the benchmark that it was before exec.
      a.got.peak_rss_kb = high_water_kb(a.child);
    }
    a.seen.erase(0, at + a.steps[a.next].wait_for.size());
    const auto& reply = a.steps[a.next].reply;
    if (write(a.master, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) {
      a.got.failure = "cannot type on the terminal";
      return false;
    }
    if (a.next == split_starts) a.split_start = steady::now();
    ++a.next;
  }
  return true;
}

// Reads what the program shows and answers it until the program is gone; false when the run
// went wrong or took too long, the failure noted.
bool answer_until_gone(answering& a) {
  const auto give_up_at = steady::now() + patience;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    pollfd wait{a.master, POLLIN, 0};
    const int ready = poll(&wait, 1, 200);
    if (ready < 0 && errno != EINTR) {
      a.got.failure = std::string("poll: ") + std::strerror(errno);
      return false;
    }
    if (steady::now() > give_up_at) {
      a.got.failure = "no progress while waiting for \"" +
                      std::string(a.steps[std::min(a.next, a.steps.size() - 1)].wait_for) + "\"";
      return false;
    }
    if (ready <= 0) continue;
    const ssize_t read_now = read(a.master, buffer.data(), buffer.size());
    if (read_now <= 0) return true;  // EIO once the program has closed its side
    a.seen.append(buffer.data(), static_cast<std::size_t>(read_now));
    if (a.next == split_ends) a.got.screen_bytes += static_cast<std::size_t>(read_now);
    if (!answer_what_shows(a)) return false;
    if (a.next < a.steps.size() && a.seen.find("too long") != std::string::npos) {
      a.got.failure = "the program showed a long-line notice";
      return false;
    }
    // Keep enough to find a mark cut in two by the reads, and enough to show on a failure.
    if (a.seen.size() > (1 << 16)) a.seen.erase(0, a.seen.size() - 4096);
  }
}

}  // namespace

// The master side is drained all the time, or the program would block on a full terminal.
result dialogue(const fs::path& directory, const std::string& source_name, const answers& typed,
                const std::vector<std::string>& options) {
  answering a;
  a.steps = {
      {"continue", "\r"},                     // the title screen's pause
      {"paginated", source_name + "\r"},      // the source's name
      {"[n/Y]", typed.view ? "y" : "n"},      // viewing
      {"[75]", typed.lines_per_page + "\r"},  // lines per page
      {"[72]", typed.max_chars + "\r"},       // characters per line
      {"pages.", "\r"},                       // the summary's pause
  };
  auto command = program_command();
  command.insert(command.end(), options.begin(), options.end());
  const auto argv = argv_of(command);
  a.child = start_on_terminal(directory, argv, a.master);
  if (a.child < 0) {
    a.got.failure = std::string("forkpty: ") + std::strerror(errno);
    return a.got;
  }

  const bool program_gone = answer_until_gone(a);
  if (!program_gone) kill(a.child, SIGKILL);
  int status = 0;
  rusage usage{};
  if (wait4(a.child, &status, 0, &usage) < 0 && a.got.failure.empty())
    a.got.failure = std::string("wait4: ") + std::strerror(errno);
  close(a.master);
  a.got.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  if (a.got.failure.empty() && a.next < a.steps.size())
    a.got.failure = "the program ended while waiting for \"" + std::string(a.steps[a.next].wait_for) + "\"";
  if (a.got.failure.empty()) a.got.failure = status_failure(status);
  if (!a.got.failure.empty()) a.got.failure += "; last shown: " + shown_tail(a.seen);
  return a.got;
}

result scripted(const fs::path& directory, const std::string& source_name) {
  auto command = program_command();
  command.push_back(source_name);
  return run_without_terminal(directory, command, scratch / "scripted.txt");
}

std::string scripted_output() { return contents(scratch / "scripted.txt"); }

result start_and_exit() {
  auto command = program_command();
  command.emplace_back("--version");
  return run_without_terminal(scratch, command, scratch / "version.txt");
}

bool scripted_supported(std::string& why_not) {
  const fs::path help = scratch / "help.txt";
  const auto got = run_without_terminal(scratch, {SHEAFWORK_PROGRAM, "--help"}, help);
  if (!got.failure.empty()) {
    why_not = "sheafwork --help " + got.failure;
    return false;
  }
  if (contents(help).find("--lines") == std::string::npos) {
    why_not = "sheafwork --help offers no --lines: this program has no scripted run";
    return false;
  }
  return true;
}

result least_work(const fs::path& directory, const fs::path& source, int lines_per_page, bool look_up) {
  std::vector<std::string> command = {LEAST_WORK_PROGRAM, source.string(), std::to_string(lines_per_page)};
  if (look_up) command.emplace_back("--look-up");
  return run_without_terminal(directory, command, scratch / "least_work.txt");
}

}  // namespace runs
