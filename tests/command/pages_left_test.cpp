/*
 * Checks how the pages left over from an earlier, longer run are picked out and put into words.
 * pages_left::above selects, from numbered directory entries, those past the last page written
 * that belong to the naming in use; pages_left::words turns such a list into one message. A table
 * covers the wording alone, and the last test chains the two.
 */
#include "command/pages_left.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagination/page_names.hpp"
#include "support/readable_names.hpp"
#include "support/told.hpp"

namespace {

using name_lookup::numbered_entry;

// Keeps the order of the numbers given, so a row such as {7, 3, 5, 4, 6} hands words() an unsorted
// list and shows that it sorts by number itself.
std::vector<numbered_entry> default_pages(const std::vector<std::uint64_t>& numbers) {
  std::vector<numbered_entry> pages;
  for (const std::uint64_t n : numbers) pages.push_back({"PAGE" + std::to_string(n) + ".TXT", n});
  return pages;
}

struct words_case {
  const char* name;
  std::vector<numbered_entry> left;
  std::string told;
};

void PrintTo(const words_case& c, std::ostream* os) { *os << c.name; }

class pages_left_words : public testing::TestWithParam<words_case> {};

TEST_P(pages_left_words, name_them_in_order_of_their_numbers) {
  EXPECT_EQ(pages_left::words(GetParam().left), GetParam().told);
}

// Numbers two apart, so that no neighbours join into a range and each page needs a name of its
// own. scattered(3, 14) gives 3, 5, up to 29: ten are named, to PAGE21.TXT, and the other 4 are
// counted.
std::vector<std::uint64_t> scattered(std::uint64_t from, std::uint64_t count) {
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t k = 0; k < count; ++k) numbers.push_back(from + 2 * k);
  return numbers;
}

INSTANTIATE_TEST_SUITE_P(
    lines, pages_left_words,
    testing::Values(words_case{"none", {}, ""}, words_case{"one", default_pages({3}), told::page_left("PAGE3.TXT")},
                    words_case{"two_in_a_row", default_pages({4, 3}), told::pages_left("PAGE3.TXT and PAGE4.TXT")},
                    words_case{"a_range", default_pages({7, 3, 5, 4, 6}), told::pages_left("PAGE3.TXT to PAGE7.TXT")},
                    words_case{"gaps", default_pages({9, 3, 5}),
                               told::pages_left("PAGE3.TXT, PAGE5.TXT and PAGE9.TXT")},
                    words_case{"ranges_and_gaps", default_pages({3, 4, 5, 7, 9, 10, 11, 12}),
                               told::pages_left("PAGE3.TXT to PAGE5.TXT, PAGE7.TXT and PAGE9.TXT to PAGE12.TXT")},
                    words_case{"two_spellings_of_one_page",
                               {{"page3.txt", 3}, {"PAGE3.TXT", 3}, {"PAGE4.TXT", 4}},
                               told::pages_left("PAGE3.TXT, page3.txt and PAGE4.TXT")},
                    words_case{"quoted_as_messages_quote", {{"my page 3", 3}}, told::page_left("'my page 3'")},
                    words_case{"ten_names_at_most", default_pages(scattered(3, 14)),
                               told::pages_left("PAGE3.TXT, PAGE5.TXT, PAGE7.TXT, PAGE9.TXT, PAGE11.TXT, PAGE13.TXT, "
                                                "PAGE15.TXT, PAGE17.TXT, PAGE19.TXT, PAGE21.TXT and 4 more")}),
    readable_names{});

// The default naming is a typed name's: any spelling of PAGE9.TXT stands for page 9, and
// PAGE09.TXT for none. A name given stands for its pages alone, exactly as it is spelt.
TEST(pages_left_above, the_last_page_are_those_of_the_naming) {
  const std::vector<numbered_entry> entries = {{"PAGE2.TXT", 2},   {"PAGE3.TXT", 3},  {"page4.txt", 4},
                                               {"Page5.Txt", 5},   {"PAGE06.TXT", 6}, {"page007.txt", 7},
                                               {"page008.TXT", 8}, {"page009.txt", 9}};
  // PAGE2.TXT is left out because the last page itself is not above 2; 3, 4 and 5 then follow one
  // another and are told as a range, each end in its own spelling.
  EXPECT_EQ(pages_left::words(pages_left::above(entries, 2, {})), told::pages_left("PAGE3.TXT to Page5.Txt"));
  std::string why;
  // %03d pads to three digits, so page 7 is page007.txt and PAGE06.TXT is no page of this naming.
  const page_names::naming given = *page_names::from_format("page%03d.txt", why);
  // page008.TXT differs in the case of its ending, which leaves a gap between 7 and 9: two names,
  // not a range.
  EXPECT_EQ(pages_left::words(pages_left::above(entries, 2, given)), told::pages_left("page007.txt and page009.txt"));
  EXPECT_EQ(pages_left::words(pages_left::above(entries, 7, given)), told::page_left("page009.txt"));
}

}  // namespace
