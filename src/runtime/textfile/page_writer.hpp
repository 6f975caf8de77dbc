#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/errors.hpp"

// The lines on their way to a page file. A line goes out whole, written at once or held back
// with the lines after it until something could see the page; a line longer than a block of
// the source goes out a piece at a time, and is taken back again should the run end before
// its end is written. So after any failure or signal the file holds every line handed to it
// before, and no part of another.
namespace page_writer {

struct held {
  std::vector<iovec> pieces;    // what is held, in order
  std::size_t bytes = 0;        // in `pieces`
  std::size_t whole = 0;        // of those, the bytes up to the end of the last whole line
  std::uint64_t written = 0;    // bytes the file has taken
  std::uint64_t whole_end = 0;  // where the file's last whole line ends
  // A line of the program's own (a note) held back in a copy, while note_held.
  std::string note;
  bool note_held = false;
};

// Puts `text`, a line or a piece of one, and when the line ends there its CR LF; with
// `line_end_follows` the two bytes right after the text are that CR LF, and are written in
// its place. The bytes are read only when written and must stay as they are until then. A
// line that ends is written at once, with whatever is held before it, unless `hold_back`.
void put(held& h, int fd, std::string_view text, bool line_ends, bool line_end_follows, bool hold_back,
         errors::position at);

// Puts a whole line whose text may change once this returns: held back in a copy where
// `hold_back` allows and no other such line is held, else written at once.
void put_line_copy(held& h, int fd, std::string_view text, bool hold_back, errors::position at);

// Writes everything held. Where the disk takes only part of it, the file keeps its whole lines
// and 61 is raised; any other failure of the write is raised as the host's.
void write_out(held& h, int fd, errors::position at);

// For a run that is ending, whatever signal is noted: writes the whole lines held and cuts off
// any part of a line written before its end. Failures are ignored, but for what they leave.
void finish_quietly(held& h, int fd);

}  // namespace page_writer
