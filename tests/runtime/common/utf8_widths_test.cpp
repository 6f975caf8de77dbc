#include "runtime/common/utf8_widths.hpp"

#include <gtest/gtest.h>
#include <locale.h>

#include <cwchar>
#include <string>
#include <vector>

#include "runtime/common/utf8_locale.hpp"
#include "runtime/common/utf8_text.hpp"

namespace {

std::string utf8_of(char32_t c) {
  std::string bytes;
  const auto byte = [&](char32_t b) { bytes += static_cast<char>(b); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
  return bytes;
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// What wcwidth says in C.UTF-8, as the program counts it: every ASCII code, and every
// character wcwidth refuses, one column.
std::vector<int> widths_in_c_utf8() {
  const locale_t c_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (c_utf8 == locale_t{}) return {};
  const locale_t was = uselocale(c_utf8);
  std::vector<int> widths(0x110000);
  for (char32_t c = 0; c < widths.size(); ++c) {
    const int w = ::wcwidth(static_cast<wchar_t>(c));
    widths[c] = c < 0x80 || w < 0 ? 1 : w;
  }
  uselocale(was);
  freelocale(c_utf8);
  return widths;
}

// Each character alone, and twice after é and ASCII so that the first copy runs over the end of
// the first 64 bytes: the line's first 64 bytes are counted where they stand, the rest in a
// copy. (A line's ASCII start is counted before, eight bytes at a time: é makes it empty.)
TEST(utf8_widths, every_character_has_the_columns_wcwidth_gives_it) {
  const std::vector<int> wanted = widths_in_c_utf8();
  if (wanted.empty()) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
  ASSERT_TRUE(utf8_widths::load());
  std::vector<std::string> wrong;
  std::string line;
  for (char32_t c = 0; c < wanted.size() && wrong.size() < 10; ++c) {
    const int got = utf8_text::columns_of(c);
    if (got != wanted[c]) wrong.push_back("columns_of(" + std::to_string(c) + ") " + std::to_string(got));
    if (is_surrogate(c)) continue;
    const std::string bytes = utf8_of(c);
    if (const int alone = utf8_text::columns(bytes); alone != wanted[c])
      wrong.push_back("alone " + std::to_string(c) + ": " + std::to_string(alone));
    line.assign("\u00E9").append(63 - bytes.size(), 'a').append(bytes).append(bytes);
    const int twice = utf8_text::columns(line) - static_cast<int>(64 - bytes.size());
    if (twice != 2 * wanted[c]) wrong.push_back("twice " + std::to_string(c) + ": " + std::to_string(twice));
  }
  EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong) << " (U+ in decimal; wcwidth says otherwise)";
}

// The C library's widths are those the scan takes the common characters to have, so that they
// are counted without a look-up; where they are not (below), each is looked up.
TEST(utf8_widths, common_characters_take_one_byte_more_than_their_columns_in_c_utf8) {
  if (widths_in_c_utf8().empty()) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
  const std::vector<std::string> kept = utf8_locale::names;
  utf8_locale::names = {"C.UTF-8"};
  ASSERT_TRUE(utf8_widths::load());
  EXPECT_NE(utf8_widths::sequences().common, 0u);
  utf8_locale::names = kept;
  utf8_widths::load();
}

TEST(utf8_widths, without_a_utf8_locale_every_character_takes_one_column) {
  const std::vector<std::string> kept = utf8_locale::names;
  utf8_locale::names = {"xx_NOWHERE.UTF-8", "C"};  // C loads, but is no UTF-8 locale
  EXPECT_FALSE(utf8_widths::load());
  EXPECT_EQ(utf8_widths::sequences().common, 0u);
  EXPECT_EQ(utf8_text::columns("日本語"), 3);
  EXPECT_EQ(utf8_text::columns("caf\u00E9 \u3042\u30A2\uAC00\uB098\u0416"), 10);
  EXPECT_EQ(utf8_text::columns("e\xCC\x81"), 2);
  EXPECT_EQ(utf8_text::columns_of(U'日'), 1);
  EXPECT_EQ(utf8_text::columns_of(U'\U0001F600'), 1);
  // Loading another locale makes the table again, from it, when it is next wanted.
  utf8_locale::names = kept;
  EXPECT_TRUE(utf8_widths::load());
  EXPECT_EQ(utf8_text::columns("日本語"), 6);
  EXPECT_EQ(utf8_text::columns_of(U'\U0001F600'), 2);
}

}  // namespace
