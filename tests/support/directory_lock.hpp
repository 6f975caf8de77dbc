#pragma once

#include <string>

// Another run's hold on a directory, taken as a second copy of the program takes it: an opening
// of its own, locked with flock, kept until the holder goes.
struct directory_lock {
  int fd = -1;

  // `how` is LOCK_EX, as a run takes it, or LOCK_SH, as a reader of the pages may.
  explicit directory_lock(const std::string& path, int how);
  ~directory_lock();
  directory_lock(const directory_lock&) = delete;
  directory_lock& operator=(const directory_lock&) = delete;

  bool taken() const { return fd >= 0; }
};

// Whether another run could lock the directory now.
bool could_be_locked(const std::string& path);
