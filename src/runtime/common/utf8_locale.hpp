#pragma once

#include <locale.h>

#include <string>
#include <vector>

// A UTF-8 locale of the C library's, whatever the user's own locale is: the widths of
// characters and their capitals are known only in one.
namespace utf8_locale {

// Tried in this order; "" is the one the environment names. C.UTF-8 is the same on every
// machine that has it.
inline std::vector<std::string> names = {"C.UTF-8", "C.utf8", "en_US.UTF-8", ""};

// The first of `names` that loads and is UTF-8, for the caller to free; locale_t{} when none is.
locale_t load();

}  // namespace utf8_locale
