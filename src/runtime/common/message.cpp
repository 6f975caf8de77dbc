/*
 * The name is spelled only in prefixed; line appends a newline to its result.
 */
#include "runtime/common/message.hpp"

namespace message {

std::string prefixed(std::string_view text) {
  std::string named = "sheafwork: ";
  return named.append(text);
}

std::string line(std::string_view text) { return prefixed(text).append(1, '\n'); }

}  // namespace message
