#include "runtime/common/utf8_scan.hpp"

#if defined(__SSE2__)
#include <immintrin.h>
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
// The vector way is written once, in utf8_scan_vectors.inc, and made twice: 16 bytes at a time
// with SSE2, which every x86-64 machine has, and 32 with AVX2 where the machine has it. Each
// time the file finds its own `vector`, `width` and the few operations it uses.
namespace sse2 {
#define UTF8_SCAN_TARGET
using vector = __m128i;
constexpr std::size_t width = 16;
vector load(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
vector all(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
vector add(vector a, vector b) { return _mm_add_epi8(a, b); }
vector subtract(vector a, vector b) { return _mm_sub_epi8(a, b); }
vector equal(vector a, vector b) { return _mm_cmpeq_epi8(a, b); }
vector signed_below(vector a, vector b) { return _mm_cmplt_epi8(a, b); }
vector both(vector a, vector b) { return _mm_and_si128(a, b); }
vector either(vector a, vector b) { return _mm_or_si128(a, b); }
vector but_not(vector a, vector b) { return _mm_andnot_si128(b, a); }
std::uint64_t top_bits(vector x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); }
#include "runtime/common/utf8_scan_vectors.inc"
#undef UTF8_SCAN_TARGET
}  // namespace sse2

namespace avx2 {
#define UTF8_SCAN_TARGET __attribute__((target("avx2")))
using vector = __m256i;
constexpr std::size_t width = 32;
UTF8_SCAN_TARGET vector load(const char* bytes) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)); }
UTF8_SCAN_TARGET vector all(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
UTF8_SCAN_TARGET vector add(vector a, vector b) { return _mm256_add_epi8(a, b); }
UTF8_SCAN_TARGET vector subtract(vector a, vector b) { return _mm256_sub_epi8(a, b); }
UTF8_SCAN_TARGET vector equal(vector a, vector b) { return _mm256_cmpeq_epi8(a, b); }
UTF8_SCAN_TARGET vector signed_below(vector a, vector b) { return _mm256_cmpgt_epi8(b, a); }
UTF8_SCAN_TARGET vector both(vector a, vector b) { return _mm256_and_si256(a, b); }
UTF8_SCAN_TARGET vector either(vector a, vector b) { return _mm256_or_si256(a, b); }
UTF8_SCAN_TARGET vector but_not(vector a, vector b) { return _mm256_andnot_si256(b, a); }
UTF8_SCAN_TARGET std::uint64_t top_bits(vector x) { return static_cast<unsigned>(_mm256_movemask_epi8(x)); }
#include "runtime/common/utf8_scan_vectors.inc"
#undef UTF8_SCAN_TARGET
}  // namespace avx2

bool machine_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

const bool has_avx2 = machine_has_avx2();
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
void kinds_of(const char* bytes, std::size_t count, byte_kinds* kinds) {
  if (has_avx2)
    avx2::kinds_of(bytes, count, kinds);
  else
    sse2::kinds_of(bytes, count, kinds);
}

void kinds_of_16(const char* bytes, std::size_t count, byte_kinds* kinds) { sse2::kinds_of(bytes, count, kinds); }
#else
void kinds_of(const char* bytes, std::size_t count, byte_kinds* kinds) {
  for (std::size_t k = 0; k < count; ++k) kinds[k] = kinds_of_portable(bytes + k * stretch);
}

void kinds_of_16(const char* bytes, std::size_t count, byte_kinds* kinds) { kinds_of(bytes, count, kinds); }
#endif

byte_kinds kinds_of(const char* bytes) {
  byte_kinds k;
  kinds_of(bytes, 1, &k);
  return k;
}

}  // namespace utf8_scan
