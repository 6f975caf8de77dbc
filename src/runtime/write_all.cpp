/*
 * Loops over write, cutting what each call took off the front of the view, until nothing is left
 * or a call fails.
 */
#include "runtime/write_all.hpp"

#include <unistd.h>

#include <cerrno>

#include "runtime/interrupt.hpp"

namespace output {

int write_all(int fd, std::string_view bytes, on_signal signals) {
  const int saved_errno = errno;
  int error = 0;
  while (!bytes.empty() && error == 0) {
    // Stands inside the loop, so a write that ended with EINTR comes back through here before it
    // is tried again.
    if (signals == on_signal::stop) interrupt::check();
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      error = EIO;
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  errno = saved_errno;
  return error;
}

}  // namespace output
