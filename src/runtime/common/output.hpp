#pragma once

#include <string_view>

#include "runtime/common/retry.hpp"

// Writing to a file descriptor until every byte is out: a pipe, a terminal or a file may take
// less than it is given, and a signal may interrupt a write before it takes anything.
namespace output {

// Writes all of `bytes` to `fd`, again after EINTR. Returns 0, or the errno of the write that
// failed (EIO for a write that took nothing without saying why). errno itself is left as found.
// By default only EINTR is looked at, so that a dying program may write too.
int write_all(int fd, std::string_view bytes, retry::on_signal signals = retry::on_signal::go_on);

}  // namespace output
