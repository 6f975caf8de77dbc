/*
 * Throws numbered errors as exceptions, including for sums that leave the 16-bit range.
 */
#include "runtime/failure.hpp"

#include <limits>

namespace errors {

void raise(int error_number, position at) {
  throw failure{error_number, static_cast<int>(at)};
}

std::int16_t checked_sum(int a, int b, position at) {
  // Summed in int, 32767 + 1 stays 32768, so the range test sees it before narrowing.
  const int sum = a + b;
  if (sum < std::numeric_limits<std::int16_t>::min() || sum > std::numeric_limits<std::int16_t>::max())
    raise(6, at);
  return static_cast<std::int16_t>(sum);
}

}  // namespace errors
