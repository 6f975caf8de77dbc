#include "dialogue/integer_value.hpp"

namespace flow {
std::int16_t integer_value(std::string_view, errors::position) { return 0; }
}  // namespace flow
