#include "runtime/common/utf8_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/common/utf8_excess.hpp"
#include "runtime/common/utf8_scan.hpp"
#include "runtime/common/utf8_widths.hpp"

namespace utf8_text {
namespace {

// The ASCII bytes the line starts with: a vector at a time where the machine has them, then 32
// at a time, then eight, then one by one, so that a short line of ASCII, or the last bytes of
// a longer one, need no scan.
std::size_t ascii_start(std::string_view line) {
  std::size_t at = utf8_scan::ascii_run(line.data(), line.size());
  // 32 bytes a turn while they are all ASCII: the top bits of four words at once.
  for (; at + 32 <= line.size(); at += 32) {
    std::uint64_t words[4];
    std::memcpy(words, line.data() + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) != 0) break;
  }
  for (; at + 8 <= line.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, line.data() + at, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80) ++at;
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

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The bytes a sequence with this lead takes when valid; 1 for a byte that leads none.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;
}

std::size_t excess_of(std::string_view text) {
  const std::size_t ascii = ascii_start(text);
  return ascii == text.size() ? 0 : utf8_excess::of(text.substr(ascii));
}

// Where a sequence that the text's end cuts short starts, in its last 3 bytes; the text's size
// when none is.
std::size_t cut_start(std::string_view text) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
    const auto b = static_cast<unsigned char>(text[text.size() - back]);
    if (is_continuation(b)) continue;
    return sequence_length(b) > back ? text.size() - back : text.size();
  }
  return text.size();
}

}  // namespace

// A text split before a byte that is no continuation byte has the excess of its two parts:
// no valid sequence runs over such a byte. The cut sequence is ended by the continuation
// bytes that open the next piece, as many as it can take; what follows them starts anew.
void add(column_count& count, std::string_view piece) {
  count.bytes += piece.size();
  if (count.cut_bytes != 0) {
    const std::size_t wanted = sequence_length(static_cast<unsigned char>(count.cut[0])) - count.cut_bytes;
    std::size_t taken = 0;
    while (taken < std::min(wanted, piece.size()) && is_continuation(static_cast<unsigned char>(piece[taken])))
      count.cut[count.cut_bytes++] = piece[taken++];
    piece.remove_prefix(taken);
    if (taken == wanted || !piece.empty()) {
      count.excess += excess_of({count.cut.data(), count.cut_bytes});
      count.cut_bytes = 0;
    }
    if (piece.empty()) return;
  }
  const std::size_t cut = cut_start(piece);
  count.excess += excess_of(piece.substr(0, cut));
  std::copy(piece.begin() + static_cast<std::ptrdiff_t>(cut), piece.end(), count.cut.begin());
  count.cut_bytes = piece.size() - cut;
}

std::uint64_t columns_of(const column_count& count) { return count.bytes - count.excess; }

}  // namespace utf8_text
