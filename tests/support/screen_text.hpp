#pragma once

#include <string>

#include "runtime/console/terminal.hpp"

// Reading the cell model in tests.
namespace screen_text {

// The characters of the row's columns first..last, 1-based and inclusive.
std::string row(const terminal::screen& shown, int row, int first = 1, int last = terminal::columns);

// What the row's columns first..last show, as Unicode: a code as its glyph, a character of
// UTF-8 text as itself, then its mark; the right half of a wide character adds nothing.
std::u32string shown(const terminal::screen& shown, int row, int first = 1, int last = terminal::columns);

// The row without its trailing blanks.
std::string trimmed_row(const terminal::screen& shown, int row);

// All 25 rows, trailing blanks dropped, each followed by a line feed: a screen dump to compare
// with an expected screen.
std::string dump(const terminal::screen& shown);

}  // namespace screen_text
