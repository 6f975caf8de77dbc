#pragma once

#include <string>
#include <string_view>

// How a typed name reaches the file system. A name is typed as screen codes and handed over
// in capitals, yet the disk underneath stores other encodings and tells case apart; so the
// codes are spelt as the host spells the characters they show, and each part of a path is
// looked up without regard to case (name_lookup).
namespace name_spelling {

// The first 255 codes of a typed name as the host spells them: codes below 128 as they are,
// codes 128-255 as the characters they show in the locale's encoding where that is UTF-8,
// else as they are. Case is kept; code 0 stays a 0 byte.
std::string host_spelling(std::string_view typed);

// The spelling with a-z turned into A-Z; nothing else changes.
std::string capitals(std::string_view spelling);

// Whether two names, neither empty, differ at most in the case of their letters: a-z, and
// where a UTF-8 locale loads, every letter Unicode gives a capital of one character, as the
// table of capitals an exFAT file system keeps does for most (U+00E9 for U+00C9, U+0436 for
// U+0416). The C library folds some hundreds more: dotless i to I, long s to S, Georgian,
// and letters beyond U+FFFF, where exFAT folds none; so two names it takes for one may be two
// files there, and the callers check more than the name. A byte outside any valid UTF-8
// sequence matches only itself.
bool same_but_case(std::string_view one, std::string_view other);

// The letter a-z in capitals; every other byte as it is.
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace name_spelling
