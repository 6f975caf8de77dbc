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

// The columns a terminal gives the character, as wcwidth says in a UTF-8 locale: 0 for a
// combining mark, 2 for a wide character, else 1. A control code, which wcwidth refuses,
// counts 1. Without a UTF-8 locale on the host every character counts 1.
int columns_of(char32_t c);

// The line's width in those columns; a byte that is not part of a valid sequence counts 1.
int columns(std::string_view line);

}  // namespace utf8_text
