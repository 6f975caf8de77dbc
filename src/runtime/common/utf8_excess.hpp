#pragma once

#include <cstddef>
#include <string_view>

// How many more bytes than columns a UTF-8 text takes: its columns are its bytes less that.
namespace utf8_excess {

// What the valid sequences of `text` take beyond their columns; every other byte, ASCII or
// outside any valid sequence, takes one column and adds nothing.
std::size_t of(std::string_view text);

}  // namespace utf8_excess
