/*
 * Copies a name byte by byte, swapping control bytes for a short escape or, where there is none,
 * two hex digits.
 */
#include "runtime/common/printable_name.hpp"

namespace printable_name {
namespace {

// The letter of the short escape for a control byte, or 0 where it has none.
char short_escape(unsigned char byte) {
  switch (byte) {
    case 0x07: return 'a';
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0B: return 'v';
    case 0x0C: return 'f';
    case 0x0D: return 'r';
    case 0x1B: return 'e';
    default: return '\0';
  }
}

}  // namespace

std::string of(std::string_view name) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    // Unsigned first: where char is signed, 0xC3 would be negative, fail the test against 0x20 and
    // be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown.push_back(c);
    } else if (const char letter = short_escape(byte); letter != '\0') {
      shown.append(1, '\\').append(1, letter);
    } else {
      // High half first, and both digits even when the first is 0: byte 0x01 becomes \x01.
      shown.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 0x0F]);
    }
  }
  return shown;
}

}  // namespace printable_name
