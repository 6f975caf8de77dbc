/*
 * Turns a failed step into a thrown errors::failure, and adds 16-bit numbers under that same rule.
 */
#include "runtime/common/errors.hpp"

#include <limits>

#include "runtime/common/error_numbers.hpp"

namespace errors {

void raise(int error_number, position at, int host_error, int file_number) {
  throw failure{error_number, static_cast<int>(at), host_error, file_number};
}

std::int16_t checked_sum(int a, int b, position at) {
  // Added as int, so 32767 + 1 is 32768 here and is refused before the cast could change it.
  const int sum = a + b;
  if (sum < std::numeric_limits<std::int16_t>::min() || sum > std::numeric_limits<std::int16_t>::max())
    raise(error_numbers::overflow, at);
  return static_cast<std::int16_t>(sum);
}

}  // namespace errors
