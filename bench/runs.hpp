// One run of the program, or of the least-work program, from start to exit, with its time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace runs {

struct answers {
  bool view = false;
  std::string lines_per_page;  // "" takes the default with Enter
  std::string max_chars;       // "" takes the default with Enter
};

struct result {
  std::string failure;  // empty when the run went as a user's would
  // The dialogue: from the last answer to the summary on the screen. The other runs: the whole
  // run from fork to exit, so their start (exec, the loader) and their exit are in it.
  double seconds = 0;
  std::size_t screen_bytes = 0;  // what the program sent to the terminal during the split
  double cpu_seconds = 0;        // user and system time of the whole run
  // VmHWM of the running program, read while it waits at its summary; 0 where not read.
  long peak_rss_kb = 0;
};

// Where runs leave what they write to standard output and error.
extern std::filesystem::path scratch;

// The program on an 80x25 pseudo-terminal in `directory`, its dialogue answered by typing;
// `options` go on its command line.
result dialogue(const std::filesystem::path& directory, const std::string& source_name, const answers& typed,
                const std::vector<std::string>& options = {});

// The program given the source on its command line, with no terminal at all.
result scripted(const std::filesystem::path& directory, const std::string& source_name);

// The program's start and exit alone: `sheafwork --version`.
result start_and_exit();

// Whether the program has a scripted run: its --help offers --lines. Else `why_not` says so.
bool scripted_supported(std::string& why_not);

// With `look_up`, it also reads the directory once, before the first page, as finding a page
// file of another spelling asks for at the least.
result least_work(const std::filesystem::path& directory, const std::filesystem::path& source, int lines_per_page,
                  bool look_up = false);

// The standard output of the last scripted run.
std::string scripted_output();

}  // namespace runs
