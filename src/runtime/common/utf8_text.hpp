#pragma once

#include <cstddef>
#include <string_view>

// Text taken as UTF-8 (--utf8): its characters, and the columns a terminal gives them.
namespace utf8_text {

// Set once from the command line, before the source is read.
inline bool source_in_utf8 = false;

// One character of a text: a valid UTF-8 sequence, or a single byte that is not part of one.
struct character {
  char32_t code = 0;      // the character; for a byte outside any valid sequence, the byte
  std::size_t bytes = 1;  // 1-4
  bool valid = true;
};

// The character that starts at `at`, which is before the text's end. Overlong forms,
// surrogates and values past U+10FFFF are not valid sequences.
character decode(std::string_view text, std::size_t at);

// The columns a terminal gives the character, as utf8_widths::of says.
int columns_of(char32_t c);

// The line's width in those columns; a byte that is not part of a valid sequence counts 1. A
// line of no columns may still hold bytes: a byte-order mark, U+200B, combining marks alone.
int columns(std::string_view line);

}  // namespace utf8_text
