// Splits generated sources with the real program on an 80x25 pseudo-terminal, answering its
// dialogue as a user would, and times the split itself: from the last answer to the summary on
// the screen. The program's own peak resident size comes from wait4.
//
// SPLIT_BENCHMARK_WRAPPER, when set, is put in front of the program's command line, split at
// blanks: for example "strace -f -c -o /tmp/split.strace" counts the program's system calls.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace split_bench {
namespace {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

constexpr int source_lines = 32767;  // the most the program's 16-bit line counter allows
constexpr int lines_per_page = 75;   // the dialogue's default, taken with Enter
constexpr std::size_t short_line = 72;
constexpr std::size_t longest_line = 32750;
constexpr std::size_t small_source_bytes = 10 * 1024;
constexpr std::uintmax_t least_free_for_large = std::uintmax_t{5} << 30;
constexpr auto patience = std::chrono::minutes(20);
constexpr int split_runs = 10;

struct source_file {
  std::string name;  // in capitals: the program folds typed names to capitals
  int lines = 0;
  std::size_t line_chars = 0;
};

struct run_result {
  std::string failure;  // empty when the run went as a user's would
  double split_seconds = 0;
  std::size_t screen_bytes = 0;  // what the program sent to the terminal during the split
  double cpu_seconds = 0;        // the program's user and system time, dialogue included
  long peak_rss_kb = 0;
};

struct case_figures {
  bool measured = false;
  double seconds_per_split = 0;  // the mean
  double median_seconds = 0;     // less swayed by the rest of the machine
  double screen_bytes_per_split = 0;
  double cpu_seconds_per_run = 0;
  long peak_rss_kb = 0;
};

struct figures {
  case_figures view_off;
  case_figures view_on;
  double on_vs_off = 0;  // the median over back-to-back pairs of splits
  double on_vs_off_lowest = 0;
  double on_vs_off_highest = 0;
  case_figures small_source;
  case_figures large_source;
  std::string large_skipped;
};

fs::path work_dir;
figures measured;

int pages_for(int lines) { return lines < lines_per_page ? 1 : 2 + (lines - lines_per_page) / (lines_per_page - 1); }

// Printable text that changes from line to line and never holds the screen mark "pages.".
void write_source(const source_file& source) {
  static constexpr std::string_view words = "the quick brown fox jumps over the lazy dog while five boxing wizards ";
  std::ofstream out(work_dir / source.name, std::ios::binary | std::ios::trunc);
  std::string line(source.line_chars + 2, ' ');
  line[source.line_chars] = '\r';
  line[source.line_chars + 1] = '\n';
  for (int n = 1; n <= source.lines; ++n) {
    char head[16];
    std::snprintf(head, sizeof head, "%05d ", n);
    auto at = static_cast<std::size_t>(n) % words.size();
    for (std::size_t i = 0; i < source.line_chars; ++i)
      line[i] = i < 6 ? head[i] : words[at++ % words.size()];
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + (work_dir / source.name).string());
}

void remove_pages() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(work_dir, ignored))
    if (entry.path().filename().string().starts_with("PAGE")) fs::remove(entry.path(), ignored);
}

std::string page_name(int page) { return "PAGE" + std::to_string(page) + ".TXT"; }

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

std::vector<std::string> program_command() {
  std::vector<std::string> command;
  if (const char* wrapper = std::getenv("SPLIT_BENCHMARK_WRAPPER")) {
    std::istringstream words(wrapper);
    for (std::string word; words >> word;) command.push_back(word);
  }
  command.emplace_back(SHEAFWORK_PROGRAM);
  return command;
}

struct step {
  std::string_view wait_for;  // a single word or mark: curses may move the cursor between words
  std::string reply;
};

// One run of the program from start to exit. The master side is drained all the time, or the
// program would block on a full terminal.
run_result split_once(const source_file& source, bool view, std::string_view max_chars_answer) {
  run_result result;
  remove_pages();

  const std::vector<step> dialogue = {
      {"continue", "\r"},                     // the title screen's pause
      {"paginated", source.name + "\r"},      // the source's name
      {"[n/Y]", view ? "y" : "n"},            // viewing
      {"[75]", "\r"},                         // lines per page: the default
      {"[72]", std::string(max_chars_answer) + "\r"},
      {"pages.", "\r"},                       // the summary's pause
  };
  constexpr std::size_t split_starts = 4;  // timing starts with this step's reply
  constexpr std::size_t split_ends = 5;    // and ends when this step's mark is shown

  const auto command = program_command();
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    result.failure = std::string("forkpty: ") + std::strerror(errno);
    return result;
  }
  if (child == 0) {
    if (chdir(work_dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("NO_COLOR");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execvp(argv[0], argv.data());
    _exit(127);
  }

  std::string seen;  // output not yet matched against the step waited for
  std::size_t next = 0;
  steady::time_point split_start{};
  const auto give_up_at = steady::now() + patience;
  std::vector<char> buffer(1 << 16);
  bool program_gone = false;
  while (!program_gone) {
    pollfd wait{master, POLLIN, 0};
    const int ready = poll(&wait, 1, 200);
    if (ready < 0 && errno != EINTR) {
      result.failure = std::string("poll: ") + std::strerror(errno);
      break;
    }
    if (steady::now() > give_up_at) {
      result.failure = "no progress while waiting for \"" + std::string(dialogue[std::min(next, dialogue.size() - 1)].wait_for) + "\"";
      break;
    }
    if (ready <= 0) continue;
    const ssize_t got = read(master, buffer.data(), buffer.size());
    if (got <= 0) {  // EIO once the program has closed its side
      program_gone = true;
      break;
    }
    seen.append(buffer.data(), static_cast<std::size_t>(got));
    if (next == split_ends) result.screen_bytes += static_cast<std::size_t>(got);
    while (next < dialogue.size()) {
      const auto at = seen.find(dialogue[next].wait_for);
      if (at == std::string::npos) break;
      const auto now = steady::now();
      if (next == split_ends) result.split_seconds = std::chrono::duration<double>(now - split_start).count();
      seen.erase(0, at + dialogue[next].wait_for.size());
      const auto& reply = dialogue[next].reply;
      if (write(master, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) {
        result.failure = "cannot type on the terminal";
        break;
      }
      if (next == split_starts) split_start = steady::now();
      ++next;
    }
    if (!result.failure.empty()) break;
    if (next < dialogue.size() && seen.find("too long") != std::string::npos) {
      result.failure = "the program showed a long-line notice";
      break;
    }
    // Keep enough to find a mark cut in two by the reads, and enough to show on a failure.
    if (seen.size() > (1 << 16)) seen.erase(0, seen.size() - 4096);
  }

  if (!program_gone) kill(child, SIGKILL);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0 && result.failure.empty())
    result.failure = std::string("wait4: ") + std::strerror(errno);
  close(master);
  result.peak_rss_kb = usage.ru_maxrss;
  const auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  result.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);

  if (result.failure.empty() && next < dialogue.size())
    result.failure = "the program ended while waiting for \"" + std::string(dialogue[next].wait_for) + "\"";
  if (result.failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    result.failure = "the program ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  const int pages = pages_for(source.lines);
  if (result.failure.empty() && (!fs::exists(work_dir / page_name(pages)) || fs::exists(work_dir / page_name(pages + 1))))
    result.failure = "the program did not write " + std::to_string(pages) + " pages";
  if (!result.failure.empty()) result.failure += "; last shown: " + shown_tail(seen);
  remove_pages();
  return result;
}

const source_file& seventy_two_char_source() {
  static const source_file source = [] {
    source_file made{"LINES72.TXT", source_lines, short_line};
    write_source(made);
    return made;
  }();
  return source;
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the split for every iteration and puts its figures in the report and in `into`. With
// `paired`, every timed split follows an untimed one with viewing off, so that the two of a
// pair meet the same load on a shared machine; their ratios go to `pair_ratios`.
void measure(benchmark::State& state, const source_file& source, bool view, std::string_view max_chars_answer,
             case_figures& into, std::vector<double>* pair_ratios = nullptr) {
  double seconds = 0;
  std::vector<double> each;
  double screen_bytes = 0;
  double cpu_seconds = 0;
  long peak = 0;
  for (auto _ : state) {
    double off_seconds = 0;
    if (pair_ratios != nullptr) {
      const auto off = split_once(source, false, max_chars_answer);
      if (!off.failure.empty()) {
        state.SkipWithError(off.failure.c_str());
        return;
      }
      off_seconds = off.split_seconds;
    }
    const auto run = split_once(source, view, max_chars_answer);
    if (!run.failure.empty()) {
      state.SkipWithError(run.failure.c_str());
      return;
    }
    state.SetIterationTime(run.split_seconds);
    seconds += run.split_seconds;
    each.push_back(run.split_seconds);
    if (pair_ratios != nullptr) pair_ratios->push_back(run.split_seconds / off_seconds);
    screen_bytes += static_cast<double>(run.screen_bytes);
    cpu_seconds += run.cpu_seconds;
    peak = std::max(peak, run.peak_rss_kb);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * source.lines);
  state.counters["lines_per_s"] = runs * source.lines / seconds;
  state.counters["peak_rss_kb"] = static_cast<double>(peak);
  state.counters["screen_bytes"] = screen_bytes / runs;
  state.counters["program_cpu_ms"] = cpu_seconds / runs * 1e3;
  into = {true, seconds / runs, median_of(each), screen_bytes / runs, cpu_seconds / runs, peak};
}

void split_view_off(benchmark::State& state) {
  measure(state, seventy_two_char_source(), false, "", measured.view_off);
}

void split_view_on(benchmark::State& state) {
  std::vector<double> ratios;
  measure(state, seventy_two_char_source(), true, "", measured.view_on, &ratios);
  if (!measured.view_on.measured) return;
  measured.on_vs_off = median_of(ratios);
  measured.on_vs_off_lowest = *std::min_element(ratios.begin(), ratios.end());
  measured.on_vs_off_highest = *std::max_element(ratios.begin(), ratios.end());
  state.counters["on_vs_off"] = measured.on_vs_off;
}

void peak_rss_small_source(benchmark::State& state) {
  static const source_file source = [] {
    const auto lines = static_cast<int>(small_source_bytes / (short_line + 2));
    source_file made{"SMALL.TXT", lines, short_line};
    write_source(made);
    return made;
  }();
  measure(state, source, false, "", measured.small_source);
}

void peak_rss_large_source(benchmark::State& state) {
  const source_file source{"LINES1G.TXT", source_lines, longest_line};
  const auto bytes = static_cast<std::uintmax_t>(source.lines) * (source.line_chars + 2);
  const auto free_bytes = fs::space(work_dir).available;
  // The pages take as much room again as the source.
  if (free_bytes < least_free_for_large) {
    measured.large_skipped = "skipped: " + std::to_string(free_bytes >> 20) + " MB free in " + work_dir.string() +
                             ", it needs " + std::to_string(least_free_for_large >> 20) + " MB";
    state.SkipWithError(measured.large_skipped.c_str());
    return;
  }
  std::fprintf(stderr, "writing a source of %ju bytes in %s\n", bytes, work_dir.c_str());
  try {
    write_source(source);
    // Lines of 32750 characters: a maximum of 32767 keeps the long-line notices away.
    measure(state, source, false, "32767", measured.large_source);
  } catch (const std::exception& failed) {
    state.SkipWithError(failed.what());
  }
  std::error_code ignored;
  fs::remove(work_dir / source.name, ignored);
}

void print_summary() {
  std::printf("\nSplit of %d lines of %zu characters, %d lines per page, on an 80x25 pseudo-terminal\n", source_lines,
              short_line, lines_per_page);
  std::printf("(timed from the last answer of the dialogue to the summary on the screen):\n");
  const auto speed = [](const char* label, const case_figures& f) {
    if (f.measured)
      std::printf("  %-13s %7.0f lines/s  (median %.3f s, mean %.3f s per split; %.0f bytes to the terminal; %.0f ms CPU per run)\n",
                  label, source_lines / f.median_seconds, f.median_seconds, f.seconds_per_split, f.screen_bytes_per_split,
                  f.cpu_seconds_per_run * 1e3);
    else
      std::printf("  %-13s not measured\n", label);
  };
  speed("viewing off:", measured.view_off);
  speed("viewing on:", measured.view_on);
  if (measured.view_on.measured) {
    std::printf("  viewing on takes %.2f times as long as viewing off (median of %d back-to-back pairs, %.2f to %.2f)\n",
                measured.on_vs_off, split_runs, measured.on_vs_off_lowest, measured.on_vs_off_highest);
    std::printf("  at most 1.25 wanted: %s\n", measured.on_vs_off <= 1.25 ? "holds" : "DOES NOT HOLD");
  }

  std::printf("Peak resident size of the program:\n");
  const auto rss = [](const char* label, const case_figures& f) {
    if (f.measured)
      std::printf("  %-44s %7ld kB\n", label, f.peak_rss_kb);
    else
      std::printf("  %-44s not measured\n", label);
  };
  rss("10 KB source:", measured.small_source);
  rss("32767 lines of 72 characters (2.4 MB):", measured.view_off);
  rss("32767 lines of 32750 characters (1 GB):", measured.large_source);
  if (!measured.large_skipped.empty()) std::printf("  (1 GB source %s)\n", measured.large_skipped.c_str());
  if (measured.small_source.measured && measured.large_source.measured) {
    const long spread = std::abs(measured.large_source.peak_rss_kb - measured.small_source.peak_rss_kb);
    std::printf("  10 KB against 1 GB: %ld kB apart (at most 1024 kB wanted: %s)\n", spread,
                spread <= 1024 ? "holds" : "DOES NOT HOLD");
  }
}

}  // namespace
}  // namespace split_bench

int main(int argc, char** argv) {
  using namespace split_bench;
  std::string pattern = (fs::temp_directory_path() / "split-benchmark-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  work_dir = pattern;

  benchmark::RegisterBenchmark("split_72_chars/view_off", split_view_off)
      ->UseManualTime()->Iterations(split_runs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("split_72_chars/view_on", split_view_on)
      ->UseManualTime()->Iterations(split_runs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("peak_rss/10KB_source", peak_rss_small_source)
      ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("peak_rss/1GB_source", peak_rss_large_source)
      ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  int status = 0;
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    status = 1;
  } else {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary();
  }
  std::error_code ignored;
  fs::remove_all(work_dir, ignored);
  return status;
}
