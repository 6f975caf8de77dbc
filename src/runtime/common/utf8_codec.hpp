#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8's sequences read into characters and characters written as sequences: the one place
// that knows the bit patterns, for the console's text, the names messages quote and the names
// typed for the disk alike.
namespace utf8_codec {

// One character of a text: a valid UTF-8 sequence, or a single byte that is not part of one.
struct character {
  char32_t code = 0;      // the character; for a byte outside any valid sequence, the byte
  std::size_t bytes = 1;  // 1-4
  bool valid = true;
};

// The character that starts at `at`, which is before the text's end. Overlong forms,
// surrogates, values past U+10FFFF and sequences cut short are not valid sequences.
character decode(std::string_view text, std::size_t at);

// Appends the sequence of `code`, a character up to U+10FFFF that is no surrogate.
void append(std::string& out, char32_t code);

}  // namespace utf8_codec
