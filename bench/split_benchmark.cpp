// Splits generated sources with the real program on an 80x25 pseudo-terminal, answering its
// dialogue as a user would, and times the split itself: from the last answer to the summary on
// the screen. The peak resident size is the program's own VmHWM, read while it waits at its
// summary.
//
// Beside the program runs a least-work program (least_work_split.cpp): the same page files by
// the same rules with nothing but the reads, writes, opens and closes they need. Each case of
// that kind runs the two back to back, program first, in several pairs, so that both meet the
// same load on a shared machine, and reports the median of the pairs' ratios. The least-work
// program is timed over its whole run, its exec and exit included; the empty-source case shows
// what that adds. A second yardstick adds the least that the look-up of a page file of another
// spelling needs: the directory read through once, before the first page, as the program does. A
// split with --utf8, which counts widths in columns, is paired with the same without it: on the
// default split (ASCII), on 90 MB of Latin and Japanese words mixed, and on 1 GB of Japanese.
//
// SPLIT_BENCHMARK_WRAPPER, when set, is put in front of the program's command line, split at
// blanks: for example "strace -f -c -o /tmp/split.strace" counts the program's system calls
// (the peak resident size is then the wrapper's). SPLIT_BENCHMARK_PAIRS sets the number of
// pairs (or runs) of every case that has several. --benchmark_filter picks cases.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench_files.hpp"
#include "runs.hpp"

namespace split_bench {
namespace {

namespace fs = std::filesystem;
using bench_files::source_file;

constexpr int source_lines = 32767;  // the most the program's 16-bit line counter allows
// At one line per page N lines make N + 1 pages, and the page counter would overflow past page
// 32767: 32766 lines give the most pages a split can write.
constexpr int one_per_page_lines = 32766;
constexpr int default_lines_per_page = 75;  // the dialogue's default, taken with Enter
constexpr std::size_t short_line = 72;
constexpr std::size_t longest_line = 32750;
constexpr std::size_t small_source_bytes = 10 * 1024;
constexpr int crowd_size = 100000;
constexpr std::uintmax_t least_free_for_large = std::uintmax_t{5} << 30;

int runs_per_case = 20;      // a shared machine sways single splits by a third either way
int one_per_page_pairs = 5;  // each pair writes and removes 65534 page files
int large_pairs = 9;         // each pair splits 2 GB, and a single pair sways by a fifth

struct case_figures {
  bool measured = false;
  double seconds_per_split = 0;  // the mean
  double median_seconds = 0;     // less swayed by the rest of the machine
  double screen_bytes_per_split = 0;
  double cpu_seconds_per_run = 0;
  long peak_rss_kb = 0;
};

// Two ways of doing the same split, run back to back: `first`, then `second`.
struct pair_figures {
  bool measured = false;
  int pairs = 0;
  double first_median = 0;
  double second_median = 0;
  double ratio = 0;  // the median of first / second over the pairs
  double lowest = 0;
  double highest = 0;
  long peak_rss_kb = 0;  // the program's, where it ran the dialogue
  std::string skipped;
  std::vector<double> first_each;
  std::vector<double> second_each;
};

struct figures {
  case_figures view_off;
  case_figures view_on;
  double on_vs_off = 0;  // the median over back-to-back pairs of splits
  double on_vs_off_lowest = 0;
  double on_vs_off_highest = 0;
  case_figures ten_lines;
  case_figures small_source;
  case_figures large_source;
  std::string large_skipped;
  pair_figures by_default;
  pair_figures one_per_page;
  pair_figures crowded;
  pair_figures pages_exist;
  pair_figures by_default_look_up;
  pair_figures crowded_look_up;
  pair_figures look_up_alone;  // the least work with the look-up against the least work, crowded
  pair_figures scripted;
  pair_figures utf8;            // on the default split, ASCII
  pair_figures utf8_mixed;      // on Latin and Japanese words mixed
  pair_figures utf8_japanese;   // on Japanese, 1 GB
  double least_work_start = 0;  // the median whole run of the least-work program on an empty source
  double program_start = 0;     // the median whole run of sheafwork --version
};

fs::path work_dir;
fs::path plain_dir;    // the sources and their pages
fs::path crowded_dir;  // a source among many unrelated files
fs::path check_dir;    // the least-work program's pages, to compare
figures measured;
std::string scripted_missing;  // why the program cannot be run scripted, if it cannot

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each source is written once, the first time a case asks for it.
const source_file& made_once(const fs::path& directory, const source_file& source) {
  static std::deque<std::pair<fs::path, source_file>> made;  // keeps what it gave out where it is
  for (const auto& [where, what] : made)
    if (where == directory && what.name == source.name) return what;
  bench_files::write_source(directory, source);
  made.emplace_back(directory, source);
  return made.back().second;
}

const source_file& seventy_two_char_source() { return made_once(plain_dir, {"LINES72.TXT", source_lines, short_line}); }

// One dialogue split of a fresh directory, its pages checked and removed.
runs::result dialogue_split(const source_file& source, bool view, std::string_view max_chars_answer) {
  const int pages = bench_files::pages_for(source.lines, default_lines_per_page);
  bench_files::remove_pages(plain_dir, pages);
  auto run = runs::dialogue(plain_dir, source.name, {view, "", std::string(max_chars_answer)});
  if (run.failure.empty()) run.failure = bench_files::check_pages(plain_dir, pages);
  bench_files::remove_pages(plain_dir, pages);
  return run;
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
      const auto off = dialogue_split(source, false, max_chars_answer);
      if (!off.failure.empty()) {
        state.SkipWithError(off.failure.c_str());
        return;
      }
      off_seconds = off.seconds;
    }
    const auto run = dialogue_split(source, view, max_chars_answer);
    if (!run.failure.empty()) {
      state.SkipWithError(run.failure.c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
    seconds += run.seconds;
    each.push_back(run.seconds);
    if (pair_ratios != nullptr) pair_ratios->push_back(run.seconds / off_seconds);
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

void peak_rss_ten_lines(benchmark::State& state) {
  measure(state, made_once(plain_dir, {"TEN.TXT", 10, short_line}), false, "", measured.ten_lines);
}

void peak_rss_small_source(benchmark::State& state) {
  const auto lines = static_cast<int>(small_source_bytes / (short_line + 2));
  measure(state, made_once(plain_dir, {"SMALL.TXT", lines, short_line}), false, "", measured.small_source);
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
    bench_files::write_source(plain_dir, source);
    // Lines of 32750 characters: a maximum of 32767 keeps the long-line notices away.
    measure(state, source, false, "32767", measured.large_source);
  } catch (const std::exception& failed) {
    state.SkipWithError(failed.what());
  }
  std::error_code ignored;
  fs::remove(plain_dir / source.name, ignored);
}

// How a side of a pair splits the case's source.
// least_look_up: the least work with the look-up that finding a page file of another spelling
// asks for (the directory read through once, before the first page).
// dialogue_utf8: the dialogue of sheafwork --utf8.
enum class runner { dialogue, dialogue_utf8, scripted, least_work, least_look_up };

struct split_case {
  fs::path directory;
  source_file source;
  int lines_per_page = default_lines_per_page;
  bool pages_exist = false;    // every split meets the page files of the one before
  std::string max_chars = {};  // the answer to the dialogue's characters per line, "" for the default
  // The same for the side with --utf8, when it differs: one byte short of lines that take fewer
  // columns than bytes makes it count every line's columns, where a line of no more bytes than
  // the maximum needs none counted.
  std::string utf8_max_chars = {};
};

runs::result split_by(runner way, const split_case& c) {
  switch (way) {
    case runner::dialogue:
    case runner::dialogue_utf8: {
      const std::string lines = c.lines_per_page == default_lines_per_page ? "" : std::to_string(c.lines_per_page);
      const bool utf8 = way == runner::dialogue_utf8;
      const std::vector<std::string> options = utf8 ? std::vector<std::string>{"--utf8"} : std::vector<std::string>{};
      const std::string max_chars = utf8 && !c.utf8_max_chars.empty() ? c.utf8_max_chars : c.max_chars;
      return runs::dialogue(c.directory, c.source.name, {false, lines, max_chars}, options);
    }
    case runner::scripted: {
      auto run = runs::scripted(c.directory, c.source.name);
      const std::string summary =
          "There now are " + std::to_string(bench_files::pages_for(c.source.lines, c.lines_per_page)) + " pages.";
      if (run.failure.empty() && runs::scripted_output().find(summary) == std::string::npos)
        run.failure = "the scripted run did not print \"" + summary + "\"";
      return run;
    }
    case runner::least_work: return runs::least_work(c.directory, c.source.name, c.lines_per_page);
    case runner::least_look_up: return runs::least_work(c.directory, c.source.name, c.lines_per_page, true);
  }
  return {};
}

// One untimed split by `way`, its pages compared byte for byte with the least-work program's,
// so that both sides of a pair are known to do the same work. It leaves its pages behind.
std::string same_pages_as_least_work(runner way, const split_case& c) {
  const int pages = bench_files::pages_for(c.source.lines, c.lines_per_page);
  bench_files::remove_pages(c.directory, pages);
  const auto run = split_by(way, c);
  if (!run.failure.empty()) return run.failure;
  std::error_code ignored;
  fs::remove_all(check_dir, ignored);
  fs::create_directories(check_dir);
  const auto least = runs::least_work(check_dir, c.directory / c.source.name, c.lines_per_page);
  if (!least.failure.empty()) return least.failure;
  auto wrong = bench_files::compare_pages(c.directory, check_dir, pages);
  fs::remove_all(check_dir, ignored);
  return wrong;
}

// The figures of the pairs measured: each side's median, and the median and range of their ratios.
pair_figures figures_of(const std::vector<double>& first_seconds, const std::vector<double>& second_seconds,
                        const std::vector<double>& ratios, long peak) {
  return {true,
          static_cast<int>(ratios.size()),
          median_of(first_seconds),
          median_of(second_seconds),
          median_of(ratios),
          *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end()),
          peak,
          {},
          first_seconds,
          second_seconds};
}

void measure_pair(benchmark::State& state, const split_case& c, runner first, runner second, pair_figures& into) {
  const int pages = bench_files::pages_for(c.source.lines, c.lines_per_page);
  if (auto wrong = same_pages_as_least_work(first, c); !wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  std::vector<double> first_seconds, second_seconds, ratios;
  long peak = 0;
  const auto one = [&](runner way) {
    if (!c.pages_exist) bench_files::remove_pages(c.directory, pages);
    auto run = split_by(way, c);
    if (run.failure.empty()) run.failure = bench_files::check_pages(c.directory, pages);
    return run;
  };
  for (auto _ : state) {
    const auto a = one(first);
    const auto b = a.failure.empty() ? one(second) : runs::result{};
    if (!a.failure.empty() || !b.failure.empty()) {
      state.SkipWithError((a.failure.empty() ? b.failure : a.failure).c_str());
      bench_files::remove_pages(c.directory, pages);
      return;
    }
    state.SetIterationTime(a.seconds);
    first_seconds.push_back(a.seconds);
    second_seconds.push_back(b.seconds);
    ratios.push_back(a.seconds / b.seconds);
    peak = std::max({peak, a.peak_rss_kb, b.peak_rss_kb});
  }
  bench_files::remove_pages(c.directory, pages);
  into = figures_of(first_seconds, second_seconds, ratios, peak);
  state.counters["other_ms"] = into.second_median * 1e3;
  state.counters["ratio"] = into.ratio;
  if (peak > 0) state.counters["peak_rss_kb"] = static_cast<double>(peak);
}

void default_against_least_work(benchmark::State& state) {
  measure_pair(state, {plain_dir, seventy_two_char_source()}, runner::dialogue, runner::least_work,
               measured.by_default);
}

void one_per_page_against_least_work(benchmark::State& state) {
  const auto& source = made_once(plain_dir, {"PERPAGE.TXT", one_per_page_lines, short_line});
  measure_pair(state, {plain_dir, source, 1}, runner::dialogue, runner::least_work, measured.one_per_page);
}

// The crowded directory and its source, made once: every pair meets the same directory. Empty
// when they cannot be made, with why in `failure`.
const source_file* crowded_source(std::string& failure) {
  static const std::string crowd_failure = [] {
    std::fprintf(stderr, "creating %d files in %s\n", crowd_size, crowded_dir.c_str());
    try {
      bench_files::crowd(crowded_dir, crowd_size);
    } catch (const std::exception& failed) {
      return std::string(failed.what());
    }
    return std::string();
  }();
  failure = crowd_failure;
  if (!failure.empty()) return nullptr;
  return &made_once(crowded_dir, {"LINES72.TXT", source_lines, short_line});
}

void crowded_against(benchmark::State& state, runner other, pair_figures& into, runner first = runner::dialogue) {
  std::string failure;
  const source_file* source = crowded_source(failure);
  if (source == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  measure_pair(state, {crowded_dir, *source}, first, other, into);
}

void crowded_against_least_work(benchmark::State& state) {
  crowded_against(state, runner::least_work, measured.crowded);
}

void default_against_least_look_up(benchmark::State& state) {
  measure_pair(state, {plain_dir, seventy_two_char_source()}, runner::dialogue, runner::least_look_up,
               measured.by_default_look_up);
}

void crowded_against_least_look_up(benchmark::State& state) {
  crowded_against(state, runner::least_look_up, measured.crowded_look_up);
}

// What reading 100 000 entries costs by itself, with nothing of the program's around it.
void crowded_look_up_against_least_work(benchmark::State& state) {
  crowded_against(state, runner::least_work, measured.look_up_alone, runner::least_look_up);
}

void pages_exist_against_least_work(benchmark::State& state) {
  measure_pair(state, {plain_dir, seventy_two_char_source(), default_lines_per_page, true}, runner::dialogue,
               runner::least_work, measured.pages_exist);
}

void scripted_against_dialogue(benchmark::State& state) {
  if (!scripted_missing.empty()) {
    measured.scripted.skipped = scripted_missing;
    state.SkipWithError(scripted_missing.c_str());
    return;
  }
  measure_pair(state, {plain_dir, seventy_two_char_source()}, runner::scripted, runner::dialogue, measured.scripted);
}

void utf8_against_dialogue(benchmark::State& state) {
  measure_pair(state, {plain_dir, seventy_two_char_source()}, runner::dialogue_utf8, runner::dialogue, measured.utf8);
}

// Lines of 3000 bytes: a maximum of 32767 keeps the long-line notices away without --utf8, and
// one of 2999 with it, where every line's columns are counted.
void utf8_mixed_against_dialogue(benchmark::State& state) {
  const auto& source = made_once(plain_dir, {"MIXED.TXT", 30000, 3000, bench_files::text::latin_and_japanese});
  measure_pair(state, {plain_dir, source, default_lines_per_page, false, "32767", "2999"}, runner::dialogue_utf8,
               runner::dialogue, measured.utf8_mixed);
}

void utf8_japanese_against_dialogue(benchmark::State& state) {
  const source_file source{"JAPANESE.TXT", 32000, 32000, bench_files::text::japanese};
  const auto free_bytes = fs::space(work_dir).available;
  if (free_bytes < least_free_for_large) {
    measured.utf8_japanese.skipped = "skipped: " + std::to_string(free_bytes >> 20) + " MB free in " +
                                     work_dir.string() + ", it needs " + std::to_string(least_free_for_large >> 20) +
                                     " MB";
    state.SkipWithError(measured.utf8_japanese.skipped.c_str());
    return;
  }
  std::fprintf(stderr, "writing a source of %d lines of %zu bytes in %s\n", source.lines, source.line_chars,
               work_dir.c_str());
  try {
    bench_files::write_source(plain_dir, source);
    measure_pair(state, {plain_dir, source, default_lines_per_page, false, "32767", "31999"}, runner::dialogue_utf8,
                 runner::dialogue, measured.utf8_japanese);
  } catch (const std::exception& failed) {
    state.SkipWithError(failed.what());
  }
  std::error_code ignored;
  fs::remove(plain_dir / source.name, ignored);
}

// The median time of `run`, a start and exit with next to no work between them.
template <typename run_once>
double median_start(benchmark::State& state, run_once run) {
  std::vector<double> each;
  for (auto _ : state) {
    const runs::result got = run();
    if (!got.failure.empty()) {
      state.SkipWithError(got.failure.c_str());
      return 0;
    }
    state.SetIterationTime(got.seconds);
    each.push_back(got.seconds);
  }
  return median_of(each);
}

void least_work_start_and_exit(benchmark::State& state) {
  const auto& source = made_once(plain_dir, {"EMPTY.TXT", 0, short_line});
  measured.least_work_start =
      median_start(state, [&] { return runs::least_work(plain_dir, source.name, default_lines_per_page); });
  bench_files::remove_pages(plain_dir, 1);
}

void program_start_and_exit(benchmark::State& state) {
  measured.program_start = median_start(state, [] { return runs::start_and_exit(); });
}

const char* holds(bool yes) { return yes ? "holds" : "DOES NOT HOLD"; }

void print_speed(const char* label, const case_figures& f) {
  if (f.measured)
    std::printf(
        "  %-13s %7.0f lines/s  (median %.3f s, mean %.3f s per split; %.0f bytes to the terminal; %.0f ms CPU per "
        "run)\n",
        label, source_lines / f.median_seconds, f.median_seconds, f.seconds_per_split, f.screen_bytes_per_split,
        f.cpu_seconds_per_run * 1e3);
  else
    std::printf("  %-13s not measured\n", label);
}

void print_viewing() {
  std::printf("\nSplit of %d lines of %zu characters, %d lines per page, on an 80x25 pseudo-terminal\n", source_lines,
              short_line, default_lines_per_page);
  std::printf("(timed from the last answer of the dialogue to the summary on the screen):\n");
  print_speed("viewing off:", measured.view_off);
  print_speed("viewing on:", measured.view_on);
  if (measured.view_on.measured) {
    std::printf(
        "  viewing on takes %.2f times as long as viewing off (median of %d back-to-back pairs, %.2f to %.2f)\n",
        measured.on_vs_off, runs_per_case, measured.on_vs_off_lowest, measured.on_vs_off_highest);
    std::printf("  at most 1.25 wanted: %s\n", holds(measured.on_vs_off <= 1.25));
  }
}

// A goal of 0 is none.
void print_pair(const char* label, const pair_figures& f, double goal) {
  if (!f.measured) {
    std::printf("  %-46s not measured\n", label);
    return;
  }
  std::printf("  %-46s %7.3f s %9.3f s %6.2f %6.2f-%-6.2f %6ld kB  (%d pairs", label, f.first_median, f.second_median,
              f.ratio, f.lowest, f.highest, f.peak_rss_kb, f.pairs);
  if (goal > 0) std::printf("; at most %.2f wanted: %s", goal, holds(f.ratio <= goal));
  std::printf(")\n");
}

void print_against_least_work() {
  std::printf("\nThe program against the least-work program (program first, back to back; the least-work\n");
  std::printf("program timed over its whole run, exec and exit included):\n");
  std::printf("  %-46s %9s %11s %6s %13s %9s\n", "work", "program", "least work", "ratio", "(range)", "peak RSS");
  print_pair("32767 lines, 75 per page (443 pages)", measured.by_default, 1.10);
  print_pair("32766 lines, one per page (32767 pages)", measured.one_per_page, 1.25);
  print_pair("the same 443 pages among 100 000 files", measured.crowded, 1.15);
  print_pair("the same 443 pages over existing ones", measured.pages_exist, 0);
  if (measured.least_work_start > 0)
    std::printf("  the least-work program's start and exit alone (an empty source): %.2f ms\n",
                measured.least_work_start * 1e3);
  std::printf("\nThe program against the least work with the look-up that finding a page file of another\n");
  std::printf("spelling asks for (the directory read through once, before the first page):\n");
  print_pair("32767 lines, 75 per page (443 pages)", measured.by_default_look_up, 0);
  print_pair("the same 443 pages among 100 000 files", measured.crowded_look_up, 1.10);
  const pair_figures& alone = measured.look_up_alone;
  if (alone.measured)
    std::printf(
        "  among 100 000 files the least work with the look-up takes %.2f times the least work\n"
        "  (%.2f to %.2f over %d pairs): the directory read alone\n",
        alone.ratio, alone.lowest, alone.highest, alone.pairs);
}

void print_scripted() {
  const pair_figures& f = measured.scripted;
  std::printf("\nA scripted split (sheafwork LINES72.TXT, no terminal, timed over its whole run) against the\n");
  std::printf("dialogue with viewing off (scripted first, back to back):\n");
  if (!f.measured) {
    std::printf("  not measured%s%s\n", f.skipped.empty() ? "" : ": ", f.skipped.c_str());
    return;
  }
  std::printf("  scripted %.3f s, dialogue %.3f s: %.2f times (%.2f to %.2f over %d pairs; at most 1 wanted: %s)\n",
              f.first_median, f.second_median, f.ratio, f.lowest, f.highest, f.pairs, holds(f.ratio <= 1.0));
  if (measured.program_start <= 0) return;
  std::vector<double> without_start;
  for (std::size_t i = 0; i < f.first_each.size(); ++i)
    without_start.push_back((f.first_each[i] - measured.program_start) / f.second_each[i]);
  std::printf(
      "  the program's start and exit alone (sheafwork --version): %.2f ms; with that taken off each\n"
      "  scripted split, %.2f times the dialogue (the median of the pairs)\n",
      measured.program_start * 1e3, median_of(without_start));
}

void print_utf8() {
  std::printf("\nA split with --utf8 (its widths counted in columns) against the same without it (both the\n");
  std::printf("dialogue with viewing off, --utf8 first, back to back; on the two texts that are not ASCII\n");
  std::printf("--utf8 answers one byte short of their lines, so that every line's columns are counted):\n");
  std::printf("  %-46s %9s %11s %6s %13s %9s\n", "work", "--utf8", "without", "ratio", "(range)", "peak RSS");
  print_pair("32767 lines of 72 ASCII characters", measured.utf8, 1.10);
  print_pair("30000 lines of 3000 bytes, Latin and Japanese", measured.utf8_mixed, 1.10);
  print_pair("32000 lines of 32000 bytes of Japanese (1 GB)", measured.utf8_japanese, 1.10);
  if (!measured.utf8_japanese.skipped.empty()) std::printf("  (1 GB %s)\n", measured.utf8_japanese.skipped.c_str());
}

void print_peaks() {
  std::printf("\nPeak resident size of the program (VmHWM while it waits at its summary):\n");
  struct peak {
    const char* label;
    long kb;
  };
  const std::vector<peak> peaks = {
      {"10 lines:", measured.ten_lines.peak_rss_kb},
      {"10 KB source:", measured.small_source.peak_rss_kb},
      {"32767 lines of 72 characters (2.4 MB):",
       std::max(measured.view_off.peak_rss_kb, measured.by_default.peak_rss_kb)},
      {"32767 lines of 32750 characters (1 GB):", measured.large_source.peak_rss_kb},
      {"one line per page (32767 pages):", measured.one_per_page.peak_rss_kb},
      {"among 100 000 files:", measured.crowded.peak_rss_kb},
      {"over existing pages:", measured.pages_exist.peak_rss_kb},
  };
  long highest = 0;
  for (const auto& p : peaks) {
    if (p.kb > 0)
      std::printf("  %-44s %7ld kB\n", p.label, p.kb);
    else
      std::printf("  %-44s not measured\n", p.label);
    highest = std::max(highest, p.kb);
  }
  if (!measured.large_skipped.empty()) std::printf("  (1 GB source %s)\n", measured.large_skipped.c_str());
  if (measured.ten_lines.measured) {
    const long spread = highest - measured.ten_lines.peak_rss_kb;
    std::printf("  the highest is %ld kB above the 10-line split (at most 1024 kB wanted: %s)\n", spread,
                holds(spread <= 1024));
  }
}

void print_summary() {
  print_viewing();
  print_against_least_work();
  print_scripted();
  print_utf8();
  print_peaks();
}

int pairs_from_environment() {
  const char* text = std::getenv("SPLIT_BENCHMARK_PAIRS");
  if (text == nullptr) return 0;
  const long n = std::strtol(text, nullptr, 10);
  return n >= 1 && n <= 1000 ? static_cast<int>(n) : 0;
}

void register_cases() {
  const auto timed = [](const char* name, void (*body)(benchmark::State&), int iterations) {
    benchmark::RegisterBenchmark(name, body)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
  };
  timed("split_72_chars/view_off", split_view_off, runs_per_case);
  timed("split_72_chars/view_on", split_view_on, runs_per_case);
  timed("against_least_work/default", default_against_least_work, runs_per_case);
  timed("against_least_work/one_line_per_page", one_per_page_against_least_work, one_per_page_pairs);
  timed("against_least_work/100000_files", crowded_against_least_work, runs_per_case);
  timed("against_least_work/pages_exist", pages_exist_against_least_work, runs_per_case);
  timed("against_least_look_up/default", default_against_least_look_up, runs_per_case);
  timed("against_least_look_up/100000_files", crowded_against_least_look_up, runs_per_case);
  timed("against_least_look_up/look_up_alone_100000_files", crowded_look_up_against_least_work, runs_per_case);
  timed("against_least_work/least_work_start", least_work_start_and_exit, runs_per_case);
  timed("scripted/start_and_exit", program_start_and_exit, runs_per_case);
  timed("scripted/against_dialogue", scripted_against_dialogue, runs_per_case);
  timed("utf8/against_dialogue", utf8_against_dialogue, runs_per_case);
  timed("utf8/latin_and_japanese_90MB", utf8_mixed_against_dialogue, runs_per_case);
  timed("utf8/japanese_1GB", utf8_japanese_against_dialogue, large_pairs);
  timed("peak_rss/10_lines", peak_rss_ten_lines, 1);
  timed("peak_rss/10KB_source", peak_rss_small_source, 1);
  timed("peak_rss/1GB_source", peak_rss_large_source, 1);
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
  plain_dir = work_dir / "plain";
  crowded_dir = work_dir / "crowded";
  check_dir = work_dir / "check";
  runs::scratch = work_dir / "scratch";
  fs::create_directories(plain_dir);
  fs::create_directories(runs::scratch);
  if (const int pairs = pairs_from_environment(); pairs > 0) runs_per_case = one_per_page_pairs = large_pairs = pairs;
  runs::scripted_supported(scripted_missing);

  register_cases();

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
