#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/common/errors.hpp"

// The lines of a file read in 128-byte blocks. CR ends a line and one LF straight after it
// belongs to that end, also when it opens the next block; the byte 0x1A ends the data and is
// never consumed; every other byte, LF included, is part of the line, unless an LF on its own
// is taken to end one too (Unix text).
namespace line_reader {

inline constexpr std::size_t block_size = 128;

// How far a file has been read: the block last read and the place in it.
struct block_state {
  std::array<char, block_size> block{};
  std::size_t valid = 0;      // bytes of `block` filled by the last read
  std::size_t next = 0;       // the next unread byte of `block`
  std::uint64_t fetched = 0;  // bytes read from the file into `block` so far
  bool drained = false;       // a read found nothing more; none is tried again
  // A CR ended the last block, so an LF opening the next one still belongs to its line end.
  bool line_feed_may_follow = false;
  // Read by the CR rule alone: whether a CR has ended a line yet, and whether an LF stood
  // inside a line before that, the mark of Unix text.
  bool carriage_return_seen = false;
  bool lone_line_feed_seen = false;
};

// Makes the next unread byte of `fd` available, reading the next block when this one is used
// up; false when the data is used up. A signal that came meanwhile is seen here.
bool fill(block_state& s, int fd, errors::position at);

// Reads the next line into `line`, without its line end, reusing the text's storage: 62 when
// no data is left, 15 for a line over the longest.
void read_line(block_state& s, int fd, bool lone_line_feed_ends_line, std::string& line, errors::position at);

// Whether no data is left: no byte, or 0x1A next.
bool at_end(block_state& s, int fd, errors::position at);

// The bytes of the file taken so far.
std::uint64_t bytes_taken(const block_state& s);

}  // namespace line_reader
