#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/common/errors.hpp"

namespace integer_value {

// The integer an answer stands for: "&H", "&O"/"&Q", "&B" or "&" and digits in that base, else
// a decimal with sign, point and exponent, rounded half to even. Text that is no number gives
// 0; a value outside 16 bits is failure 6 at the given place.
std::int16_t of(std::string_view answer, errors::position at);

}  // namespace integer_value
