#include "runtime/common/utf8_excess.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/common/utf8_scan.hpp"
#include "runtime/common/utf8_widths.hpp"

// The bytes are taken a stretch at a time; a sequence may run into the next stretch, and its
// bytes are read where they stand. Where the machine finds runs of common characters, as most
// text is made of, those are counted a run at a time, and only the bytes between runs go the
// stretches' way.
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
  return table.excess[std::size_t{table.by_first_two[start[0] << 8 | start[1]]} + start[2]];
}

// The excess of the sequences that start in the stretch at `bytes`. Those of common characters
// take one byte more than their columns each, and are only counted; the others are looked up.
template <class Count>
[[gnu::always_inline]] inline unsigned stretch_excess(const unsigned char* bytes, starts s, std::uint64_t common,
                                                      const utf8_widths::sequence_table& table, Count count_bits) {
  auto excess = static_cast<unsigned>(count_bits(s.two_or_three & common));
  for (; s.four != 0; s.four &= s.four - 1) excess += utf8_widths::four_byte_excess(bytes + std::countr_zero(s.four));
  for (std::uint64_t rest = s.two_or_three & ~common; rest != 0; rest &= rest - 1)
    excess += excess_at(bytes + std::countr_zero(rest), table);
  return excess;
}

// What it counts: for each valid sequence, its bytes less its columns; every other byte adds
// nothing. "a\xC3\xA9\xE6\x97\xA5\xE6\x97x" is a, e-acute, U+65E5 and the cut-short
// "\xE6\x97" before x: 9 bytes. Decoded a character at a time it is a (1 column), e-acute
// (2 bytes, 1 column), U+65E5 (3 bytes, 2 columns), then \xE6, \x97 and x, each a byte alone
// in one column: 7 columns. Here the starts are found instead, each lead with as many
// continuation bytes after it as it needs: \xC3 and the first \xE6, not the second, which has
// one; their excesses are 1 and 1, and 9 - 2 is the same 7.
//
// Why that is always the same count: a continuation byte (0x80-0xBF) is never a lead, so a
// decoder that takes a byte alone never skips a lead, and one that takes a whole sequence skips
// only continuation bytes. It meets every lead, and takes a sequence whole exactly where the
// lead has its continuation bytes and the form is valid: where the starts are found. A form
// that has the bytes but is not valid (an overlong one, a surrogate) is found as a start too,
// and the table gives it 0, as its bytes decoded one at a time take a column each.
//
// The last stretches are copied into zeros, which no sequence takes for its own, so that
// nothing is read past the text: a stretch of the text itself has 3 of its bytes after it. The
// kinds are found for a group of stretches at a time, and for the one after the group, whose
// continuation bytes end the group's last sequences.
template <class Count>
[[gnu::always_inline]] inline std::size_t excess_of(std::string_view text, Count count_bits) {
  const utf8_widths::sequence_table table = utf8_widths::sequences();
  const std::size_t in_place = text.size() > stretch + 2 ? (text.size() - 3) / stretch * stretch : 0;
  std::array<unsigned char, 2 * stretch + 8> tail{};
  std::memcpy(tail.data(), text.data() + in_place, text.size() - in_place);
  const std::size_t own = in_place / stretch, stretches = own + (text.size() - in_place > stretch ? 2 : 1);
  const auto stretch_at = [&](std::size_t k) {
    return k < own ? reinterpret_cast<const unsigned char*>(text.data()) + k * stretch : &tail[(k - own) * stretch];
  };
  constexpr std::size_t group = 16;
  std::array<utf8_scan::byte_kinds, group + 1> kinds{};
  std::size_t excess = 0;
  for (std::size_t first = 0; first < stretches; first += group) {
    const std::size_t count = std::min(group, stretches - first), with_next = count + 1;
    const std::size_t in_text = first < own ? std::min(with_next, own - first) : 0;
    if (in_text != 0) utf8_scan::kinds_of(text.data() + first * stretch, in_text, kinds.data());
    for (std::size_t g = in_text; g < with_next; ++g)
      kinds[g] = first + g < stretches ? utf8_scan::kinds_of(reinterpret_cast<const char*>(stretch_at(first + g)))
                                       : utf8_scan::byte_kinds{};
    for (std::size_t g = 0; g < count; ++g)
      excess += stretch_excess(stretch_at(first + g), starts_in(kinds[g], kinds[g + 1].continuation),
                               kinds[g].common & table.common, table, count_bits);
  }
  return excess;
}

std::size_t portable_excess_of(std::string_view text) {
  return excess_of(text, [](std::uint64_t bits) { return std::popcount(bits); });
}

#if defined(__x86_64__)
// The x86-64 baseline lacks POPCNT, so that std::popcount there is a call into the compiler's
// library; every machine with AVX2, whose path the scan takes, has it.
__attribute__((target("popcnt"))) std::size_t popcnt_excess_of(std::string_view text) {
  return excess_of(text, [](std::uint64_t bits) { return __builtin_popcountll(bits); });
}

bool machine_has_popcnt() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt");
}

const bool has_popcnt = machine_has_popcnt();
#endif

std::size_t stretches_excess_of(std::string_view text) {
#if defined(__x86_64__)
  if (has_popcnt) return popcnt_excess_of(text);
#endif
  return portable_excess_of(text);
}

// After a run of common characters the stretches' way takes at least this many bytes before
// a run is looked for again, so that text with many other characters is not tried 32 bytes at
// a time for nothing.
constexpr std::size_t between_runs = 256;

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The run of common characters at the text's start. The run stops short of the text's last
// bytes, which are copied into zeros for it to go on: a zero is no lead, nor a continuation
// byte that a lead at the end could take for its own.
std::size_t run_at_start(std::string_view text, std::size_t& excess) {
  constexpr std::size_t last = 64;
  const std::size_t run = utf8_scan::common_run(text.data(), text.size(), excess);
  if (text.size() - run > last) return run;
  std::array<char, last + utf8_scan::width_read> copy{};
  std::memcpy(copy.data(), text.data() + run, text.size() - run);
  return std::min(text.size(), run + utf8_scan::common_run(copy.data(), copy.size(), excess));
}

}  // namespace

// A text split before a byte that is no continuation byte has the excess of its two parts, and
// so has one split after a run: the run's characters are whole in it and its own two bytes
// after it, and the bytes after the run are counted from the first lead among them.
std::size_t of(std::string_view text) {
  if (!utf8_scan::finds_common_runs() || utf8_widths::sequences().common == 0) return stretches_excess_of(text);
  std::size_t excess = 0;
  while (!text.empty()) {
    text.remove_prefix(run_at_start(text, excess));
    if (text.empty()) break;
    std::size_t end = std::min(between_runs, text.size());
    while (end < text.size() && is_continuation(text[end])) ++end;
    excess += stretches_excess_of(text.substr(0, end));
    text.remove_prefix(end);
  }
  return excess;
}

}  // namespace utf8_excess
