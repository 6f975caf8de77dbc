#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

// Owners of what the host hands out: each is closed when its owner goes, however that happens.
namespace handles {

// A file descriptor with one owner, so that no path out of a failed opening leaves it open.
// -1 holds nothing.
struct descriptor {
  int fd = -1;

  descriptor() = default;
  explicit descriptor(int held) : fd(held) {}
  descriptor(descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  descriptor& operator=(descriptor&& other) noexcept {
    if (this != &other) {
      quietly_close();
      fd = std::exchange(other.fd, -1);
    }
    return *this;
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() { quietly_close(); }

  bool open() const { return fd >= 0; }

  // Hands the descriptor over to a new owner (a listing made from it) and holds nothing.
  int release() { return std::exchange(fd, -1); }

  // Closes it now: 0, or the errno of a close that failed. On this host a close cut short by a
  // signal has released the descriptor all the same, so EINTR is no failure.
  int close_now() {
    if (fd < 0) return 0;
    const int result = ::close(std::exchange(fd, -1));
    return result == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  // Keeps the errno of the failure that is on its way out past this owner.
  void quietly_close() {
    if (fd < 0) return;
    const int saved = errno;
    ::close(std::exchange(fd, -1));
    errno = saved;
  }
};

// Opens `path` as open(2) does, trying again when a signal cuts the opening short (a signal
// that stops the program is raised). An empty owner and errno when it fails.
descriptor open_path(const char* path, int flags, mode_t mode = 0);

// Opens `name` in the directory open as `directory_fd`, as openat(2) does, tried again likewise.
descriptor open_at(int directory_fd, const char* name, int flags, mode_t mode = 0);

struct directory_closer {
  void operator()(DIR* entries) const { closedir(entries); }
};

// A directory opened for listing.
using directory = std::unique_ptr<DIR, directory_closer>;

}  // namespace handles
