/*
 * Checks the mapping between the 256 codes of code page 437 and Unicode in both directions, and
 * the plain ASCII substitute for each code. A few glyphs are written out by hand, the printable
 * range is compared with iconv's own table, and loops over the codes then check the rules that
 * hold for the whole table. The tests share no state and can run in any order.
 */
#include "runtime/common/codepage.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

namespace {

struct known_glyph {
  std::uint8_t code;
  char32_t glyph;
};

TEST(codepage, known_glyphs) {
  const known_glyph cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0B, U'\u2642'}, {0x0C, U'\u2640'}, {0x0D, U'\u266A'},
      {0x1A, U'\u2192'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codepage::glyph(c.code), c.glyph) << "code " << int{c.code};
    // Typed, the glyph gives its code back (code 0 shows as a blank, which is code 32).
    if (c.code != 0x00) {
      EXPECT_EQ(codepage::code_of(c.glyph), c.code) << "code " << int{c.code};
    }
  }
}

// The C library's own table of the code page is an oracle the program's table does not share.
// Code 0x7F alone differs on purpose: the library gives the control character, the screen a house.
TEST(codepage, printable_codes_show_what_the_c_library_reads_them_as) {
  // The byte order is named in the encoding, so iconv writes no byte order mark and each character
  // fills exactly the four bytes provided.
  const iconv_t to_utf32 = iconv_open("UTF-32LE", "CP437");
  if (to_utf32 == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "the C library has no CP437 here";
  for (int code = 0x20; code <= 0xFF; ++code) {
    char byte = static_cast<char>(code);
    unsigned char utf32[4] = {};
    // iconv moves these pointers and lowers the counts as it converts, so they are set up anew for
    // each code.
    char* in = &byte;
    char* out = reinterpret_cast<char*>(utf32);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof utf32;
    ASSERT_NE(iconv(to_utf32, &in, &in_left, &out, &out_left), static_cast<std::size_t>(-1)) << "code " << code;
    // Puts the value together from the lowest byte up, whatever the byte order of the machine:
    // code 0xC4 arrives as 00 25 00 00 and gives U+2500.
    const char32_t expected =
        code == 0x7F ? U'\u2302' : static_cast<char32_t>(utf32[0] | utf32[1] << 8 | utf32[2] << 16 | utf32[3] << 24);
    EXPECT_EQ(codepage::glyph(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
  iconv_close(to_utf32);
}

TEST(codepage, no_glyph_is_a_control_character) {
  for (int code = 0; code < 256; ++code) {
    const char32_t g = codepage::glyph(static_cast<std::uint8_t>(code));
    EXPECT_GE(g, U' ') << "code " << code;
    // Shuts out 0x7F and the control characters from 0x80 to 0x9F. U+00A0 lies just past them and
    // is allowed, being the glyph of code 0xFF.
    EXPECT_FALSE(g >= 0x7F && g < 0xA0) << "code " << code;
  }
}

TEST(codepage, typed_glyph_gives_its_code) {
  // Passing for each code from 1 on also proves that no two of them share a glyph. Code 0 is left
  // out because its blank is typed as code 32.
  for (int code = 1; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(codepage::code_of(codepage::glyph(c)), c) << "code " << code;
  }
}

TEST(codepage, typed_ascii_stands_for_itself) {
  // A control character typed as such gives its own code, although the glyph shown for that code
  // is a different character; code_of thus accepts both.
  EXPECT_EQ(codepage::code_of(U'\t'), 9);
  EXPECT_EQ(codepage::code_of(U'\x03'), 3);
  EXPECT_EQ(codepage::code_of(U' '), 32);
  EXPECT_EQ(codepage::code_of(U'z'), 'z');
}

TEST(codepage, character_outside_the_code_page_gives_zero) {
  // U+0080 is here because its number looks like a code: code 0x80 stands for U+00C7, so the
  // number must not be passed through. Zero can mark failure because no glyph gives it back.
  for (char32_t typed : {U'\u20AC', U'\u00C3', U'\u0100', U'\U0001F600', U'\u0080'}) {
    EXPECT_EQ(codepage::code_of(typed), 0) << "U+" << std::hex << static_cast<std::uint32_t>(typed);
  }
}

TEST(codepage, stand_ins_are_printable_ascii) {
  for (int code = 0; code < 256; ++code) {
    const char s = codepage::ascii_stand_in(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(s >= ' ' && s <= '~') << "code " << code;
    // The codes that are printable ASCII already must stand for themselves; for the others only
    // the range is checked here.
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(s, static_cast<char>(code));
    }
  }
}

TEST(codepage, stand_ins_keep_the_shape) {
  const struct {
    std::uint8_t code;
    char stand_in;
  } cases[] = {{0x00, ' '}, {0xFF, ' '}, {0xC4, '-'}, {0xB3, '|'}, {0xDA, '+'},
               {0xDB, '#'}, {0x82, 'e'}, {0x1A, '>'}, {0x1B, '<'}};
  for (const auto& c : cases) {
    EXPECT_EQ(codepage::ascii_stand_in(c.code), c.stand_in) << "code " << int{c.code};
  }
}

}  // namespace
