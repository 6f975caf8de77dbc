/*
 * Holds the README's table of error numbers to errors::meanings, so that number, words and order
 * must agree. readme_table turns the Markdown rows into pairs, and the test compares them with the
 * program's list index by index.
 */
#include "runtime/error_numbers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using row = std::pair<int, std::string>;

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows of the README's table of error numbers, "| 61 | the disk is full ... |".
std::vector<row> readme_table() {
  std::ifstream readme(SHEAFWORK_README);
  std::vector<row> rows;
  std::string line;
  while (std::getline(readme, line) && line != "| Error | Meaning |") {
  }
  std::getline(readme, line);  // the rule under the heading
  while (std::getline(readme, line) && line.starts_with("| ")) {
    const auto bar = line.find(" | ", 2);
    if (bar == std::string::npos || !line.ends_with(" |")) {
      // A row that cannot be split is kept whole under number 0, so it shows in the comparison
      // instead of vanishing.
      rows.emplace_back(0, line);
      continue;
    }
    // For "| 61 | the disk is full |" bar is 4: two characters from 2 give 61, and 25 - 4 - 5 = 16
    // from 7 give the words.
    rows.emplace_back(std::stoi(line.substr(2, bar - 2)), trimmed(line.substr(bar + 3, line.size() - bar - 5)));
  }
  return rows;
}

TEST(error_numbers, readme_table_gives_the_same_numbers_with_the_same_words) {
  std::vector<row> listed;
  for (const errors::meaning& m : errors::meanings) listed.emplace_back(m.error_number, std::string(m.words));
  const std::vector<row> table = readme_table();
  ASSERT_FALSE(table.empty()) << "no \"| Error | Meaning |\" table in " << SHEAFWORK_README;
  // Runs to the longer list's end; an absent row counts as 0 with no words, so extra rows on
  // either side fail.
  for (std::size_t i = 0; i < std::max(table.size(), listed.size()); ++i)
    EXPECT_EQ(i < table.size() ? table[i] : row{}, i < listed.size() ? listed[i] : row{}) << "row " << i + 1;
}

}  // namespace
