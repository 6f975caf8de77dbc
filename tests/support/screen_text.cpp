/*
 * Turns cells of a screen into strings to compare. The byte form starts in row, on which
 * trimmed_row and then dump build; shown reads the cells itself to give Unicode.
 */
#include "support/screen_text.hpp"

#include "runtime/common/codepage.hpp"

namespace screen_text {

std::string row(const terminal::screen& shown, int row_number, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(shown.at(row_number, column).code);
  return text;
}

std::u32string shown(const terminal::screen& screen, int row_number, int first, int last) {
  std::u32string text;
  for (int column = first; column <= last; ++column) {
    const terminal::cell& c = screen.at(row_number, column);
    if (c.shows == terminal::part::right_half) continue;
    // A character of 0 means the cell has only its code, so the code page supplies the glyph.
    text += c.character != 0 ? c.character : codepage::glyph(c.code);
    if (c.mark != 0) text += c.mark;
  }
  return text;
}

std::string trimmed_row(const terminal::screen& shown, int row_number) {
  std::string text = row(shown, row_number);
  // In an all-blank row the search gives npos; npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string dump(const terminal::screen& shown) {
  std::string text;
  for (int r = 1; r <= terminal::rows; ++r) text += trimmed_row(shown, r) + '\n';
  return text;
}

}  // namespace screen_text
