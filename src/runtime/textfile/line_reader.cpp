#include "runtime/textfile/line_reader.hpp"

#include <unistd.h>

#include <algorithm>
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

void append(std::string& line, std::string_view bytes, errors::position at) {
  if (line.size() + bytes.size() > limits::longest_string) errors::raise(error_numbers::line_too_long, at);
  try {
    line.append(bytes);
  } catch (const std::bad_alloc&) {
    errors::raise(error_numbers::out_of_memory, at, ENOMEM);
  }
}

// The place of the first `byte` at or after `from` and before the block's data ends, or that
// end. Kept in `found` for the lines after, so that a block of many short lines is searched
// through once, not once a line.
std::size_t next_of(const block_state& s, char byte, std::size_t& found) {
  if (found == block_state::not_searched || found < s.next) {
    const auto* at = static_cast<const char*>(std::memchr(s.block.get() + s.next, byte, s.data_end - s.next));
    found = at != nullptr ? static_cast<std::size_t>(at - s.block.get()) : s.data_end;
  }
  return found;
}

// Where the line ends in the block's data: at a CR, or at an LF on its own when that ends a
// line too; the data's end when it does not end there.
std::size_t line_end_in(block_state& s, bool lone_line_feed_ends_line) {
  const std::size_t cr = next_of(s, carriage_return, s.carriage_return_at);
  if (!lone_line_feed_ends_line) return cr;
  return std::min(cr, next_of(s, line_feed, s.line_feed_at));
}

// Looks at the bytes of a line, until the first CR that ends one, for an LF inside it. Noted
// before the bytes are taken, so that a line too long for the reader still shows it.
void note_line_ends(block_state& s, std::string_view taken, bool ended_by_carriage_return) {
  if (!s.lone_line_feed_seen && taken.find(line_feed) != std::string_view::npos) s.lone_line_feed_seen = true;
  if (ended_by_carriage_return) s.carriage_return_seen = true;
}

// Consumes the line end at `next`: the CR or LF, and one LF after a CR, also one that opens
// the next block. Whether that was CR LF, both in this block.
bool take_line_end(block_state& s) {
  const char end = s.block[s.next++];
  if (end == line_feed) return false;
  if (s.next == s.valid) {
    s.line_feed_may_follow = true;
    return false;
  }
  if (s.block[s.next] != line_feed) return false;
  ++s.next;
  return true;
}

// Takes the block just read: where its data ends, and the LF that completes a CR before it.
void start_block(block_state& s) {
  const auto* mark = static_cast<const char*>(std::memchr(s.block.get(), end_of_data, s.valid));
  s.data_end = mark != nullptr ? static_cast<std::size_t>(mark - s.block.get()) : s.valid;
  s.carriage_return_at = s.line_feed_at = block_state::not_searched;
  if (s.line_feed_may_follow && s.block[0] == line_feed) s.next = 1;
  s.line_feed_may_follow = false;
}

}  // namespace

bool read_block(block_state& s, int fd, errors::position at) {
  while (s.next == s.valid) {
    if (s.drained) return false;
    if (!s.block) {
      try {
        s.block.reset(new char[block_size]);
      } catch (const std::bad_alloc&) {
        errors::raise(error_numbers::out_of_memory, at, ENOMEM);
      }
    }
    if (s.valid > 0) s.before_block = {s.valid > 1 ? s.block[s.valid - 2] : s.before_block[1], s.block[s.valid - 1]};
    const ssize_t got = retry::while_interrupted([&] { return ::read(fd, s.block.get(), block_size); });
    if (got < 0) file_errors::raise_host(errno, at);
    s.valid = static_cast<std::size_t>(got);
    s.next = 0;
    s.fetched += s.valid;
    if (got == 0) {
      s.drained = true;
      return false;
    }
    start_block(s);
  }
  return true;
}

piece take_piece(block_state& s, int fd, bool lone_line_feed_ends_line, errors::position at) {
  if (!fill(s, fd, at)) return {{}, true, false};
  const std::size_t end = line_end_in(s, lone_line_feed_ends_line);
  const std::string_view text(s.block.get() + s.next, end - s.next);
  const bool ends_at_line_end = end < s.data_end;
  if (!lone_line_feed_ends_line && !s.carriage_return_seen) note_line_ends(s, text, ends_at_line_end);
  s.next = end;
  // The end mark stays unread, so every later look finds the data ended.
  if (!ends_at_line_end) return {text, end < s.valid, false};
  return {text, true, take_line_end(s)};
}

void read_line(block_state& s, int fd, bool lone_line_feed_ends_line, std::string& line, errors::position at) {
  if (at_end(s, fd, at)) errors::raise(error_numbers::no_data_left, at);
  line.clear();
  for (;;) {
    const piece p = take_piece(s, fd, lone_line_feed_ends_line, at);
    append(line, p.text, at);
    if (p.line_ends) return;
  }
}

std::uint64_t bytes_taken(const block_state& s) { return s.fetched - (s.valid - s.next); }

bool at_end_mark(const block_state& s) { return s.next < s.valid && s.block[s.next] == end_of_data; }

std::string bytes_before_next(const block_state& s) {
  std::string before;
  for (std::size_t back = static_cast<std::size_t>(std::min<std::uint64_t>(bytes_taken(s), 2)); back > 0; --back)
    before.push_back(s.next >= back ? s.block[s.next - back] : s.before_block[2 - (back - s.next)]);
  return before;
}

}  // namespace line_reader
