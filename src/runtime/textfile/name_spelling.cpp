#include "runtime/textfile/name_spelling.hpp"

#include <langinfo.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "runtime/common/codepage.hpp"
#include "runtime/common/limits.hpp"
#include "runtime/common/utf8_codec.hpp"
#include "runtime/common/utf8_locale.hpp"

namespace name_spelling {
namespace {

// Unicode's capital of c, one character for one, as the C library has it in a UTF-8 locale:
// loaded the first time a name not of ASCII alone is compared, and kept. c itself where no
// UTF-8 locale loads.
char32_t unicode_upper(char32_t c) {
  static const locale_t utf8 = utf8_locale::load();
  if (utf8 == locale_t{}) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8));
}

bool ascii(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool same_letter(const utf8_codec::character& a, const utf8_codec::character& b) {
  if (a.valid != b.valid) return false;
  if (a.code == b.code) return true;
  if (!a.valid) return false;
  if (a.code < 0x80 && b.code < 0x80) return upper(static_cast<char>(a.code)) == upper(static_cast<char>(b.code));
  return unicode_upper(a.code) == unicode_upper(b.code);
}

}  // namespace

std::string host_spelling(std::string_view typed) {
  typed = typed.substr(0, limits::longest_typed_line);
  std::string spelt;
  spelt.reserve(typed.size());
  // The locale is the terminal's, set before any name is typed; asked only for a name that
  // needs it, as page names never do.
  std::optional<bool> utf8;
  for (const char c : typed) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 128) {
      spelt.push_back(c);
      continue;
    }
    if (!utf8) utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (*utf8)
      utf8_codec::append(spelt, codepage::glyph(code));
    else
      spelt.push_back(c);
  }
  return spelt;
}

bool same_but_case(std::string_view one, std::string_view other) {
  if (one.empty() || other.empty()) return false;
  if (ascii(one) && ascii(other))
    return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                      [](char a, char b) { return upper(a) == upper(b); });
  std::size_t in_one = 0, in_other = 0;
  while (in_one < one.size() && in_other < other.size()) {
    const utf8_codec::character a = utf8_codec::decode(one, in_one), b = utf8_codec::decode(other, in_other);
    if (!same_letter(a, b)) return false;
    in_one += a.bytes;
    in_other += b.bytes;
  }
  return in_one == one.size() && in_other == other.size();
}

std::string capitals(std::string_view spelling) {
  std::string result(spelling);
  // Works byte by byte even on UTF-8, whose multi-byte sequences hold no byte below 0x80 and so
  // pass unchanged.
  for (char& c : result) c = upper(c);
  return result;
}

}  // namespace name_spelling
