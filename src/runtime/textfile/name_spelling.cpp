/*
 * Turns typed screen codes into the bytes of a host file name, keeping case, and as a separate
 * step raises a-z to capitals.
 */
#include "runtime/textfile/name_spelling.hpp"

#include <langinfo.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "runtime/common/codepage.hpp"
#include "runtime/common/limits.hpp"

namespace name_spelling {
namespace {

// The lead byte carries the length and the top bits, each later byte six more: U+00E9 gives 0xC3
// 0xA9.
void append_utf8(std::string& out, char32_t c) {
  const auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    byte(u);
  } else if (u < 0x800) {
    byte(0xC0 | (u >> 6));
    byte(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    byte(0xE0 | (u >> 12));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  } else {
    byte(0xF0 | (u >> 18));
    byte(0x80 | ((u >> 12) & 0x3F));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  }
}

}  // namespace

std::string host_spelling(std::string_view typed) {
  // Cut before spelling, so the limit counts typed codes; the UTF-8 result may be longer.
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
      append_utf8(spelt, codepage::glyph(code));
    else
      spelt.push_back(c);
  }
  return spelt;
}

std::string capitals(std::string_view spelling) {
  std::string result(spelling);
  // Works byte by byte even on UTF-8, whose multi-byte sequences hold no byte below 0x80 and so
  // pass unchanged.
  for (char& c : result) c = upper(c);
  return result;
}

}  // namespace name_spelling
