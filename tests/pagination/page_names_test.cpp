/*
 * Feeds format strings for page file names to from_format and checks both outcomes: an accepted
 * format gives a naming, which name_of turns into the names of three pages, and a refused one
 * gives no naming but the exact text of a reason. The cases sit in one table, where an empty list
 * of pages marks a format that must be refused. A separate test covers a naming built without a
 * format, whose chosen flag stays false.
 */
#include "pagination/page_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/readable_names.hpp"

namespace {

struct format_case {
  const char* name;
  std::string format;
  // The names of pages 1, 10 and 40000; or, for a FORMAT refused, empty.
  std::vector<std::string> pages;
  // Compared in full with what from_format leaves in its reason argument. It is empty for an
  // accepted format, so success must leave no text behind.
  std::string reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails,
// instead of a dump of the struct's bytes.
void PrintTo(const format_case& c, std::ostream* os) { *os << c.name; }

class page_name_format : public testing::TestWithParam<format_case> {};

TEST_P(page_name_format, gives_the_names_or_the_reason) {
  const format_case& c = GetParam();
  std::string reason;
  const std::optional<page_names::naming> naming = page_names::from_format(c.format, reason);
  EXPECT_EQ(reason, c.reason);
  // An ASSERT, because a naming that is missing from a case with pages must end the test here; the
  // return below is then taken by refused formats alone.
  ASSERT_EQ(naming.has_value(), !c.pages.empty());
  if (!naming) return;
  EXPECT_TRUE(naming->chosen);
  const std::vector<std::string> pages = {page_names::name_of(*naming, 1), page_names::name_of(*naming, 10),
                                          page_names::name_of(*naming, 40000)};
  EXPECT_EQ(pages, c.pages);
}

// One byte short of the limit, so a single digit fills it. With "%d" added, page 1 fits exactly
// and the format is accepted, though pages 10 and 40000 get names one and four bytes longer. With
// "x%d" added, even page 1 is a byte too long, and the format is refused.
const std::string longest_text(page_names::longest_name - 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    formats, page_name_format,
    testing::Values(
        format_case{"plain", "page%d.txt", {"page1.txt", "page10.txt", "page40000.txt"}, ""},
        format_case{"zeros", "page%03d.txt", {"page001.txt", "page010.txt", "page40000.txt"}, ""},
        format_case{"zero_flag_alone", "p%0d", {"p1", "p10", "p40000"}, ""},
        format_case{"number_alone", "%d", {"1", "10", "40000"}, ""},
        format_case{"percent_signs", "%%%d%%.txt", {"%1%.txt", "%10%.txt", "%40000%.txt"}, ""},
        format_case{"blanks_and_dots_as_they_are", ". %d .", {". 1 .", ". 10 .", ". 40000 ."}, ""},
        format_case{"a_device_name_is_a_name", "NULL:%d", {"NULL:1", "NULL:10", "NULL:40000"}, ""},
        format_case{
            "longest", longest_text + "%d", {longest_text + "1", longest_text + "10", longest_text + "40000"}, ""},
        format_case{"empty", "", {}, "empty; it needs a %d for the page number"},
        format_case{"no_number", "page.txt", {}, "no %d for the page number"},
        format_case{"percent_signs_only", "a%%b", {}, "no %d for the page number"},
        format_case{"two_numbers", "p%d-%03d", {}, "more than one %d"},
        format_case{"another_conversion", "p%s", {}, "'%s' is not %d, %0Nd or %%"},
        format_case{"another_after_the_number", "p%d%x", {}, "'%x' is not %d, %0Nd or %%"},
        format_case{"a_length_modifier", "p%ld", {}, "'%ld' is not %d, %0Nd or %%"},
        format_case{"a_precision", "p%.3d", {}, "'%.3d' is not %d, %0Nd or %%"},
        format_case{"a_flag", "p%-3d", {}, "'%-3d' is not %d, %0Nd or %%"},
        format_case{"a_width_without_zeros", "p%3d", {}, "a width needs the 0 flag: %03d"},
        format_case{"a_width_without_zeros_past_any_name", "p%9999d", {}, "a width needs the 0 flag: %09999d"},
        format_case{"a_lone_percent_at_the_end", "p%d%", {}, "a '%' at the end; %% stands for a percent sign"},
        format_case{"a_slash", "pages/%d", {}, "a '/', which no page name may hold: -d names the directory"},
        format_case{"a_star", "p*%d", {}, "a '*', which no page name may hold"},
        format_case{"a_question_mark", "p%d?", {}, "a '?', which no page name may hold"},
        format_case{"too_long", longest_text + "x%d", {}, "longer than 255 bytes, the longest name a file may have"},
        format_case{"too_wide", "p%0255d", {}, "longer than 255 bytes, the longest name a file may have"},
        format_case{"width_past_any_number",
                    "p%099999999999999999999d",
                    {},
                    "longer than 255 bytes, the longest name a file may have"}),
    readable_names{});

TEST(page_name_default, is_page_and_the_number_in_capitals_named_as_typed) {
  const page_names::naming plain;
  EXPECT_FALSE(plain.chosen);
  EXPECT_EQ(page_names::name_of(plain, 1), "PAGE1.TXT");
  // 32768 is one more than a signed 16-bit number holds, and the name must still show it whole and
  // without a sign.
  EXPECT_EQ(page_names::name_of(plain, 32768), "PAGE32768.TXT");
}

}  // namespace
