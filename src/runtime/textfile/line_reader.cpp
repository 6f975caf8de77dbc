#include "runtime/textfile/line_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/common/error_numbers.hpp"
#include "runtime/common/limits.hpp"
#include "runtime/common/retry.hpp"
#include "runtime/textfile/file_errors.hpp"

namespace line_reader {
namespace {

constexpr char carriage_return = '\x0D';
constexpr char line_feed = '\x0A';
constexpr char end_of_data = '\x1A';

void append(std::string& line, const char* bytes, std::size_t count, errors::position at) {
  if (line.size() + count > limits::longest_string) errors::raise(error_numbers::line_too_long, at);
  try {
    line.append(bytes, count);
  } catch (const std::bad_alloc&) {
    errors::raise(error_numbers::out_of_memory, at, ENOMEM);
  }
}

// Where the line ends in the `data` bytes from `start`: at a CR, or at an LF on its own when
// that ends a line too; nullptr when it does not end there.
const char* line_end_in(const char* start, std::size_t data, bool lone_line_feed_ends_line) {
  const char* end = static_cast<const char*>(std::memchr(start, carriage_return, data));
  if (lone_line_feed_ends_line) {
    const std::size_t before = end != nullptr ? static_cast<std::size_t>(end - start) : data;
    if (const auto* lf = static_cast<const char*>(std::memchr(start, line_feed, before))) end = lf;
  }
  return end;
}

// Looks at the bytes of a line, until the first CR that ends one, for an LF inside it. Noted
// before the bytes are taken, so that a line too long for the reader still shows it.
void note_line_ends(block_state& s, const char* start, std::size_t taken, const char* line_end) {
  if (std::memchr(start, line_feed, taken) != nullptr) s.lone_line_feed_seen = true;
  if (line_end != nullptr && *line_end == carriage_return) s.carriage_return_seen = true;
}

// Consumes the line end at `next`: the CR or LF, and one LF after a CR, also one that opens
// the next block.
void take_line_end(block_state& s, char end) {
  ++s.next;
  if (end == line_feed) return;
  if (s.next == s.valid)
    s.line_feed_may_follow = true;
  else if (s.block[s.next] == line_feed)
    ++s.next;
}

}  // namespace

bool fill(block_state& s, int fd, errors::position at) {
  while (s.next == s.valid) {
    if (s.drained) return false;
    const ssize_t got = retry::while_interrupted([&] { return ::read(fd, s.block.data(), block_size); });
    if (got < 0) file_errors::raise_host(errno, at);
    s.valid = static_cast<std::size_t>(got);
    s.next = 0;
    s.fetched += s.valid;
    if (got == 0) {
      s.drained = true;
      return false;
    }
    if (s.line_feed_may_follow && s.block[0] == line_feed) s.next = 1;
    s.line_feed_may_follow = false;
  }
  return true;
}

void read_line(block_state& s, int fd, bool lone_line_feed_ends_line, std::string& line, errors::position at) {
  if (!fill(s, fd, at) || s.block[s.next] == end_of_data) errors::raise(error_numbers::no_data_left, at);

  line.clear();
  while (fill(s, fd, at)) {
    const char* start = s.block.data() + s.next;
    const std::size_t left = s.valid - s.next;
    const auto* end_mark = static_cast<const char*>(std::memchr(start, end_of_data, left));
    const std::size_t data = end_mark != nullptr ? static_cast<std::size_t>(end_mark - start) : left;
    const char* line_end = line_end_in(start, data, lone_line_feed_ends_line);
    const std::size_t taken = line_end != nullptr ? static_cast<std::size_t>(line_end - start) : data;
    if (!lone_line_feed_ends_line && !s.carriage_return_seen) note_line_ends(s, start, taken, line_end);
    append(line, start, taken, at);
    s.next += taken;
    if (line_end != nullptr) return take_line_end(s, *line_end);
    // The end mark stays unread, so every later look finds the data ended.
    if (end_mark != nullptr) return;
  }
}

bool at_end(block_state& s, int fd, errors::position at) { return !fill(s, fd, at) || s.block[s.next] == end_of_data; }

std::uint64_t bytes_taken(const block_state& s) { return s.fetched - (s.valid - s.next); }

}  // namespace line_reader
