#pragma once

#include <string_view>

// Writing to a file descriptor until every byte is out: a pipe, a terminal or a file may take
// less than it is given, and a signal may interrupt a write before it takes anything.
namespace output {

enum class on_signal {
  go_on,  // an interrupted write is tried again; async-signal-safe, for a dying program too
  stop,   // a signal noted for the program ends the writing with interrupt::interrupted
};

// Writes all of `bytes` to `fd`, again after EINTR. Returns 0, or the errno of the write that
// failed (EIO for a write that took nothing without saying why). errno itself is left as found.
int write_all(int fd, std::string_view bytes, on_signal signals = on_signal::go_on);

}  // namespace output
