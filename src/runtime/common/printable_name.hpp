#pragma once

#include <string>
#include <string_view>

namespace printable_name {

// The name as a message may print it: each byte below 0x20 and 0x7F as an escape (\a \b \t
// \n \v \f \r \e, else \x01 ...), so that a hostile name cannot drive the terminal it is
// printed on. Every other byte is kept, a backslash included.
std::string of(std::string_view name);

}  // namespace printable_name
