#include "support/screen_text.hpp"

namespace screen_text {

std::string row(const terminal::screen& shown, int row_number, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(shown.at(row_number, column).code);
  return text;
}

std::string trimmed_row(const terminal::screen& shown, int row_number) {
  std::string text = row(shown, row_number);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string dump(const terminal::screen& shown) {
  std::string text;
  for (int r = 1; r <= terminal::rows; ++r) text += trimmed_row(shown, r) + '\n';
  return text;
}

}  // namespace screen_text
