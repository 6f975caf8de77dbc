#include "runtime/common/utf8_widths.hpp"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <map>

#include "runtime/common/utf8_locale.hpp"
#include "runtime/common/utf8_scan.hpp"

namespace utf8_widths {
namespace {

locale_t loaded = locale_t{};
bool locale_tried = false;
bool table_built = false;
bool common_as_scanned = false;  // whether utf8_scan's common characters take what it says

// Indexed by the first two bytes of a sequence, the lead first, so that the characters of one
// lead lie together; only those of a lead and a continuation byte are ever written or read,
// so most of the array is never touched and takes no memory.
std::array<std::uint16_t, 0x10000> by_first_two{};

// Four blocks of 256 bytes of one excess each, 0 to 3, and then the 3-byte blocks that are not
// all one excess, 64 bytes each, one for each third byte 0x80-0xBF.
constexpr std::size_t uniform_block = 256;
std::vector<std::uint8_t> excess;

// The characters of 4 bytes, U+10000 to U+10FFFF, are rare in text: their widths are asked for
// 256 at a time, the first time one of them is met. plane_block holds for each 256 the block
// of widths, counted from 1; 0 while not asked for yet. Blocks 1-3 give every character 0, 1
// and 2 columns.
std::array<std::uint16_t, 0x1000> plane_block{};
std::vector<std::array<std::uint8_t, 256>> plane_blocks;

// Makes the loaded locale this thread's for as long as it lives.
struct in_loaded_locale {
  locale_t was = locale_t{};
  in_loaded_locale() {
    if (loaded != locale_t{}) was = uselocale(loaded);
  }
  ~in_loaded_locale() {
    if (was != locale_t{}) uselocale(was);
  }
  in_loaded_locale(const in_loaded_locale&) = delete;
  in_loaded_locale& operator=(const in_loaded_locale&) = delete;
};

// Within in_loaded_locale. Wider than 2 is taken as 2: a cell holds one or two columns.
std::uint8_t library_width(char32_t c) {
  if (loaded == locale_t{}) return 1;
  const int w = ::wcwidth(static_cast<wchar_t>(c));
  return w < 0 ? 1 : static_cast<std::uint8_t>(std::min(w, 2));
}

std::size_t pair_index(unsigned b0, unsigned b1) { return b0 << 8 | b1; }

void build_two_byte() {
  for (unsigned b0 = 0xC0; b0 <= 0xDF; ++b0) {
    for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1) {
      const char32_t c = (b0 & 0x1F) << 6 | (b1 & 0x3F);
      const unsigned e = c < 0x80 ? 0 : 2 - library_width(c);  // below 0x80: an overlong form
      by_first_two[pair_index(b0, b1)] = static_cast<std::uint16_t>(e * uniform_block);
    }
  }
}

// The 64 excesses of the characters that start with b0 b1, 0 where they are no valid sequence.
std::array<std::uint8_t, 64> three_byte_block(unsigned b0, unsigned b1) {
  std::array<std::uint8_t, 64> block{};
  for (unsigned b2 = 0x80; b2 <= 0xBF; ++b2) {
    const char32_t c = (b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
    const bool valid = c >= 0x800 && (c < 0xD800 || c > 0xDFFF);
    block[b2 - 0x80] = static_cast<std::uint8_t>(valid ? 3 - library_width(c) : 0);
  }
  return block;
}

// Blocks of one excess point into the uniform blocks, the others are kept once each. An offset
// is where the block's third byte 0x80 stands, less 0x80, so that adding the byte finds it.
void build_three_byte() {
  std::map<std::array<std::uint8_t, 64>, std::uint16_t> kept;
  for (unsigned b0 = 0xE0; b0 <= 0xEF; ++b0) {
    for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1) {
      const std::array<std::uint8_t, 64> block = three_byte_block(b0, b1);
      std::size_t start = 0;
      if (std::all_of(block.begin(), block.end(), [&](std::uint8_t e) { return e == block[0]; })) {
        start = block[0] * uniform_block + 0x80;
      } else if (const auto found = kept.find(block); found != kept.end()) {
        start = found->second;
      } else {
        start = excess.size();
        excess.insert(excess.end(), block.begin(), block.end());
        kept.emplace(block, static_cast<std::uint16_t>(start));
      }
      by_first_two[pair_index(b0, b1)] = static_cast<std::uint16_t>(start - 0x80);
    }
  }
}

std::uint8_t sequence_excess(unsigned b0, unsigned b1, unsigned b2) {
  return excess[std::size_t{by_first_two[pair_index(b0, b1)]} + b2];
}

// Whether every character that starts with b0 b1 is valid and takes one byte more than its
// columns: then whatever common_character says of them holds, and they need not be asked.
bool all_take_one_byte_more(unsigned b0, unsigned b1) {
  return b0 >= 0xE0 && by_first_two[pair_index(b0, b1)] == 1 * uniform_block;
}

// Every valid sequence of 2 or 3 bytes. For a lead of 2 bytes common_character looks at the lead
// alone, so any byte may stand after the sequence.
bool common_characters_take_one_byte_more() {
  const auto common = [](unsigned b0, unsigned b1, unsigned b2) {
    return utf8_scan::common_character(static_cast<unsigned char>(b0), static_cast<unsigned char>(b1),
                                       static_cast<unsigned char>(b2));
  };
  for (unsigned b0 = 0xC2; b0 <= 0xEF; ++b0)
    for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1)
      if (!all_take_one_byte_more(b0, b1))
        for (unsigned b2 = 0x80; b2 <= (b0 < 0xE0 ? 0x80 : 0xBF); ++b2)
          if (common(b0, b1, b2) && sequence_excess(b0, b1, b2) != 1) return false;
  return true;
}

std::uint16_t build_plane_block(std::size_t block) {
  std::array<std::uint8_t, 256> widths{};
  {
    const in_loaded_locale here;
    for (std::size_t k = 0; k < widths.size(); ++k)
      widths[k] = library_width(static_cast<char32_t>(0x10000 + block * 256 + k));
  }
  if (std::all_of(widths.begin(), widths.end(), [&](std::uint8_t w) { return w == widths[0]; }))
    return static_cast<std::uint16_t>(widths[0] + 1);
  plane_blocks.push_back(widths);
  return static_cast<std::uint16_t>(plane_blocks.size());
}

int plane_width(char32_t c) {
  const std::size_t block = (c - 0x10000) >> 8;
  if (plane_block[block] == 0) plane_block[block] = build_plane_block(block);
  return plane_blocks[plane_block[block] - 1u][c & 0xFF];
}

// About half a millisecond, most of it wcwidth's: made the first time a width is wanted, so
// that a run whose lines are all too short to need their columns counted never makes it.
void build_table() {
  if (!locale_tried) load();
  excess.clear();
  for (std::uint8_t e = 0; e < 4; ++e) excess.insert(excess.end(), uniform_block, e);
  {
    const in_loaded_locale here;
    build_two_byte();
    build_three_byte();
  }
  plane_block.fill(0);
  plane_blocks.clear();
  for (std::uint8_t w = 0; w <= 2; ++w) plane_blocks.emplace_back().fill(w);
  common_as_scanned = common_characters_take_one_byte_more();
  table_built = true;
}

}  // namespace

bool load() {
  if (loaded != locale_t{}) freelocale(loaded);
  // Loaded for the widths alone; the user's own locale stays in force for everything else.
  loaded = utf8_locale::load();
  locale_tried = true;
  table_built = false;
  return loaded != locale_t{};
}

int of(char32_t c) {
  if (c < 0x80) return 1;
  if (!table_built) build_table();
  if (c > 0x10FFFF) return 1;
  if (c >= 0x10000) return plane_width(c);
  const unsigned continuation_1 = 0x80 | (c & 0x3F);
  if (c < 0x800) return 2 - excess[by_first_two[pair_index(0xC0 | c >> 6, continuation_1)]];
  const unsigned continuation_2 = 0x80 | (c >> 6 & 0x3F);
  const std::size_t block = by_first_two[pair_index(0xE0 | c >> 12, continuation_2)];
  const int e = excess[block + continuation_1];
  // A surrogate is no character, but wcwidth refuses it like one.
  return c >= 0xD800 && c <= 0xDFFF ? 1 : 3 - e;
}

sequence_table sequences() {
  if (!table_built) build_table();
  return {by_first_two.data(), excess.data(), common_as_scanned ? ~std::uint64_t{0} : 0};
}

unsigned four_byte_excess(const unsigned char* bytes) {
  if (bytes[0] > 0xF4) return 0;
  const char32_t c = static_cast<char32_t>((bytes[0] & 0x07) << 18 | (bytes[1] & 0x3F) << 12 | (bytes[2] & 0x3F) << 6 |
                                           (bytes[3] & 0x3F));
  if (c < 0x10000 || c > 0x10FFFF) return 0;
  return 4 - static_cast<unsigned>(of(c));
}

}  // namespace utf8_widths
