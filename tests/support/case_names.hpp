#pragma once

#include <string>
#include <string_view>

// Readable names for the cases of parameterised tests. Each parameter type has a PrintTo that
// tells the case in a few words; those words are what a failure shows, and, made into an
// identifier, the case's name in the test list (readable_names.hpp).
namespace case_names {

// A text as a case shows it: in double quotes, printable characters as they are and the
// others by name, such as <cr>, <esc> or <0x03>.
std::string spelled(std::string_view text);

// A key as a case shows it: a key with a character code as that character, spelled; the
// others (the arrows) by their number.
std::string key(int code);

// The printed words of a case made into a test name: letters and digits kept, blanks and
// brackets become one underscore, signs and points are spelled out ("-4" becomes "minus4").
std::string identifier(std::string_view words);

}  // namespace case_names
