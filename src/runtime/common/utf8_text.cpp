#include "runtime/common/utf8_text.hpp"

#include <cstdint>
#include <cstring>

#include "runtime/common/utf8_excess.hpp"
#include "runtime/common/utf8_widths.hpp"

namespace utf8_text {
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
