#include "runtime/console/utf8_excess.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/console/utf8_scan.hpp"
#include "runtime/console/utf8_widths.hpp"

// The count is what decoding a character at a time gives, since the bytes after a sequence's
// lead are continuation bytes, never a lead: every valid sequence is met at its lead, whatever
// comes before it. The bytes are taken a stretch at a time; a sequence may run into the next
// stretch, and its bytes are read where they stand.
namespace utf8_excess {
namespace {

using utf8_scan::stretch;

// The starts of whole sequences in a stretch: of 2 or 3 bytes, and of 4.
struct starts {
  std::uint64_t two_or_three = 0;
  std::uint64_t four = 0;
};

// A sequence starts where a lead has as many continuation bytes after it as it needs; the
// table holds 0 for the forms that are still not valid. `next_continuation` is the stretch
// after's continuation bytes.
starts starts_in(const utf8_scan::byte_kinds& kinds, std::uint64_t next_continuation) {
  // Bit k of after_n is whether byte k + n is a continuation byte.
  const std::uint64_t after_1 = kinds.continuation >> 1 | next_continuation << 63;
  const std::uint64_t after_2 = kinds.continuation >> 2 | next_continuation << 62;
  const std::uint64_t after_3 = kinds.continuation >> 3 | next_continuation << 61;
  return {((kinds.lead & ~kinds.lead3) | (kinds.lead3 & ~kinds.lead4 & after_2)) & after_1,
          kinds.lead4 & after_1 & after_2 & after_3};
}

unsigned excess_at(const unsigned char* start, const utf8_widths::sequence_table& table) {
  return table.excess[std::size_t{table.by_first_two[start[0] | start[1] << 8]} + start[2]];
}

// A stretch of nothing but 3-byte sequences, as CJK text is, has its starts in every third
// byte from its first, second or third: 21 of them, and from the first a 22nd in byte 63.
constexpr std::uint64_t every_third = 0x9249249249249249u;
constexpr unsigned thirds = 21;

unsigned every_third_excess(const unsigned char* first, const utf8_widths::sequence_table& table) {
  unsigned excess = 0;
  for (unsigned n = 0; n < thirds; ++n) excess += excess_at(first + 3 * n, table);
  return excess;
}

// For each byte value, the places of its set bits and their count.
struct bit_places {
  std::array<std::array<std::uint16_t, 8>, 256> at{};
  std::array<std::uint8_t, 256> count{};
};

constexpr bit_places places_of_bits() {
  bit_places p;
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k)
      if ((b >> k & 1) != 0) p.at[b][p.count[b]++] = static_cast<std::uint16_t>(k);
  return p;
}

constexpr bit_places places = places_of_bits();

// Notes the places of the set bits of `bits`, plus `base`, from `noted` on, and returns where
// the notes end. Eight are written for each byte of `bits`, so that no branch waits on its
// count: there is room for 8 more than are kept.
std::uint16_t* note_places(std::uint64_t bits, unsigned base, std::uint16_t* noted) {
  for (unsigned byte = 0; byte < 8; ++byte) {
    const unsigned b = static_cast<unsigned>(bits >> (8 * byte) & 0xFF);
    const unsigned offset = base + 8 * byte;
    for (unsigned k = 0; k < 8; ++k) noted[k] = static_cast<std::uint16_t>(places.at[b][k] + offset);
    noted += places.count[b];
  }
  return noted;
}

// The starts of the stretch at `bytes`, which is `base` bytes into its group: counted into
// `excess` at once where they are every third byte, else noted to be looked up with the rest
// of the group.
std::uint16_t* take_starts(const unsigned char* bytes, starts s, unsigned base, std::uint16_t* noted,
                           std::size_t& excess, const utf8_widths::sequence_table& table) {
  for (; s.four != 0; s.four &= s.four - 1) excess += utf8_widths::four_byte_excess(bytes + std::countr_zero(s.four));
  const unsigned first = std::min(static_cast<unsigned>(std::countr_zero(s.two_or_three | 4)), 2u);
  if (s.two_or_three != every_third << first) return note_places(s.two_or_three, base, noted);
  excess += every_third_excess(bytes + first, table);
  *noted = static_cast<std::uint16_t>(base + 63);
  return noted + (first == 0 ? 1 : 0);
}

// The starts noted in the group at `bytes` are looked up in one loop, whose end the processor
// cannot foresee in text of mixed scripts: it meets that end once a group, not once a stretch.
constexpr std::size_t group = 16;

std::size_t looked_up(const unsigned char* bytes, const std::uint16_t* noted, const std::uint16_t* end,
                      const utf8_widths::sequence_table& table) {
  std::size_t excess = 0;
  for (; noted != end; ++noted) excess += excess_at(bytes + *noted, table);
  return excess;
}

}  // namespace

// The last stretches are copied into zeros, which no sequence takes for its own, so that
// nothing is read past the text: a stretch of the text itself has 3 of its bytes after it. A
// group is all in the text or all in the copy, so that its places count from one byte.
std::size_t of(std::string_view text) {
  const utf8_widths::sequence_table table = utf8_widths::sequences();
  const std::size_t in_place = text.size() > stretch + 2 ? (text.size() - 3) / stretch * stretch : 0;
  std::array<unsigned char, 2 * stretch + 8> tail{};
  std::memcpy(tail.data(), text.data() + in_place, text.size() - in_place);
  const std::size_t own = in_place / stretch, stretches = own + (text.size() - in_place > stretch ? 2 : 1);
  const auto stretch_at = [&](std::size_t k) {
    return k < own ? reinterpret_cast<const unsigned char*>(text.data()) + k * stretch : &tail[(k - own) * stretch];
  };
  const auto kinds_at = [&](std::size_t k) {
    return k < stretches ? utf8_scan::kinds_of(reinterpret_cast<const char*>(stretch_at(k))) : utf8_scan::byte_kinds{};
  };
  std::array<std::uint16_t, group * stretch + 8> noted;
  std::size_t excess = 0;
  utf8_scan::byte_kinds here = kinds_at(0);
  for (std::size_t k = 0; k < stretches;) {
    const std::size_t last = k < own ? std::min(own, k + group) : stretches;
    const unsigned char* first = stretch_at(k);
    std::uint16_t* end = noted.data();
    for (; k < last; ++k) {
      const utf8_scan::byte_kinds next = kinds_at(k + 1);
      const auto base = static_cast<unsigned>(stretch_at(k) - first);
      end = take_starts(stretch_at(k), starts_in(here, next.continuation), base & 1023u, end, excess, table);
      here = next;
    }
    excess += looked_up(first, noted.data(), end, table);
  }
  return excess;
}

}  // namespace utf8_excess
