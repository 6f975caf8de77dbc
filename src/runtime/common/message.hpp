#pragma once

#include <string>
#include <string_view>

// What the program writes on standard error begins with its name, as the tools beside it do:
//   sheafwork: notes.txt not found.
namespace message {

// The text after the program's name, with no line end: for a line that is drawn again in place.
std::string prefixed(std::string_view text);

// The text after the program's name, with its line end.
std::string line(std::string_view text);

}  // namespace message
