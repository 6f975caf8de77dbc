/*
 * Opens a path, trying again after each EINTR unless interrupt::check throws for a signal already
 * noted.
 */
#include "runtime/handles.hpp"

#include <fcntl.h>

#include "runtime/interrupt.hpp"

namespace handles {

descriptor open_path(const char* path, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return descriptor(fd);
    interrupt::check();
  }
}

}  // namespace handles
