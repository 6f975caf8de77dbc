#include "runtime/console/utf8_text.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/console/utf8_scan.hpp"
#include "runtime/console/utf8_widths.hpp"

namespace utf8_text {
namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The excess (bytes over columns) of the characters that start in the stretch at `bytes`,
// `kinds` being its bytes' kinds and `next_continuation` the continuation bytes of the stretch
// after it. A sequence counts when its lead has as many continuation bytes after it as it
// needs; the table holds 0 for the forms that are still not valid.
unsigned excess_in(const char* bytes, const utf8_scan::byte_kinds& kinds, std::uint64_t next_continuation,
                   const utf8_widths::sequence_table& table) {
  // Bit k of after_n is whether byte k + n is a continuation byte.
  const std::uint64_t after_1 = kinds.continuation >> 1 | next_continuation << 63;
  const std::uint64_t after_2 = kinds.continuation >> 2 | next_continuation << 62;
  const std::uint64_t after_3 = kinds.continuation >> 3 | next_continuation << 61;
  std::uint64_t two_or_three = ((kinds.lead & ~kinds.lead3) | (kinds.lead3 & ~kinds.lead4 & after_2)) & after_1;
  std::uint64_t four = kinds.lead4 & after_1 & after_2 & after_3;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes);
  unsigned excess = 0;
  for (; two_or_three != 0; two_or_three &= two_or_three - 1) {
    const unsigned char* c = u + std::countr_zero(two_or_three);
    excess += table.excess[std::size_t{table.by_first_two[c[0] | c[1] << 8]} + c[2]];
  }
  for (; four != 0; four &= four - 1) excess += utf8_widths::four_byte_excess(u + std::countr_zero(four));
  return excess;
}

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

// A text's columns are its bytes less the excess of its valid sequences: every other byte,
// ASCII or outside any valid sequence, takes one column. That is what decoding a character at
// a time gives, since the bytes after a sequence's lead are continuation bytes, never a lead:
// every valid sequence is met at its lead, whatever comes before it. The bytes are taken a
// stretch at a time; a sequence may run into the next stretch, and its bytes are read where
// they stand. The last stretches are copied into zeros, which no sequence takes for its own, so
// that nothing is read past the text: a stretch of the text itself has 3 of its bytes after it.
std::size_t excess_of(std::string_view text) {
  const utf8_widths::sequence_table table = utf8_widths::sequences();
  using utf8_scan::stretch;
  const std::size_t in_place = text.size() > stretch + 2 ? (text.size() - 3) / stretch * stretch : 0;
  std::array<char, 2 * stretch + 8> tail{};
  std::memcpy(tail.data(), text.data() + in_place, text.size() - in_place);
  const std::size_t stretches = in_place / stretch + (text.size() - in_place > stretch ? 2 : 1);
  const auto stretch_at = [&](std::size_t k) {
    return k < in_place / stretch ? text.data() + k * stretch : tail.data() + (k - in_place / stretch) * stretch;
  };
  std::size_t excess = 0;
  utf8_scan::byte_kinds here = utf8_scan::kinds_of(stretch_at(0));
  for (std::size_t k = 0; k < stretches; ++k) {
    const utf8_scan::byte_kinds next =
        k + 1 < stretches ? utf8_scan::kinds_of(stretch_at(k + 1)) : utf8_scan::byte_kinds{};
    excess += excess_in(stretch_at(k), here, next.continuation, table);
    here = next;
  }
  return excess;
}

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
  return static_cast<int>(line.size() - excess_of(line.substr(ascii)));
}

}  // namespace utf8_text
