#include "runtime/textfile/progress_line.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "runtime/common/message.hpp"
#include "runtime/common/output.hpp"
#include "runtime/textfile/textfile.hpp"

namespace progress_line {
namespace {

using clock = std::chrono::steady_clock;
constexpr auto quiet_start = std::chrono::seconds(1);
constexpr auto redraw_interval = std::chrono::milliseconds(250);

bool on_terminal = false;
int source = 0;
clock::time_point started{};
clock::time_point last_drawn{};
std::size_t shown = 0;  // characters of the line now on the terminal; 0 when none

// Standard error is the last resort for telling anything: a failure here is ignored.
void put(const std::string& text) { output::write_all(STDERR_FILENO, text); }

// Columns the terminal echoes after the line for an interrupt key ("^C", or "^\" for Ctrl+\).
constexpr std::size_t echoed_key = 2;

// Room on the terminal's row, less one column so that the line never wraps, with that echo
// after it or not.
std::size_t room() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col < echoed_key + 2) return 79 - echoed_key;
  return static_cast<std::size_t>(size.ws_col) - 1 - echoed_key;
}

}  // namespace

std::string text(std::int64_t lines_read, std::int64_t pages_written) {
  std::string line;
  if (const auto size = textfile::size_of(source); size && *size > 0) {
    const auto share = std::min<std::uint64_t>(100, textfile::bytes_taken(source) * 100 / *size);
    line += std::to_string(share) + "% read, ";
  }
  line += std::to_string(lines_read) + " lines read, " + std::to_string(pages_written) + " pages written";
  return message::prefixed(line);
}

void start(int source_file) {
  on_terminal = isatty(STDERR_FILENO) == 1;
  source = source_file;
  started = clock::now();
  last_drawn = {};
  shown = 0;
}

void update(std::int64_t lines_read, std::int64_t pages_written) {
  if (!on_terminal) return;
  const auto now = clock::now();
  if (now - started < quiet_start || now - last_drawn < redraw_interval) return;
  // What it tells of the pages is on disk by then.
  textfile::write_held_back(errors::position::write_source_line);
  const std::string line = text(lines_read, pages_written).substr(0, room());
  // A shorter line than the one shown blanks what is left of it.
  put("\r" + line + std::string(shown > line.size() ? shown - line.size() : 0, ' '));
  shown = std::max(shown, line.size());
  last_drawn = now;
}

void before_output(int fd) {
  if (shown != 0 && (fd == STDERR_FILENO || isatty(fd) == 1)) erase();
}

void erase() {
  if (shown == 0) return;
  // Back to the line's start, blanks over what it showed, and back again.
  std::string wipe(shown + 2, ' ');
  wipe.front() = wipe.back() = '\r';
  put(wipe);
  shown = 0;
}

void erase_after_interrupt() {
  if (!on_terminal) return;
  shown += echoed_key;
  erase();
}

}  // namespace progress_line
