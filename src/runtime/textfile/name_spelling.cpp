#include "runtime/textfile/name_spelling.hpp"

#include <langinfo.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "runtime/common/codepage.hpp"
#include "runtime/common/limits.hpp"
#include "runtime/common/utf8_codec.hpp"

namespace name_spelling {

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

std::string capitals(std::string_view spelling) {
  std::string result(spelling);
  for (char& c : result) c = upper(c);
  return result;
}

}  // namespace name_spelling
