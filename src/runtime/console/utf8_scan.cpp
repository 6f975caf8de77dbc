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

bool within(unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; }

std::uint64_t common_by_byte(const char* bytes) {
  std::uint64_t common = 0;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  for (std::size_t at = 0; at < stretch; ++at)
    if (common_character(byte(at), byte(at + 1), byte(at + 2))) common |= std::uint64_t{1} << at;
  return common;
}

#if defined(__SSE2__)
__m128i load(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

__m128i all(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }

__m128i equal(__m128i x, unsigned char byte) { return _mm_cmpeq_epi8(x, all(byte)); }

// Whether each byte lies in low..high: as unsigned numbers, x - low is then at most high - low.
__m128i within(__m128i x, unsigned char low, unsigned char high) {
  const __m128i above = _mm_sub_epi8(x, all(low));
  return _mm_cmpeq_epi8(_mm_min_epu8(above, all(static_cast<unsigned char>(high - low))), above);
}

// common_character for each of the 16 bytes at `bytes`, with the two after each.
__m128i common_characters(const char* bytes) {
  const __m128i b0 = load(bytes), b1 = load(bytes + 1), b2 = load(bytes + 2);
  const __m128i two = _mm_or_si128(within(b0, 0xC2, 0xCB), within(b0, 0xCE, 0xD1));
  const __m128i three = _mm_or_si128(within(b0, 0xE4, 0xE9), within(b0, 0xEB, 0xEC));
  // As signed numbers the bytes below 0xAA are 0x80-0xA9 alone, of those from 0x80 up and all.
  const __m128i row_80 = _mm_and_si128(equal(b1, 0x80), _mm_cmplt_epi8(b2, all(0xAA)));
  const __m128i row_81 = _mm_andnot_si128(equal(b2, 0x80), equal(b1, 0x81));
  const __m128i row_82 = _mm_andnot_si128(within(b2, 0x97, 0x9A), equal(b1, 0x82));
  const __m128i rows = _mm_or_si128(_mm_or_si128(row_80, row_81), _mm_or_si128(row_82, equal(b1, 0x83)));
  return _mm_or_si128(_mm_or_si128(two, three), _mm_and_si128(equal(b0, 0xE3), rows));
}

// The top bit of each of the 16 bytes, in bits 0-15.
std::uint64_t top_bits(__m128i x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); }
#endif

}  // namespace

bool common_character(unsigned char b0, unsigned char b1, unsigned char b2) {
  if (within(b0, 0xC2, 0xCB) || within(b0, 0xCE, 0xD1)) return true;
  if (within(b0, 0xE4, 0xE9) || within(b0, 0xEB, 0xEC)) return true;
  if (b0 != 0xE3) return false;
  // U+3000-U+30FF, less the marks and the characters the C library knows of no width for.
  switch (b1) {
    case 0x80: return within(b2, 0x80, 0xA9);
    case 0x81: return b2 != 0x80;
    case 0x82: return !within(b2, 0x97, 0x9A);
    case 0x83: return true;
    default: return false;
  }
}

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
  k.common = common_by_byte(bytes);
  return k;
}

#if defined(__SSE2__)
// Adding a byte to itself moves each of its bits one place up, within the byte: the top bits
// of x, 2x, 4x and 8x are its bits 7 to 4.
byte_kinds kinds_of(const char* bytes) {
  std::uint64_t bit7 = 0, bit6 = 0, bit5 = 0, bit4 = 0, common = 0;
  for (std::size_t part = 0; part < stretch / 16; ++part) {
    const __m128i x = load(bytes + 16 * part);
    const __m128i x2 = _mm_add_epi8(x, x), x4 = _mm_add_epi8(x2, x2), x8 = _mm_add_epi8(x4, x4);
    const std::size_t shift = 16 * part;
    bit7 |= top_bits(x) << shift;
    bit6 |= top_bits(x2) << shift;
    bit5 |= top_bits(x4) << shift;
    bit4 |= top_bits(x8) << shift;
    common |= top_bits(common_characters(bytes + 16 * part)) << shift;
  }
  byte_kinds k;
  k.lead = bit7 & bit6;
  k.lead3 = k.lead & bit5;
  k.lead4 = k.lead3 & bit4;
  k.continuation = bit7 & ~bit6;
  k.common = common;
  return k;
}
#else
byte_kinds kinds_of(const char* bytes) { return kinds_of_portable(bytes); }
#endif

}  // namespace utf8_scan
