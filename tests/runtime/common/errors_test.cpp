/*
 * Checks that the manual page and the header agree on the numbered places of a failure, reading
 * both as plain text. One reader collects the numbers from the enum's definition, the other
 * collects the page's groups with their ranges. The test then holds each listed place against its
 * group's range and compares the two sets as wholes, so a number missing on either side fails.
 */
#include "runtime/common/errors.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

std::ifstream opened(const char* path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return in;
}

// The numbers of `position`, from its definition: each "name = N," between its braces.
std::set<int> positions_defined() {
  std::ifstream header = opened(SHEAFWORK_ERRORS_HEADER);
  const std::regex place(R"(^\s+[a-z_0-9]+ = ([0-9]+),)");
  std::set<int> numbers;
  bool inside = false;
  for (std::string line; std::getline(header, line);) {
    if (line.starts_with("enum class position")) inside = true;
    if (inside && line.starts_with("};")) break;
    std::smatch m;
    // The comma after the number is part of the pattern, so an enumerator written without one is
    // not collected.
    if (inside && std::regex_search(line, m, place)) numbers.insert(std::stoi(m[1]));
  }
  return numbers;
}

// The manual page's places, by the first number of their group's range: each group is ".TP",
// ".B FIRST\(enLAST", then words in which each place stands as its number and a word.
struct group {
  int last = 0;
  std::set<int> places;
};

std::map<int, group> groups_in_manual_page() {
  std::ifstream page = opened(SHEAFWORK_MANUAL_PAGE);
  const std::regex range(R"(^\.B ([0-9]+)\\\(en([0-9]+)$)");
  const std::regex place(R"((^|: |, )([0-9]+) [a-z])");
  std::map<int, group> groups;
  bool inside = false;
  group* current = nullptr;
  for (std::string line; std::getline(page, line);) {
    if (line == "The places, by group:") inside = true;
    if (!inside) continue;
    if (line == ".PP") break;
    std::smatch m;
    // A map's nodes do not move when others are added, so the pointer stays good until the next
    // range line replaces it.
    if (std::regex_match(line, m, range)) current = &(groups[std::stoi(m[1])] = group{std::stoi(m[2]), {}});
    if (current == nullptr || line.starts_with('.')) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), place), end; it != end; ++it)
      current->places.insert(std::stoi((*it)[2]));
  }
  return groups;
}

TEST(failure_places, manual_page_lists_every_place_in_its_group_and_no_other) {
  const std::map<int, group> groups = groups_in_manual_page();
  ASSERT_FALSE(groups.empty());
  std::set<int> listed;
  int after_last_group = 0;
  for (const auto& [first, g] : groups) {
    // A group 10 to 19 leaves 20 here, so the next may begin at 20 or later; gaps between groups
    // are allowed.
    EXPECT_GE(first, after_last_group) << "the group from " << first << " overlaps the one before it";
    after_last_group = g.last + 1;
    for (const int place : g.places) {
      EXPECT_TRUE(place >= first && place <= g.last) << place << " stands in the group " << first << "-" << g.last;
      listed.insert(place);
    }
  }
  EXPECT_EQ(listed, positions_defined());
}

}  // namespace
