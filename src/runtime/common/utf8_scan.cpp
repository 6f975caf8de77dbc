#include "runtime/common/utf8_scan.hpp"

#include <array>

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

// The runs of common characters, 32 bytes at a time, are looked for with AVX2 (or, below, with
// AVX-512's vectors of 64); they count with POPCNT, which every machine with AVX2 has too.
namespace runs {
#define UTF8_RUNS_TARGET __attribute__((target("avx2,popcnt")))
UTF8_RUNS_TARGET __m256i all(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }

UTF8_RUNS_TARGET __m256i load(const char* bytes) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)); }

// A table of 16 bytes for the shuffle, which looks it up by the low half-byte in each half of
// the vector alike.
UTF8_RUNS_TARGET __m256i table(const std::array<unsigned char, 16>& t) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
  return _mm256_broadcastsi128_si256(half);
}

// Each byte's class: the bits its high half-byte allows for its row, and of them those its low
// half-byte's place in the row has. 0x80 for every lead; 0x01 (row 0xC) or 0x02 (row 0xD) for
// a common lead of 2 bytes, 0x04 for 0xE4-0xE9, 0xEB and 0xEC, 0x08 for 0xE3; one of 0x70 for
// every other lead (row 0xF has those of rows 0xC and 0xD, which no place lacks both of); 0 for
// every byte below 0xC0.
constexpr std::array<unsigned char, 16> row_bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x91, 0xA2, 0xCC, 0xB0};
constexpr std::array<unsigned char, 16> place_bits = {0xD2, 0xD2, 0xE1, 0xA9, 0xA5, 0xA5, 0xA5, 0xA5,
                                                      0xA5, 0xA5, 0xE1, 0xA5, 0xB4, 0xF0, 0xE1, 0xE1};

UTF8_RUNS_TARGET __m256i lead_classes(__m256i x) {
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), all(0x0F));
  return _mm256_and_si256(_mm256_shuffle_epi8(table(row_bits), high),
                          _mm256_shuffle_epi8(table(place_bits), _mm256_and_si256(x, all(0x0F))));
}

// Where a 0xE3 before b1 and b2 is common: b1 0x80-0x83, and b2 outside its row's gap of the
// characters that are not common: 0xAA-0xBF after 0x80, 0x80 after 0x81, 0x97-0x9A after 0x82,
// none after 0x83. A b1 of those rows is moved to 0x7C-0x7F, whose low half-byte the shuffle
// looks up; every other byte to 0x80 or over, for which it gives 0. The row gives the gap's
// first byte and 0xFE less the gap's length, so that b2's distance from that byte, added to
// it, saturates at 0xFF just where b2 lies outside the gap (never with the 0 of every other
// b1); less 0xF7, that is 0x08 there and below 0x08 everywhere else.
constexpr std::array<unsigned char, 16> gap_start = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0x80, 0x97, 0};
constexpr std::array<unsigned char, 16> gap_fill = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE9, 0xFE, 0xFB, 0xFE};

UTF8_RUNS_TARGET __m256i kana_rows(__m256i b1, __m256i b2) {
  const __m256i row = _mm256_adds_epu8(_mm256_xor_si256(b1, all(0x80)), all(0x7C));
  const __m256i distance = _mm256_sub_epi8(b2, _mm256_shuffle_epi8(table(gap_start), row));
  return _mm256_subs_epu8(_mm256_adds_epu8(distance, _mm256_shuffle_epi8(table(gap_fill), row)), all(0xF7));
}

// The class bits of the 32 bytes at `bytes` that their bytes after do not allow: every lead
// needs a continuation byte after it, those of 3 bytes two, and 0xE3 common rows.
UTF8_RUNS_TARGET __m256i not_allowed(__m256i classes, const char* bytes) {
  const __m256i b1 = load(bytes + 1), b2 = load(bytes + 2);
  // 0x80-0xBF are -128 to -65 as signed numbers.
  const __m256i after_1 = _mm256_cmpgt_epi8(all(0xC0), b1), after_2 = _mm256_cmpgt_epi8(all(0xC0), b2);
  const __m256i three = _mm256_and_si256(after_2, _mm256_or_si256(all(0x04), kana_rows(b1, b2)));
  return _mm256_andnot_si256(_mm256_and_si256(after_1, _mm256_or_si256(all(0x83), three)), classes);
}

// 64 bytes a turn while they can, then 32 once more if those can.
UTF8_RUNS_TARGET std::size_t common_run(const char* bytes, std::size_t size, std::size_t& excess) {
  std::size_t at = 0;
  std::size_t leads = 0;
  for (; at + 32 + width_read <= size; at += 64) {
    const __m256i first = lead_classes(load(bytes + at)), second = lead_classes(load(bytes + at + 32));
    const __m256i wrong = _mm256_or_si256(not_allowed(first, bytes + at), not_allowed(second, bytes + at + 32));
    if (_mm256_testz_si256(wrong, wrong) == 0) break;
    const std::uint64_t lead_bits = static_cast<unsigned>(_mm256_movemask_epi8(first)) |
                                    std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(second))} << 32;
    leads += static_cast<std::size_t>(__builtin_popcountll(lead_bits));
  }
  if (at + width_read <= size) {
    const __m256i classes = lead_classes(load(bytes + at)), wrong = not_allowed(classes, bytes + at);
    if (_mm256_testz_si256(wrong, wrong) != 0) {
      leads += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(classes))));
      at += 32;
    }
  }
  excess += leads;
  return at;
}

// 64 bytes a turn while none has its top bit.
UTF8_RUNS_TARGET std::size_t ascii_run(const char* bytes, std::size_t size) {
  std::size_t at = 0;
  for (; at + 64 <= size; at += 64)
    if (_mm256_movemask_epi8(_mm256_or_si256(load(bytes + at), load(bytes + at + 32))) != 0) break;
  return at;
}
#undef UTF8_RUNS_TARGET
}  // namespace runs

// The same 64 bytes at a time where the machine has AVX-512 with its byte operations (BW) and
// byte permutations (VBMI): the same tables and steps, but that the bytes' tests are masks,
// one bit a byte, and that the leads' classes are looked up in one permutation.
//
// GCC 12's own AVX-512 header leaves a value it never reads uninitialised in a few of its
// operations, and warns of it where they are inlined into this code.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
namespace wide_runs {
#define UTF8_WIDE_RUNS_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,avx2,popcnt")))
UTF8_WIDE_RUNS_TARGET __m512i all(unsigned char byte) { return _mm512_set1_epi8(static_cast<char>(byte)); }

UTF8_WIDE_RUNS_TARGET __m512i load(const char* bytes) { return _mm512_loadu_si512(bytes); }

UTF8_WIDE_RUNS_TARGET __m512i table(const std::array<unsigned char, 16>& t) {
  return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}

// The classes of the leads 0xC0-0xFF, by their low six bits, as runs::lead_classes gives them.
constexpr std::array<unsigned char, 64> lead_class_of = [] {
  std::array<unsigned char, 64> classes{};
  for (std::size_t low = 0; low < 64; ++low)
    classes[low] = runs::row_bits[(0xC0 + low) >> 4] & runs::place_bits[low & 0x0F];
  return classes;
}();

// 0 for every byte that is no lead, the others looked up in one permutation (VBMI).
UTF8_WIDE_RUNS_TARGET __m512i lead_classes(__m512i x, __mmask64 leads) {
  return _mm512_maskz_permutexvar_epi8(leads, x, _mm512_loadu_si512(lead_class_of.data()));
}

UTF8_WIDE_RUNS_TARGET __mmask64 leads_in(__m512i x) { return _mm512_cmpge_epu8_mask(x, all(0xC0)); }

UTF8_WIDE_RUNS_TARGET __m512i kana_rows(__m512i b1, __m512i b2) {
  const __m512i row = _mm512_adds_epu8(_mm512_xor_si512(b1, all(0x80)), all(0x7C));
  const __m512i distance = _mm512_sub_epi8(b2, _mm512_shuffle_epi8(table(runs::gap_start), row));
  return _mm512_subs_epu8(_mm512_adds_epu8(distance, _mm512_shuffle_epi8(table(runs::gap_fill), row)), all(0xF7));
}

UTF8_WIDE_RUNS_TARGET __m512i not_allowed(__m512i classes, const char* bytes) {
  const __m512i b1 = load(bytes + 1), b2 = load(bytes + 2);
  const __mmask64 after_1 = _mm512_cmpgt_epi8_mask(all(0xC0), b1), after_2 = _mm512_cmpgt_epi8_mask(all(0xC0), b2);
  const __m512i three = _mm512_maskz_mov_epi8(after_2, _mm512_or_si512(all(0x04), kana_rows(b1, b2)));
  return _mm512_andnot_si512(_mm512_maskz_mov_epi8(after_1, _mm512_or_si512(all(0x83), three)), classes);
}

// 128 bytes a turn while they can; then runs::common_run, 32 at a time, goes on from there to
// end the run where it would have ended it.
UTF8_WIDE_RUNS_TARGET std::size_t common_run(const char* bytes, std::size_t size, std::size_t& excess) {
  std::size_t at = 0;
  std::size_t leads = 0;
  for (; at + 64 + (width_read + 32) <= size; at += 128) {
    const __m512i x0 = load(bytes + at), x1 = load(bytes + at + 64);
    const __mmask64 leads0 = leads_in(x0), leads1 = leads_in(x1);
    const __m512i wrong = _mm512_or_si512(not_allowed(lead_classes(x0, leads0), bytes + at),
                                          not_allowed(lead_classes(x1, leads1), bytes + at + 64));
    if (_mm512_test_epi8_mask(wrong, wrong) != 0) break;
    leads += static_cast<std::size_t>(__builtin_popcountll(leads0) + __builtin_popcountll(leads1));
  }
  excess += leads;
  return at + runs::common_run(bytes + at, size - at, excess);
}

// 128 bytes a turn while none has its top bit.
UTF8_WIDE_RUNS_TARGET std::size_t ascii_run(const char* bytes, std::size_t size) {
  std::size_t at = 0;
  for (; at + 128 <= size; at += 128)
    if (_mm512_movepi8_mask(_mm512_or_si512(load(bytes + at), load(bytes + at + 64))) != 0) break;
  return at;
}
#undef UTF8_WIDE_RUNS_TARGET
}  // namespace wide_runs
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool machine_finds_runs() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

bool machine_finds_wide_runs() {
  __builtin_cpu_init();
  return machine_finds_runs() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

const bool finds_runs = machine_finds_runs();
const bool finds_wide_runs = machine_finds_wide_runs();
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

#if defined(__SSE2__)
bool finds_common_runs() { return finds_runs; }

std::size_t ascii_run(const char* bytes, std::size_t size) {
  if (finds_wide_runs) return wide_runs::ascii_run(bytes, size);
  return finds_runs ? runs::ascii_run(bytes, size) : 0;
}

std::size_t ascii_run_avx2(const char* bytes, std::size_t size) {
  return finds_runs ? runs::ascii_run(bytes, size) : 0;
}

std::size_t common_run(const char* bytes, std::size_t size, std::size_t& excess) {
  if (finds_wide_runs) return wide_runs::common_run(bytes, size, excess);
  return finds_runs ? runs::common_run(bytes, size, excess) : 0;
}

std::size_t common_run_avx2(const char* bytes, std::size_t size, std::size_t& excess) {
  return finds_runs ? runs::common_run(bytes, size, excess) : 0;
}
#else
bool finds_common_runs() { return false; }

std::size_t ascii_run(const char*, std::size_t) { return 0; }

std::size_t ascii_run_avx2(const char*, std::size_t) { return 0; }

std::size_t common_run(const char*, std::size_t, std::size_t&) { return 0; }

std::size_t common_run_avx2(const char*, std::size_t, std::size_t&) { return 0; }
#endif

byte_kinds kinds_of(const char* bytes) {
  byte_kinds k;
  kinds_of(bytes, 1, &k);
  return k;
}

}  // namespace utf8_scan
