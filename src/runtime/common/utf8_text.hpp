#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Text taken as UTF-8 (--utf8): the columns a terminal gives it, which the split counts a line's
// width in and the console draws by.
namespace utf8_text {

// Set once from the command line, before the source is read.
inline bool source_in_utf8 = false;

// The columns a terminal gives the character, as utf8_widths::of says.
int columns_of(char32_t c);

// The line's width in those columns; a byte that is not part of a valid sequence counts 1. A
// line of no columns may still hold bytes: a byte-order mark, U+200B, combining marks alone.
int columns(std::string_view line);

// The columns of a line taken a piece at a time, as columns() counts the line whole: a
// sequence cut by the end of one piece is counted with the bytes of the next.
struct column_count {
  std::uint64_t bytes = 0;    // of the pieces so far
  std::uint64_t excess = 0;   // what their whole sequences take beyond their columns
  std::array<char, 4> cut{};  // the start of a sequence that the last piece ended inside
  std::size_t cut_bytes = 0;
};

void add(column_count& count, std::string_view piece);

// The columns of the line so far; a sequence still cut counts a column a byte.
std::uint64_t columns_of(const column_count& count);

}  // namespace utf8_text
