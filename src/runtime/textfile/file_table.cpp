#include "runtime/textfile/file_table.hpp"

#include <cerrno>
#include <list>
#include <new>

#include "runtime/common/error_numbers.hpp"
#include "runtime/textfile/file_errors.hpp"

namespace file_table {
namespace {

// The most recently opened first.
std::list<open_file> open_files;

// Closing every file is one place for all of them: the failure says which file it was.
void close_taken(open_file& f, errors::position at) {
  if (const int failed = f.handle.close_now(); failed != 0) file_errors::raise_host(failed, at, f.file_number);
}

}  // namespace

open_file* find(int file_number) {
  for (open_file& f : open_files)
    if (f.file_number == file_number) return &f;
  return nullptr;
}

open_file& open_as(int file_number, direction way, errors::position at) {
  open_file* f = find(file_number);
  if (f == nullptr) errors::raise(error_numbers::not_open, at);
  if (f->way != way) errors::raise(error_numbers::wrong_direction, at);
  return *f;
}

void add(open_file&& f, errors::position at) {
  try {
    open_files.push_front(std::move(f));
  } catch (const std::bad_alloc&) {
    errors::raise(error_numbers::out_of_memory, at, ENOMEM);
  }
}

bool being_read(const struct stat& file) {
  for (const open_file& f : open_files) {
    if (f.way != direction::reading || !f.handle.open() || f.inode != file.st_ino) continue;
    if (f.device == file.st_dev) return true;
    // Size and time as they are now: a source that grows changes both for either view of it.
    struct stat now {};
    if (fstat(f.handle.fd, &now) == 0 && S_ISREG(now.st_mode) && S_ISREG(file.st_mode) && now.st_size == file.st_size &&
        now.st_mtim.tv_sec == file.st_mtim.tv_sec && now.st_mtim.tv_nsec == file.st_mtim.tv_nsec)
      return true;
  }
  return false;
}

void close(int file_number, errors::position at) {
  for (auto it = open_files.begin(); it != open_files.end(); ++it) {
    if (it->file_number != file_number) continue;
    open_file f = std::move(*it);
    open_files.erase(it);
    close_taken(f, at);
    return;
  }
}

void close_all(errors::position at) {
  while (!open_files.empty()) {
    open_file f = std::move(open_files.front());
    open_files.pop_front();
    close_taken(f, at);
  }
}

void close_all_quietly() { open_files.clear(); }

}  // namespace file_table
