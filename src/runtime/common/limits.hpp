#pragma once

#include <cstddef>

// The limits of the program's strings, which the console and the text files both keep to.
namespace limits {

// A string holds at most this many characters: a longer source line fails with 15, as does a
// row of repeated characters asked for longer.
inline constexpr std::size_t longest_string = 32750;

// A typed answer holds at most this many characters, and a typed name reaches the file system
// cut to as many: the same rule for both, so that a name typed in full is never cut.
inline constexpr std::size_t longest_typed_line = 255;

}  // namespace limits
