#pragma once

#include <cstdint>

// The columns a terminal gives each character, as the C library's wcwidth says in a UTF-8
// locale, whatever the user's own locale is. They are asked for once, when the table is built,
// so that counting a line's width asks the library nothing.
namespace utf8_widths {

// Loads the first of utf8_locale::names that loads and is UTF-8, for the table to be built from
// when a width is first wanted. Returns false when none is: the table then gives every
// character one column.
bool load();

// The columns of character c, which is no surrogate: 0 for a combining mark and the other
// characters wcwidth gives none, 2 for a wide character, else 1. A control code, ASCII or not,
// and every other character wcwidth refuses, count 1: each shows as one glyph.
int of(char32_t c);

// For a valid sequence of 2 or 3 bytes, how many more bytes than columns it takes, found by its
// first two bytes and then its third: excess[by_first_two[b0 << 8 | b1] + b2]. For a 2-byte
// sequence b2 may be any byte, and the answer is the same for all of them. The bytes of a form
// that is not valid (an overlong one, a surrogate) give 0: each of its bytes takes one column.
// `common` is all ones when every character utf8_scan takes for a common one takes one byte more
// than its columns here, as in glibc's C.UTF-8; else 0, and each of them is looked up too.
struct sequence_table {
  const std::uint16_t* by_first_two = nullptr;
  const std::uint8_t* excess = nullptr;
  std::uint64_t common = 0;
};
sequence_table sequences();

// The same for the 4 bytes at `bytes`, a lead 0xF0-0xFF and three continuation bytes: 0 when
// they are no valid sequence.
unsigned four_byte_excess(const unsigned char* bytes);

}  // namespace utf8_widths
