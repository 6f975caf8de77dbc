#include "runtime/common/utf8_scan.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using utf8_scan::byte_kinds;

// A stretch and the two bytes after it, which a character starting at its end runs into.
using stretch_bytes = std::array<unsigned char, utf8_scan::stretch + 2>;

// The kinds by each byte's value alone, and common_character of each byte and the two after it.
byte_kinds kinds_by_value(const stretch_bytes& bytes) {
  byte_kinds k;
  for (std::size_t at = 0; at < utf8_scan::stretch; ++at) {
    const std::uint64_t bit = std::uint64_t{1} << at;
    const unsigned b = bytes[at];
    if (b >= 0xC0) k.lead |= bit;
    if (b >= 0xE0) k.lead3 |= bit;
    if (b >= 0xF0) k.lead4 |= bit;
    if (b >= 0x80 && b <= 0xBF) k.continuation |= bit;
    if (utf8_scan::common_character(bytes[at], bytes[at + 1], bytes[at + 2])) k.common |= bit;
  }
  return k;
}

void expect_kinds(const stretch_bytes& bytes) {
  const byte_kinds wanted = kinds_by_value(bytes);
  const char* text = reinterpret_cast<const char*>(bytes.data());
  byte_kinds by_16;
  utf8_scan::kinds_of_16(text, 1, &by_16);
  for (const byte_kinds& got : {utf8_scan::kinds_of(text), by_16, utf8_scan::kinds_of_portable(text)}) {
    EXPECT_EQ(got.lead, wanted.lead);
    EXPECT_EQ(got.lead3, wanted.lead3);
    EXPECT_EQ(got.lead4, wanted.lead4);
    EXPECT_EQ(got.continuation, wanted.continuation);
    EXPECT_EQ(got.common, wanted.common);
  }
}

// Every byte value in every place among ASCII, and stretches of random bytes: the vector ways,
// of the widest vectors the machine has and of 16 bytes, and the plain one all find each
// byte's kind by its value.
TEST(utf8_scan, each_byte_is_of_its_kind_in_every_place) {
  for (unsigned value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < utf8_scan::stretch; ++at) {
      stretch_bytes bytes{};
      bytes.fill('a');
      bytes[at] = static_cast<unsigned char>(value);
      expect_kinds(bytes);
      if (testing::Test::HasFailure()) FAIL() << "byte " << value << " at " << at;
    }
  }
  std::mt19937 random(24);
  for (int n = 0; n < 10000 && !testing::Test::HasFailure(); ++n) {
    stretch_bytes bytes{};
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    expect_kinds(bytes);
  }
}

// Every lead with every byte after it and every byte after that, in every place of a stretch
// mod 3, the last two places among them: common characters are found where they start.
TEST(utf8_scan, common_characters_are_found_by_all_three_bytes) {
  for (unsigned b0 = 0xC0; b0 <= 0xFF && !testing::Test::HasFailure(); ++b0) {
    for (unsigned b1 = 0; b1 <= 0xFF; ++b1) {
      for (unsigned first_b2 = 0; first_b2 <= 0xFF; first_b2 += 22) {
        stretch_bytes bytes{};
        for (std::size_t at = 0; at + 2 < bytes.size(); at += 3) {
          bytes[at] = static_cast<unsigned char>(b0);
          bytes[at + 1] = static_cast<unsigned char>(b1);
          bytes[at + 2] = static_cast<unsigned char>(first_b2 + at / 3);
        }
        expect_kinds(bytes);
        if (testing::Test::HasFailure()) FAIL() << "bytes " << b0 << " " << b1 << " from " << first_b2;
      }
    }
  }
}

// What the widths' check of the common characters takes for granted.
TEST(utf8_scan, a_lead_of_two_bytes_is_common_by_itself) {
  for (unsigned b0 = 0xC0; b0 <= 0xDF; ++b0) {
    const auto lead = static_cast<unsigned char>(b0);
    const bool common = utf8_scan::common_character(lead, 0x80, 0x80);
    for (unsigned b1 = 0; b1 <= 0xFF; ++b1)
      for (unsigned b2 = 0; b2 <= 0xFF; ++b2)
        ASSERT_EQ(utf8_scan::common_character(lead, static_cast<unsigned char>(b1), static_cast<unsigned char>(b2)),
                  common)
            << b0 << " " << b1 << " " << b2;
  }
}

}  // namespace
