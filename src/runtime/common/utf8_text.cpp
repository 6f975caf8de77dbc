#include "runtime/common/utf8_text.hpp"

#include <cstdint>
#include <cstring>

#include "runtime/common/utf8_excess.hpp"
#include "runtime/common/utf8_widths.hpp"

namespace utf8_text {
namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

character decode(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const character not_valid{lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return not_valid;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (at + length > text.size()) return not_valid;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return not_valid;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[at + k]);
    if (!is_continuation(b)) return not_valid;
    code = code << 6 | (b & 0x3F);
  }
  return {code, length, true};
}

namespace {

// The bytes before the first eight that are not all ASCII.
std::size_t ascii_start(std::string_view line) {
  std::size_t at = 0;
  for (; at + 8 <= line.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, line.data() + at, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  return at;
}

}  // namespace

int columns_of(char32_t c) { return utf8_widths::of(c); }

// Most lines of most text are ASCII, or start with it: that much is its bytes.
int columns(std::string_view line) {
  const std::size_t ascii = ascii_start(line);
  if (ascii == line.size()) return static_cast<int>(ascii);
  return static_cast<int>(line.size() - utf8_excess::of(line.substr(ascii)));
}

}  // namespace utf8_text
