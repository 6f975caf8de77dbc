/*
 * Picks a locale by loading candidates in turn and checking each one's reported codeset.
 */
#include "runtime/common/utf8_locale.hpp"

#include <langinfo.h>

#include <cstring>

namespace utf8_locale {

locale_t load() {
  for (const std::string& name : names) {
    const locale_t l = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{});
    if (l == locale_t{}) continue;
    // A name can load with another codeset, as "" may.
    if (std::strcmp(nl_langinfo_l(CODESET, l), "UTF-8") == 0) return l;
    freelocale(l);
  }
  return locale_t{};
}

}  // namespace utf8_locale
