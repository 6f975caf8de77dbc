#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/common/errors.hpp"

// The lines of a file read in large blocks. CR ends a line and one LF straight after it
// belongs to that end, also when it opens the next block; the byte 0x1A ends the data and is
// never consumed; every other byte, LF included, is part of the line, unless an LF on its own
// is taken to end one too (Unix text).
//
// A read takes what the file has ready, up to a block: a terminal hands over each line as it
// is typed, a pipe what its writer has put in, and nothing waits for a block to fill.
namespace line_reader {

// 256 KiB: what measured best (bench/README.md). Larger blocks fall out of the processor's
// caches before their bytes are written to the page; smaller ones cost more reads.
inline constexpr std::size_t block_size = 256 * 1024;

// How far a file has been read: the block last read and the place in it.
struct block_state {
  std::unique_ptr<char[]> block;  // block_size bytes, made at the first read
  std::size_t valid = 0;          // bytes of `block` filled by the last read
  std::size_t next = 0;           // the next unread byte of `block`
  std::uint64_t fetched = 0;      // bytes read from the file into `block` so far
  bool drained = false;           // a read found nothing more; none is tried again
  std::size_t data_end = 0;       // where the block's data ends: its first 0x1A, else `valid`
  // Where the next CR and LF at or after `next` stand in the block's data (data_end for none),
  // once searched for.
  static constexpr std::size_t not_searched = static_cast<std::size_t>(-1);
  std::size_t carriage_return_at = not_searched;
  std::size_t line_feed_at = not_searched;
  // A CR ended the last block, so an LF opening the next one still belongs to its line end.
  bool line_feed_may_follow = false;
  // Read by the CR rule alone: whether a CR has ended a line yet, and whether an LF stood
  // inside a line before that, the mark of Unix text.
  bool carriage_return_seen = false;
  bool lone_line_feed_seen = false;
  // The last two bytes of the block before this one, the older first: what stands before the
  // bytes that open this one, for telling where the end-of-text mark stands.
  std::array<char, 2> before_block{};
};

// Reads blocks until one holds a byte, the block being used up; false when the data is used
// up. A signal that came meanwhile is seen here.
bool read_block(block_state& s, int fd, errors::position at);

// Makes the next unread byte of `fd` available, reading the next block when this one is used
// up; false when the data is used up. Inline: it is asked for several times a line.
inline bool fill(block_state& s, int fd, errors::position at) { return s.next != s.valid || read_block(s, fd, at); }

// Whether the next look at the file reads from it: the block is used up and the file may hold
// more.
inline bool must_read(const block_state& s) { return s.next == s.valid && !s.drained; }

// A stretch of the line being read, as it stands in the block: valid until the next read.
struct piece {
  std::string_view text;
  bool line_ends = false;  // the line ends after `text`: at its line end, or where the data ends
  // Its line end was CR LF, both in the block right after `text`.
  bool carriage_return_line_feed = false;
};

// The next stretch of the line being read: up to its line end (consumed), to where the data
// ends, or to the end of the block. Reads a block first when this one is used up. A line of no
// bytes is one piece of no text.
piece take_piece(block_state& s, int fd, bool lone_line_feed_ends_line, errors::position at);

// Reads the next line into `line`, without its line end, reusing the text's storage: 62 when
// no data is left, 15 for a line over the longest.
void read_line(block_state& s, int fd, bool lone_line_feed_ends_line, std::string& line, errors::position at);

// Whether no data is left: no byte, or 0x1A next.
inline bool at_end(block_state& s, int fd, errors::position at) { return !fill(s, fd, at) || s.next == s.data_end; }

// The bytes of the file taken so far.
std::uint64_t bytes_taken(const block_state& s);

// Whether the data ended at the end-of-text mark 0x1A, which is then the next unread byte (it
// is never consumed), rather than with the file.
bool at_end_mark(const block_state& s);

// The last one or two bytes taken, the older first; fewer at the file's start.
std::string bytes_before_next(const block_state& s);

}  // namespace line_reader
