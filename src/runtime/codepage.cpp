/*
 * Maps codes and characters one to one: code 65 is U+0041, and anything from 256 up gives 0.
 */
#include "runtime/codepage.hpp"

namespace codepage {
char32_t glyph(std::uint8_t code) { return code; }
std::uint8_t code_of(char32_t typed) { return typed < 256 ? static_cast<std::uint8_t>(typed) : 0; }
char ascii_stand_in(std::uint8_t code) { return code >= 32 && code < 127 ? static_cast<char>(code) : '?'; }
}  // namespace codepage
