/*
 * Opens files by path or within an open directory, retrying when interrupted; a failed call's -1
 * becomes an empty owner, errno left for the caller.
 */
#include "runtime/textfile/handles.hpp"

#include <fcntl.h>

#include "runtime/common/retry.hpp"

namespace handles {

descriptor open_path(const char* path, int flags, mode_t mode) {
  return descriptor(retry::while_interrupted([&] { return ::open(path, flags, mode); }));
}

descriptor open_at(int directory_fd, const char* name, int flags, mode_t mode) {
  return descriptor(retry::while_interrupted([&] { return ::openat(directory_fd, name, flags, mode); }));
}

}  // namespace handles
