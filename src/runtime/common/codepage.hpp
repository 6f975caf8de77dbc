#pragma once

#include <cstdint>

// The screen's 256 character codes and the glyphs that show them: the classic PC code page,
// with a glyph for every control code too, so that no code ever acts on the terminal.
namespace codepage {

// The Unicode character that shows the code.
char32_t glyph(std::uint8_t code);

// The code a typed Unicode character stands for, or 0 when the code page has none.
std::uint8_t code_of(char32_t typed);

// A printable ASCII character standing in for the code, for terminals without Unicode.
char ascii_stand_in(std::uint8_t code);

}  // namespace codepage
