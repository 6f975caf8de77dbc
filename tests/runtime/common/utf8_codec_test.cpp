/*
 * Checks UTF-8 decoding and encoding at the limits of what is valid. Characters at the edges are
 * written, compared with their known bytes and read back. Malformed sequences must each yield one
 * invalid character of a single byte, so that a caller stepping by the byte count can go on from
 * the next one.
 */
#include "runtime/common/utf8_codec.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/readable_names.hpp"

namespace {

TEST(utf8_codec, decodes_a_valid_sequence_whole_and_an_invalid_byte_alone) {
  // A whole three-byte character, then its first two bytes again, so decoding at 3 meets a lead
  // whose last byte is missing.
  const std::string text = "\xE6\x97\xA5\xE6\x97";
  const utf8_codec::character day = utf8_codec::decode(text, 0);
  EXPECT_EQ(day.code, U'日');
  EXPECT_EQ(day.bytes, 3u);
  EXPECT_TRUE(day.valid);
  const utf8_codec::character cut = utf8_codec::decode(text, 3);
  EXPECT_EQ(cut.code, 0xE6u);
  EXPECT_EQ(cut.bytes, 1u);
  EXPECT_FALSE(cut.valid);
}

// The first and last character of each length, and those on either side of a range that a
// lead's second byte rules out.
struct edge_case {
  const char* name;
  char32_t code;
  std::string bytes;
};

void PrintTo(const edge_case& c, std::ostream* os) { *os << c.name; }

// The zero character is built with a count, since a string made from the literal "\0" would be
// empty.
const edge_case edges[] = {
    {"nul", 0x00, std::string(1, '\0')},
    {"last_of_one_byte", 0x7F, "\x7F"},
    {"first_of_two_bytes", 0x80, "\xC2\x80"},
    {"last_of_two_bytes", 0x7FF, "\xDF\xBF"},
    {"first_of_three_bytes", 0x800, "\xE0\xA0\x80"},
    {"before_the_surrogates", 0xD7FF, "\xED\x9F\xBF"},
    {"after_the_surrogates", 0xE000, "\xEE\x80\x80"},
    {"last_of_three_bytes", 0xFFFF, "\xEF\xBF\xBF"},
    {"first_of_four_bytes", 0x10000, "\xF0\x90\x80\x80"},
    {"last_of_four_bytes", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

class edge_character : public testing::TestWithParam<edge_case> {};

TEST_P(edge_character, is_written_as_its_sequence_and_read_back) {
  std::string written;
  utf8_codec::append(written, GetParam().code);
  EXPECT_EQ(written, GetParam().bytes);
  const utf8_codec::character read = utf8_codec::decode(GetParam().bytes, 0);
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.code, GetParam().code);
  EXPECT_EQ(read.bytes, GetParam().bytes.size());
}

INSTANTIATE_TEST_SUITE_P(utf8_codec, edge_character, testing::ValuesIn(edges), readable_names{});

struct invalid_case {
  const char* name;
  std::string bytes;
};

void PrintTo(const invalid_case& c, std::ostream* os) { *os << c.name; }

// Several entries lie one step outside a valid edge: E0 takes a second byte from A0, so E0 9F is
// overlong, and F4 takes one up to 8F, so F4 90 is past the last character.
const invalid_case invalid[] = {
    {"continuation_alone", "\x80"},           {"overlong_two_bytes", "\xC1\xBF"},
    {"overlong_three_bytes", "\xE0\x9F\xBF"}, {"first_surrogate", "\xED\xA0\x80"},
    {"last_surrogate", "\xED\xBF\xBF"},       {"overlong_four_bytes", "\xF0\x8F\xBF\xBF"},
    {"past_U_10FFFF", "\xF4\x90\x80\x80"},    {"lead_of_no_sequence", "\xF5\x80\x80\x80"},
    {"cut_short_by_the_end", "\xE6\x97"},     {"cut_short_by_ascii", "\xE6\x97\x41"},
};

class invalid_sequence : public testing::TestWithParam<invalid_case> {};

TEST_P(invalid_sequence, is_its_first_byte_alone) {
  const utf8_codec::character read = utf8_codec::decode(GetParam().bytes, 0);
  EXPECT_FALSE(read.valid);
  // The cast keeps 0x80 as 0x80; a signed char would widen to 0xFFFFFF80 and not match.
  EXPECT_EQ(read.code, static_cast<unsigned char>(GetParam().bytes[0]));
  EXPECT_EQ(read.bytes, 1u);
}

INSTANTIATE_TEST_SUITE_P(utf8_codec, invalid_sequence, testing::ValuesIn(invalid), readable_names{});

}  // namespace
