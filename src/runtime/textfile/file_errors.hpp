#pragma once

#include "runtime/common/errors.hpp"

// The host's failure codes sorted into the program's error numbers.
namespace file_errors {

// The error number for a file operation the host refused with `code` (an errno value). A missing
// entry (ENOENT) counts as a missing directory on the way, 76: only the opening of a source can
// tell a missing file, 53, from that, and it does so itself.
int error_number(int code);

// Raises the error number of the host's failure code with the caller's place, and the file it
// concerns where the place alone does not say.
[[noreturn]] void raise_host(int code, errors::position at, int file_number = 0);

}  // namespace file_errors
