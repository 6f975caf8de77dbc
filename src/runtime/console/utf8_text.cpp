#include "runtime/console/utf8_text.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace utf8_text {
namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The widths are the C library's, which knows them only in a UTF-8 locale. One is loaded for
// them alone, whatever the user's locale is; the user's own stays in force for everything else.
locale_t utf8_locale() {
  static const locale_t loaded = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      const locale_t l = newlocale(LC_CTYPE_MASK, name, locale_t{});
      if (l == locale_t{}) continue;
      if (std::strcmp(nl_langinfo_l(CODESET, l), "UTF-8") == 0) return l;
      freelocale(l);
    }
    return locale_t{};
  }();
  return loaded;
}

// Makes the UTF-8 locale this thread's for as long as it lives.
struct in_utf8_locale {
  locale_t was = locale_t{};
  in_utf8_locale() {
    if (const locale_t l = utf8_locale(); l != locale_t{}) was = uselocale(l);
  }
  ~in_utf8_locale() {
    if (was != locale_t{}) uselocale(was);
  }
  in_utf8_locale(const in_utf8_locale&) = delete;
  in_utf8_locale& operator=(const in_utf8_locale&) = delete;
};

int width_here(char32_t c) {
  const int w = ::wcwidth(static_cast<wchar_t>(c));
  return w < 0 ? 1 : w;
}

// Bytes before the first one outside ASCII, eight at a time while there are eight.
std::size_t ascii_prefix(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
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

int columns_of(char32_t c) {
  if (c < 0x80) return 1;
  if (utf8_locale() == locale_t{}) return 1;
  const in_utf8_locale here;
  return width_here(c);
}

int columns(std::string_view line) {
  std::size_t at = ascii_prefix(line);
  if (at == line.size()) return static_cast<int>(at);
  const bool known = utf8_locale() != locale_t{};
  const in_utf8_locale here;
  int width = static_cast<int>(at);
  while (at < line.size()) {
    if (static_cast<unsigned char>(line[at]) < 0x80) {
      ++width;
      ++at;
      continue;
    }
    const character c = decode(line, at);
    width += c.valid && known ? width_here(c.code) : 1;
    at += c.bytes;
  }
  return width;
}

}  // namespace utf8_text
