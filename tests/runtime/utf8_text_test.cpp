/*
 * Checks how many terminal columns a text takes and how one character is decoded from its bytes.
 * The table feeds one parameterised test, named case by case through PrintTo; a separate test
 * decodes at two offsets of one string.
 */
#include "runtime/utf8_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/readable_names.hpp"

namespace {

struct line_case {
  const char* name;
  std::string bytes;
  int columns;
};

void PrintTo(const line_case& c, std::ostream* os) { *os << c.name; }

std::string times(int n, const std::string& text) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

// Widths are in columns, not bytes: 日 takes two, so "a日b" gives 1 + 2 + 1 = 4, while a combining
// accent adds none. Each byte of an invalid sequence counts one, so the surrogate gives 3. "a\x80"
// "b" is split because b is a hex digit and would join the escape.
const line_case lines[] = {
    {"empty", "", 0},
    {"ascii", "plain text, 1-2-3", 17},
    {"latin_accents", "Über café, naïve", 16},
    {"accent_after_a_full_word_of_ascii", "abcdefghijklmnopé", 17},
    {"greek", "αβγ Ωμέγα", 9},
    {"cyrillic", "Привет, мир", 11},
    {"cjk", "日本語のテキスト", 16},
    {"cjk_between_ascii", "a日b", 4},
    {"combining_accent", "e\xCC\x81t\xCC\x81", 2},
    {"emoji", "\xF0\x9F\x98\x80!", 3},
    {"lone_continuation_byte", "a\x80" "b", 3},
    {"truncated_sequence", "\xE2\x82", 2},
    {"truncated_sequence_before_ascii", "\xE2\x82x", 3},
    {"overlong_form", "\xC0\xAF", 2},
    {"surrogate", "\xED\xA0\x80", 3},
    {"past_the_last_character", "\xF4\x90\x80\x80", 4},
    {"control_codes", "\t\x01\x1A", 3},
    {"c1_control_code", "\xC2\x85", 1},
    {"seventy_x_and_seventy_e_acute", std::string(70, 'x') + times(70, "é"), 140},
};

class counted_line : public testing::TestWithParam<line_case> {};

TEST_P(counted_line, has_the_columns_a_terminal_gives_it) {
  EXPECT_EQ(utf8_text::columns(GetParam().bytes), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(utf8_text, counted_line, testing::ValuesIn(lines), readable_names{});

TEST(utf8_text, decodes_a_valid_sequence_whole_and_an_invalid_byte_alone) {
  // Offset 3 starts a second 日 whose last byte is missing, so only 0xE6 is taken.
  const std::string text = "\xE6\x97\xA5\xE6\x97";
  const utf8_text::character day = utf8_text::decode(text, 0);
  EXPECT_EQ(day.code, U'日');
  EXPECT_EQ(day.bytes, 3u);
  EXPECT_TRUE(day.valid);
  const utf8_text::character cut = utf8_text::decode(text, 3);
  EXPECT_EQ(cut.code, 0xE6u);
  EXPECT_EQ(cut.bytes, 1u);
  EXPECT_FALSE(cut.valid);
}

}  // namespace
