#pragma once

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

}  // namespace utf8_text
