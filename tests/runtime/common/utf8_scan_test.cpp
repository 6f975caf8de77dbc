#include "runtime/common/utf8_scan.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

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

// A run by each lead's value and the bytes after it: 32 bytes more for as long as every lead
// among them starts a common character with all its continuation bytes, one excess a lead.
struct run {
  std::size_t bytes = 0;
  std::size_t excess = 0;
};

bool continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

bool whole_common_character(const unsigned char* at) {
  if (at[0] < 0xC0) return true;
  if (!utf8_scan::common_character(at[0], at[1], at[2]) || !continuation(at[1])) return false;
  return at[0] < 0xE0 || continuation(at[2]);
}

run run_by_value(const unsigned char* bytes, std::size_t size) {
  run r;
  for (; r.bytes + utf8_scan::width_read <= size; r.bytes += 32) {
    std::size_t leads = 0;
    for (std::size_t at = r.bytes; at < r.bytes + 32; ++at) {
      if (!whole_common_character(bytes + at)) return r;
      leads += bytes[at] >= 0xC0 ? 1 : 0;
    }
    r.excess += leads;
  }
  return r;
}

// The widest way the machine has, and AVX2 where that is AVX-512.
void expect_run(const unsigned char* bytes, std::size_t size) {
  const run wanted = run_by_value(bytes, size);
  for (const auto way : {utf8_scan::common_run, utf8_scan::common_run_avx2}) {
    std::size_t excess = 0;
    EXPECT_EQ(way(reinterpret_cast<const char*>(bytes), size, excess), wanted.bytes);
    EXPECT_EQ(excess, wanted.excess);
  }
}

// Every lead with every continuation byte after it or the two bytes around them, and the bytes
// after that which its rows part at; each lead in every place of the 128 bytes that the run
// takes at a time with AVX-512 (64 with AVX2), the last two of each 32 among them. Then
// common characters of 2 and 3 bytes in texts of every size up to 300.
TEST(utf8_scan, runs_of_common_characters_end_at_the_first_32_bytes_with_another) {
  if (!utf8_scan::finds_common_runs()) GTEST_SKIP() << "this machine looks for no runs";
  const unsigned thirds[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x96, 0x97, 0x9A, 0x9B, 0xA9, 0xAA, 0xBF, 0xC0, 0xE3, 0xFF};
  constexpr std::size_t taken = 128;
  std::array<unsigned char, taken + utf8_scan::width_read> bytes{};
  bytes.fill('a');
  for (std::size_t k = 0; k + 2 < taken; k += 3) std::memcpy(&bytes[k], "\xE6\x97\xA5", 3);
  for (unsigned b0 = 0xC0; b0 <= 0xFF && !testing::Test::HasFailure(); ++b0) {
    for (unsigned b1 = 0x7F; b1 <= 0xC0; ++b1) {
      for (const unsigned b2 : thirds) {
        for (std::size_t place = 0; place < taken; ++place) {
          std::array<unsigned char, taken + utf8_scan::width_read> text = bytes;
          text[place] = static_cast<unsigned char>(b0);
          text[place + 1] = static_cast<unsigned char>(b1);
          text[place + 2] = static_cast<unsigned char>(b2);
          expect_run(text.data(), text.size());
        }
        if (testing::Test::HasFailure()) FAIL() << "bytes " << b0 << " " << b1 << " " << b2;
      }
    }
  }
  const std::string common = "éあ日ーжa";
  for (std::size_t size = 0; size <= 300; ++size) {
    std::string text;
    while (text.size() < size) text += common;
    text.resize(size);
    expect_run(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
}

// A byte from 0x80 in every place of 300, and ASCII alone of every size up to 300: each way
// stops at or before the first byte that is not ASCII, and less than its turn before it.
TEST(utf8_scan, ascii_runs_end_within_a_turn_of_the_first_byte_that_is_not_ascii) {
  if (!utf8_scan::finds_common_runs()) GTEST_SKIP() << "this machine looks for no runs";
  struct way {
    std::size_t (*run)(const char*, std::size_t);
    std::size_t turn;
  };
  const std::string ascii(300, 'a');
  for (const way w : {way{utf8_scan::ascii_run, 128}, way{utf8_scan::ascii_run_avx2, 64}}) {
    for (std::size_t place = 0; place <= ascii.size(); ++place) {
      for (const char other : {'\x80', '\xFF'}) {
        std::string text = ascii;
        if (place < text.size()) text[place] = other;
        const std::size_t got = w.run(text.data(), text.size());
        EXPECT_LE(got, place) << place;
        EXPECT_LT(place - std::min(got, place), w.turn) << place;
      }
      EXPECT_GT(w.run(ascii.data(), place) + w.turn, place) << "size " << place;
      EXPECT_LE(w.run(ascii.data(), place), place) << "size " << place;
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
