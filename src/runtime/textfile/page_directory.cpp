#include "runtime/textfile/page_directory.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <optional>

#include "runtime/common/error_numbers.hpp"
#include "runtime/common/retry.hpp"
#include "runtime/textfile/file_errors.hpp"

namespace page_directory {
namespace {

std::optional<held> now;

// A directory that may be entered but not read cannot be opened for reading: it is opened to
// be worked in, which is all that creating and opening its pages needs.
handles::descriptor opened(const std::string& path, bool& readable, errors::position at) {
  handles::descriptor directory = handles::open_path(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  readable = directory.open();
  if (!directory.open() && errno == EACCES)
    directory = handles::open_path(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (!directory.open()) file_errors::raise_host(errno, at);
  return directory;
}

// A lock held through another opening of the directory, by this program or any other, is
// 70. A file system that cannot lock says so (ENOLCK, EOPNOTSUPP; NFS, which locks only what
// is open for writing, EBADF): the split then goes on without the lock.
void take_lock(int directory, errors::position at) {
  if (retry::while_interrupted([&] { return flock(directory, LOCK_EX | LOCK_NB); }) != 0 && errno == EWOULDBLOCK)
    errors::raise(error_numbers::in_use, at, EWOULDBLOCK);
}

}  // namespace

void hold(const std::string& path, errors::position at_open, errors::position at_lock) {
  release();
  bool readable = false;
  held directory{opened(path, readable, at_open), path};
  if (readable) take_lock(directory.handle.fd, at_lock);
  now = std::move(directory);
}

const held* current() { return now ? &*now : nullptr; }

void release() { now.reset(); }

}  // namespace page_directory
