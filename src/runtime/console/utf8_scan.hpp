#pragma once

#include <cstddef>
#include <cstdint>

// What each byte of 64 bytes of UTF-8 text is, one bit a byte: bit k stands for byte k. Found
// for 16 bytes at once where the machine has vector instructions for it.
namespace utf8_scan {

constexpr std::size_t stretch = 64;

struct byte_kinds {
  std::uint64_t lead = 0;          // 0xC0-0xFF: would start a sequence of 2 bytes or more
  std::uint64_t lead3 = 0;         // 0xE0-0xFF: of 3 bytes or more
  std::uint64_t lead4 = 0;         // 0xF0-0xFF: of 4
  std::uint64_t continuation = 0;  // 0x80-0xBF
};

// The kinds of the `stretch` bytes at `bytes`.
byte_kinds kinds_of(const char* bytes);

// The same in plain 64-bit arithmetic, on any machine.
byte_kinds kinds_of_portable(const char* bytes);

}  // namespace utf8_scan
