/*
 * Checks how a typed answer becomes a 16-bit integer. The longest numeric beginning of the text is
 * read, in decimal or after & in another base, and the rest is ignored; a text without one gives
 * 0. Decimal values are rounded before the range is checked, and one out of range fails with an
 * overflow that carries the position given by the caller.
 */
#include "dialogue/integer_value.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/common/error_numbers.hpp"
#include "support/case_names.hpp"
#include "support/failure_check.hpp"
#include "support/readable_names.hpp"

namespace {

struct answer_case {
  std::string answer;
  int value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// answer_case.
void PrintTo(const answer_case& c, std::ostream* out) { *out << case_names::spelled(c.answer) << " gives " << c.value; }

class integer_value_of : public testing::TestWithParam<answer_case> {};

TEST_P(integer_value_of, answer) {
  EXPECT_EQ(integer_value::of(GetParam().answer, errors::position::lines_per_page_answer), GetParam().value)
      << "answer '" << GetParam().answer << "'";
}

// Leading white space is skipped, but a space after the sign or between digits ends the number: -
// 5 gives 0 and 7 5 gives 7. Leading zeros do not count towards the size.
INSTANTIATE_TEST_SUITE_P(decimal, integer_value_of,
                         testing::Values(answer_case{"75", 75}, answer_case{"-4", -4}, answer_case{"+12", 12},
                                         answer_case{"  \t\n 30", 30}, answer_case{"7 5", 7}, answer_case{"75abc", 75},
                                         answer_case{"1,000", 1}, answer_case{"--5", 0}, answer_case{"abc", 0},
                                         answer_case{"", 0}, answer_case{"-", 0}, answer_case{".", 0},
                                         answer_case{"- 5", 0}, answer_case{"1.2.3", 1},
                                         answer_case{"000000000000000000000042", 42}, answer_case{"32767", 32767},
                                         answer_case{"-32768", -32768}),
                         readable_names{});

// A half goes to the even neighbour: 74.5 gives 74 and 75.5 gives 76. So -32768.5 becomes -32768
// and still fits.
INSTANTIATE_TEST_SUITE_P(rounding_half_to_even, integer_value_of,
                         testing::Values(answer_case{"0.4", 0}, answer_case{"0.6", 1}, answer_case{"74.5", 74},
                                         answer_case{"75.5", 76}, answer_case{"24.5", 24}, answer_case{"24.6", 25},
                                         answer_case{"-2.5", -2}, answer_case{"-0.5", 0}, answer_case{".5", 0},
                                         answer_case{"1.5", 2}, answer_case{"32767.4", 32767},
                                         answer_case{"-32768.5", -32768}),
                         readable_names{});

// D works like E, and rounding comes after scaling: 15e-1 is 1.5 and gives 2. An exponent without
// digits is dropped, so 1e+ gives 1.
INSTANTIATE_TEST_SUITE_P(exponent, integer_value_of,
                         testing::Values(answer_case{"1e2", 100}, answer_case{"1E2", 100}, answer_case{"7.5d1", 75},
                                         answer_case{"75D0", 75}, answer_case{"2e+1", 20}, answer_case{"5e-1", 0},
                                         answer_case{"15e-1", 2}, answer_case{"1e", 1}, answer_case{"1e+", 1},
                                         answer_case{"1e-99999", 0}, answer_case{"3e1x", 30}, answer_case{"e5", 0}),
                         readable_names{});

// Here the digits are a 16-bit pattern, so &HFFFF is -1 and &H8000 is -32768. A value needing more
// than 16 bits gives 0 and no overflow. &O, &Q and a bare & all mean octal: 17 is 8 + 7 = 15.
// Reading stops at the first digit foreign to the base, so &b12 gives 1.
INSTANTIATE_TEST_SUITE_P(other_bases, integer_value_of,
                         testing::Values(answer_case{"&H4B", 75}, answer_case{"&h4b", 75}, answer_case{"&HFFFF", -1},
                                         answer_case{"&H8000", -32768}, answer_case{"&H10000", 0},
                                         answer_case{"&H0000000000FF", 255}, answer_case{"&O17", 15},
                                         answer_case{"&q17", 15}, answer_case{"&17", 15}, answer_case{"&B1001011", 75},
                                         answer_case{"&b12", 1}, answer_case{"&8", 0}, answer_case{"&", 0},
                                         answer_case{"&H", 0}, answer_case{"&HG", 0}, answer_case{" &H4B", 75},
                                         answer_case{"&O177777", -1}, answer_case{"&O200000", 0},
                                         answer_case{"&H4B 1", 75}),
                         readable_names{});

TEST(integer_value, outside_sixteen_bits_is_overflow_at_the_given_place) {
  // 32767.5 rounds to 32768 and so overflows, while 32767.4 above does not.
  for (const std::string answer : {"40000", "1e9", "32768", "-32769", "32767.5", "1e99999", "-1D5"}) {
    EXPECT_TRUE(fails_with([&] { integer_value::of(answer, errors::position::max_line_chars_answer); },
                           error_numbers::overflow, errors::position::max_line_chars_answer))
        << "answer '" << answer << "'";
  }
}

}  // namespace
