#pragma once

#include <cstddef>
#include <cstdint>

// What each byte of 64 bytes of UTF-8 text is, one bit a byte: bit k stands for byte k. Found
// for 32 or 16 bytes at once where the machine has vector instructions for it.
namespace utf8_scan {

constexpr std::size_t stretch = 64;

struct byte_kinds {
  std::uint64_t lead = 0;          // 0xC0-0xFF: would start a sequence of 2 bytes or more
  std::uint64_t lead3 = 0;         // 0xE0-0xFF: of 3 bytes or more
  std::uint64_t lead4 = 0;         // 0xF0-0xFF: of 4
  std::uint64_t continuation = 0;  // 0x80-0xBF
  std::uint64_t common = 0;        // where a common character starts, if a valid sequence does
};

// Whether a valid sequence that starts with these bytes is a character of the scripts most text
// is written in: U+0080-U+02FF and U+0380-U+047F (Latin, Greek, Cyrillic) of 2 bytes, whatever
// b1 and b2 are; U+3000-U+3029, U+3041-U+3096 and U+309B-U+30FF (CJK punctuation and kana),
// U+4000-U+9FFF (CJK ideographs) and U+B000-U+CFFF (most Hangul) of 3. The C library gives each
// of them one column fewer than its bytes; utf8_widths checks that before the scan's count
// relies on it.
bool common_character(unsigned char b0, unsigned char b1, unsigned char b2);

// The kinds of the `stretch` bytes at `bytes`. The two bytes after them are read too: a
// character that starts in the stretch's last two runs into them.
byte_kinds kinds_of(const char* bytes);

// The kinds of `count` stretches one after another at `bytes`, into kinds[0] to
// kinds[count - 1]; the two bytes after the last are read too.
void kinds_of(const char* bytes, std::size_t count, byte_kinds* kinds);

// The same 16 bytes at a time where the machine has vectors of 16 bytes (SSE2), even where
// kinds_of takes 32; else as kinds_of_portable.
void kinds_of_16(const char* bytes, std::size_t count, byte_kinds* kinds);

// The same in plain 64-bit arithmetic, on any machine.
byte_kinds kinds_of_portable(const char* bytes);

// A run of common characters: 32 bytes at a time from `bytes` on, as long as every lead in the
// 32 starts a common character, valid and whole. Returns the bytes the run takes, 32 for each,
// and adds their excess to `excess`: one for each lead. The two bytes after each 32 are read
// too, so that the run takes no 32 bytes with fewer than `width_read` from their start to the
// end of the `size`. Found 128 bytes at a time where the machine has AVX-512 with VBMI, else
// 64 with AVX2; 0 on a machine where finds_common_runs is false. The caller is to make sure
// that the common characters do take one byte more than their columns
// (utf8_widths::sequences().common).
constexpr std::size_t width_read = 34;
bool finds_common_runs();
std::size_t common_run(const char* bytes, std::size_t size, std::size_t& excess);

// The same with AVX2 even where the machine has AVX-512.
std::size_t common_run_avx2(const char* bytes, std::size_t size, std::size_t& excess);

// The ASCII bytes that `bytes` starts with, found 128 at a time with AVX-512 or 64 with AVX2:
// fewer than that many ASCII bytes follow them before a byte that is not ASCII or the end of
// the `size`, for the caller to take. 0 where finds_common_runs is false.
std::size_t ascii_run(const char* bytes, std::size_t size);

// The same with AVX2 even where the machine has AVX-512.
std::size_t ascii_run_avx2(const char* bytes, std::size_t size);

}  // namespace utf8_scan
