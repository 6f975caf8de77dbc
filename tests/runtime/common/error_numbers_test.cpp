#include "runtime/common/error_numbers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using row = std::pair<int, std::string>;

// The text of roff source without the escapes the list uses: "\&" is nothing, "\-" a hyphen.
// Any other escape is kept as it stands, so that the row shows it and differs.
std::string unescaped(std::string_view roff) {
  std::string text;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '&' || roff[i + 1] == '-')) {
      if (roff[++i] == '-') text += '-';
      continue;
    }
    text += roff[i];
  }
  return text;
}

// The arguments of a request such as ".BR ?\& ;", each blank-separated or in double quotes.
std::vector<std::string> arguments(std::string_view request) {
  std::vector<std::string> found;
  std::size_t at = request.find(' ');
  while (at != std::string_view::npos && (at = request.find_first_not_of(' ', at)) != std::string_view::npos) {
    const bool quoted = request[at] == '"';
    const std::size_t start = at + (quoted ? 1 : 0);
    const std::size_t end = request.find(quoted ? '"' : ' ', start);
    found.emplace_back(request.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    at = end == std::string_view::npos ? end : end + 1;
  }
  return found;
}

// One source line of an entry's words as the program's text: what the page sets in bold
// (.B, and alternately .BR and .RB) the program quotes in backquotes.
std::string words_of(const std::string& line) {
  if (!line.starts_with('.')) return unescaped(line);
  const std::string macro = line.substr(0, line.find(' '));
  const std::vector<std::string> parts = arguments(line);
  if (macro == ".B") {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + unescaped(part);
    return "`" + joined + "`";
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool bold = (i % 2 == 0) == (macro == ".BR");
    text += bold ? "`" + unescaped(parts[i]) + "`" : unescaped(parts[i]);
  }
  return text;
}

bool is_words(const std::string& line) {
  return !line.starts_with('.') || line.starts_with(".B ") || line.starts_with(".BR ") || line.starts_with(".RB ");
}

// The manual page's list of error numbers: after the comment that names error_numbers.hpp,
// each entry is ".TP", ".B 61", then its words over as many lines as they take, up to the first
// line that is neither (".PP"). A number that does not read as one is 0.
std::vector<row> manual_page_list() {
  std::ifstream page(SHEAFWORK_MANUAL_PAGE);
  std::string line;
  while (std::getline(page, line) &&
         !(line.starts_with(".\\\"") && line.find("error_numbers.hpp") != std::string::npos)) {
  }
  std::vector<row> rows;
  bool number_next = false;
  while (std::getline(page, line)) {
    if (line.starts_with(".\\\"")) continue;
    if (line.starts_with(".TP")) {
      rows.emplace_back(0, "");
      number_next = true;
    } else if (rows.empty() || !is_words(line)) {
      break;
    } else if (number_next) {
      const std::string number = unescaped(line.substr(line.find(' ') + 1));
      std::from_chars(number.data(), number.data() + number.size(), rows.back().first);
      number_next = false;
    } else {
      rows.back().second += (rows.back().second.empty() ? "" : " ") + words_of(line);
    }
  }
  return rows;
}

TEST(error_numbers, manual_page_list_gives_the_same_numbers_with_the_same_words) {
  std::vector<row> listed;
  for (const error_numbers::meaning& m : error_numbers::meanings)
    listed.emplace_back(m.error_number, std::string(m.words));
  const std::vector<row> list = manual_page_list();
  ASSERT_FALSE(list.empty()) << "no list of error numbers after a comment naming error_numbers.hpp in "
                             << SHEAFWORK_MANUAL_PAGE;
  for (std::size_t i = 0; i < std::max(list.size(), listed.size()); ++i)
    EXPECT_EQ(i < list.size() ? list[i] : row{}, i < listed.size() ? listed[i] : row{}) << "row " << i + 1;
}

}  // namespace
