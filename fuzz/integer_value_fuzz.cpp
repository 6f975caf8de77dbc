// Any typed answer gives a 16-bit value or failure 6 at the place it was read for; nothing
// else may come out of the number rule.
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dialogue/integer_value.hpp"
#include "runtime/common/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  constexpr auto at = errors::position::lines_per_page_answer;
  const int rounding = std::fegetround();
  try {
    const std::int16_t first = integer_value::of(answer, at);
    // The same answer always means the same number.
    if (integer_value::of(answer, at) != first) std::abort();
  } catch (const errors::failure& failed) {
    if (failed.error_number != 6 || failed.error_position != static_cast<int>(at)) std::abort();
  }
  // Rounding half to even must not leave the rounding mode changed for the rest of the program.
  if (std::fegetround() != rounding) std::abort();
  return 0;
}
