#include "runtime/console/utf8_scan.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace utf8_scan {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080u;

// Eight bytes as one number, byte k in bits 8k to 8k+7, on a machine of either byte order.
std::uint64_t word_at(const char* bytes) {
  std::uint64_t word = 0;
  for (std::size_t k = 0; k < 8; ++k) word |= std::uint64_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
  return word;
}

// The top bit of each of the eight bytes of `flags` (and nothing else), gathered into bits 0-7.
// The product puts each byte's bit in a place of its own, byte k's in bit 56 + k.
std::uint64_t gathered(std::uint64_t flags) { return (flags * 0x0002040810204081u) >> 56; }

#if defined(__SSE2__)
std::uint64_t bits_of(__m128i x) { return static_cast<std::uint16_t>(_mm_movemask_epi8(x)); }

// A signed comparison with the byte before each kind's first byte; every ASCII byte passes it
// too, and is then dropped by the top bit.
std::uint64_t above(__m128i x, unsigned char last_below) {
  return bits_of(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(last_below))));
}
#endif

}  // namespace

byte_kinds kinds_of_portable(const char* bytes) {
  byte_kinds k;
  std::uint64_t high = 0;
  for (std::size_t word = 0; word < stretch / 8; ++word) {
    const std::uint64_t x = word_at(bytes + 8 * word);
    // Bit 7 of each byte of x & x << n holds whether that byte's bits 7 to 7 - n are all 1.
    const std::uint64_t top = x & high_bits, lead = top & x << 1, lead3 = lead & x << 2, lead4 = lead3 & x << 3;
    high |= gathered(top) << (8 * word);
    k.lead |= gathered(lead) << (8 * word);
    k.lead3 |= gathered(lead3) << (8 * word);
    k.lead4 |= gathered(lead4) << (8 * word);
  }
  k.continuation = high & ~k.lead;
  return k;
}

#if defined(__SSE2__)
byte_kinds kinds_of(const char* bytes) {
  byte_kinds k;
  std::uint64_t high = 0;
  for (std::size_t part = 0; part < stretch / 16; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const std::size_t shift = 16 * part;
    high |= bits_of(x) << shift;
    k.lead |= above(x, 0xBF) << shift;
    k.lead3 |= above(x, 0xDF) << shift;
    k.lead4 |= above(x, 0xEF) << shift;
  }
  k.lead &= high;
  k.lead3 &= high;
  k.lead4 &= high;
  k.continuation = high & ~k.lead;
  return k;
}
#else
byte_kinds kinds_of(const char* bytes) { return kinds_of_portable(bytes); }
#endif

}  // namespace utf8_scan
