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
// The top bit of each of the 16 bytes, in bits 0-15.
std::uint64_t top_bits(__m128i x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); }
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
// Adding a byte to itself moves each of its bits one place up, within the byte: the top bits
// of x, 2x, 4x and 8x are its bits 7 to 4.
byte_kinds kinds_of(const char* bytes) {
  std::uint64_t bit7 = 0, bit6 = 0, bit5 = 0, bit4 = 0;
  for (std::size_t part = 0; part < stretch / 16; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const __m128i x2 = _mm_add_epi8(x, x), x4 = _mm_add_epi8(x2, x2), x8 = _mm_add_epi8(x4, x4);
    const std::size_t shift = 16 * part;
    bit7 |= top_bits(x) << shift;
    bit6 |= top_bits(x2) << shift;
    bit5 |= top_bits(x4) << shift;
    bit4 |= top_bits(x8) << shift;
  }
  byte_kinds k;
  k.lead = bit7 & bit6;
  k.lead3 = k.lead & bit5;
  k.lead4 = k.lead3 & bit4;
  k.continuation = bit7 & ~bit6;
  return k;
}
#else
byte_kinds kinds_of(const char* bytes) { return kinds_of_portable(bytes); }
#endif

}  // namespace utf8_scan
