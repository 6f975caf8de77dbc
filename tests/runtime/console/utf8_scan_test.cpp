#include "runtime/console/utf8_scan.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using utf8_scan::byte_kinds;

// The kinds by each byte's value alone.
byte_kinds kinds_by_value(const std::array<unsigned char, utf8_scan::stretch>& bytes) {
  byte_kinds k;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const std::uint64_t bit = std::uint64_t{1} << at;
    const unsigned b = bytes[at];
    if (b >= 0xC0) k.lead |= bit;
    if (b >= 0xE0) k.lead3 |= bit;
    if (b >= 0xF0) k.lead4 |= bit;
    if (b >= 0x80 && b <= 0xBF) k.continuation |= bit;
  }
  return k;
}

void expect_kinds(const std::array<unsigned char, utf8_scan::stretch>& bytes) {
  const byte_kinds wanted = kinds_by_value(bytes);
  const char* text = reinterpret_cast<const char*>(bytes.data());
  for (const byte_kinds& got : {utf8_scan::kinds_of(text), utf8_scan::kinds_of_portable(text)}) {
    EXPECT_EQ(got.lead, wanted.lead);
    EXPECT_EQ(got.lead3, wanted.lead3);
    EXPECT_EQ(got.lead4, wanted.lead4);
    EXPECT_EQ(got.continuation, wanted.continuation);
  }
}

// Every byte value in every place among ASCII, and stretches of random bytes: the vector way
// and the plain one both find each byte's kind by its value.
TEST(utf8_scan, each_byte_is_of_its_kind_in_every_place) {
  for (unsigned value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < utf8_scan::stretch; ++at) {
      std::array<unsigned char, utf8_scan::stretch> bytes{};
      bytes.fill('a');
      bytes[at] = static_cast<unsigned char>(value);
      expect_kinds(bytes);
      if (testing::Test::HasFailure()) FAIL() << "byte " << value << " at " << at;
    }
  }
  std::mt19937 random(24);
  for (int n = 0; n < 10000 && !testing::Test::HasFailure(); ++n) {
    std::array<unsigned char, utf8_scan::stretch> bytes{};
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    expect_kinds(bytes);
  }
}

}  // namespace
