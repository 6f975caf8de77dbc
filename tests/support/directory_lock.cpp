/*
 * Holds a flock on a directory through its open descriptor, and gives up at once if the lock is
 * taken.
 */
#include "support/directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

directory_lock::directory_lock(const std::string& path, int how)
    : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd >= 0 && flock(fd, how | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
  }
}

directory_lock::~directory_lock() {
  if (fd >= 0) ::close(fd);
}

// The temporary closes its descriptor before the caller gets the answer.
bool could_be_locked(const std::string& path) { return directory_lock(path, LOCK_EX).taken(); }
