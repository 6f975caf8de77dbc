/*
 * Loops over write until the bytes are gone or one call fails, and hands the error back as the
 * result.
 */
#include "runtime/common/output.hpp"

#include <unistd.h>

#include <cerrno>

#include "runtime/common/retry.hpp"

namespace output {

int write_all(int fd, std::string_view bytes, retry::on_signal signals) {
  const int saved_errno = errno;
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t written = retry::while_interrupted([&] { return ::write(fd, bytes.data(), bytes.size()); }, signals);
    // A short write, say 3 bytes of 10, leaves the other 7 for the next round.
    if (written > 0)
      bytes.remove_prefix(static_cast<std::size_t>(written));
    else
      error = written == 0 ? EIO : errno;
  }
  errno = saved_errno;
  return error;
}

}  // namespace output
