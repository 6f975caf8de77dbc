#include "runtime/textfile/file_table.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <list>
#include <new>
#include <optional>
#include <string>

#include "runtime/common/error_numbers.hpp"
#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/handles.hpp"
#include "runtime/textfile/name_lookup.hpp"
#include "runtime/textfile/name_spelling.hpp"

namespace file_table {
namespace {

// The most recently opened first.
std::list<open_file> open_files;

// The two files found last, the latest first: a split looks up its source and its page for
// every line. Forgotten whenever the table changes.
std::array<open_file*, 2> found_last{};

// Closing every file is one place for all of them: the failure says which file it was.
void close_taken(open_file& f, errors::position at) {
  // What fails here is the writing of the lines held back, and is told as such.
  if (f.way == direction::writing) page_writer::write_out(f.lines, f.handle.fd, errors::position::write_source_line);
  if (const int failed = f.handle.close_now(); failed != 0) file_errors::raise_host(failed, at, f.file_number);
}

// Whether the directory's entry under the file's name is the file read, as both are now.
bool entry_is(int directory, const open_file& f) {
  struct stat entry {};
  struct stat now {};
  return fstatat(directory, f.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && fstat(f.handle.fd, &now) == 0 &&
         entry.st_dev == now.st_dev && entry.st_ino == now.st_ino;
}

// The path the kernel holds for an open file, as it was spelt when opened; "" where it cannot
// tell.
std::string path_of(int fd) {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

// Whether two paths, the same but for case, are told apart by a directory on the way: one that
// lists both spellings of a part where they differ, as a file system that tells case apart
// does. The directories are those of `page`.
bool told_apart(const std::string& read, const std::string& page, errors::position at) {
  std::size_t in_read = 0, in_page = 0;
  while (in_read < read.size() && in_page < page.size()) {
    const std::size_t read_end = std::min(read.find('/', in_read), read.size());
    const std::size_t page_end = std::min(page.find('/', in_page), page.size());
    const std::string_view read_part = std::string_view(read).substr(in_read, read_end - in_read);
    const std::string_view page_part = std::string_view(page).substr(in_page, page_end - in_page);
    if (read_part != page_part) {
      const handles::descriptor parent{::open(page.substr(0, in_page).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
      if (parent.fd >= 0) {
        if (const std::optional<bool> both = name_lookup::lists_both(parent.fd, read_part, page_part, at);
            both && *both)
          return true;
      }
    }
    in_read = read_end + 1;
    in_page = page_end + 1;
  }
  return false;
}

// Whether two plain files on one FUSE file system are one file spelt two ways: of the same
// size and modification time, at paths that differ only in the case of their letters, which
// no directory on the way tells apart.
bool one_file_spelt_otherwise(const struct stat& read, int read_fd, const struct stat& page, int page_fd,
                              errors::position at) {
  if (read.st_dev != page.st_dev || !S_ISREG(read.st_mode) || !S_ISREG(page.st_mode) || read.st_size != page.st_size ||
      read.st_mtim.tv_sec != page.st_mtim.tv_sec || read.st_mtim.tv_nsec != page.st_mtim.tv_nsec)
    return false;
  struct statfs holder {};
  if (fstatfs(page_fd, &holder) != 0 || holder.f_type != FUSE_SUPER_MAGIC) return false;
  const std::string read_path = path_of(read_fd), page_path = path_of(page_fd);
  return name_spelling::same_but_case(read_path, page_path) && !told_apart(read_path, page_path, at);
}

// Whether two spellings of one name are two files in the directory: a file system that tells
// case apart lists each, one that finds a name in any case lists only the spelling stored.
bool listed_apart(int directory, std::string_view one, std::string_view other, errors::position at) {
  if (one == other) return false;
  if (const std::optional<bool> both = name_lookup::lists_both(directory, one, other, at)) return *both;
  struct statfs holder {};
  return fstatfs(directory, &holder) == 0 && holder.f_type != FUSE_SUPER_MAGIC;
}

}  // namespace

open_file* find(int file_number) {
  for (open_file* f : found_last)
    if (f != nullptr && f->file_number == file_number) return f;
  for (open_file& f : open_files) {
    if (f.file_number != file_number) continue;
    found_last = {&f, found_last[0]};
    return &f;
  }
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
    found_last = {};
  } catch (const std::bad_alloc&) {
    errors::raise(error_numbers::out_of_memory, at, ENOMEM);
  }
}

bool being_read(const struct stat& file) {
  for (const open_file& f : open_files) {
    if (f.way != direction::reading || !f.handle.open()) continue;
    // A file read that cannot be looked at may be this one: it is not written over on a guess.
    struct stat now {};
    if (fstat(f.handle.fd, &now) != 0) return true;
    if (now.st_ino != file.st_ino) continue;
    if (now.st_dev == file.st_dev) return true;
    // Size and time as they are now: a source that grows changes both for either view of it.
    if (S_ISREG(now.st_mode) && S_ISREG(file.st_mode) && now.st_size == file.st_size &&
        now.st_mtim.tv_sec == file.st_mtim.tv_sec && now.st_mtim.tv_nsec == file.st_mtim.tv_nsec)
      return true;
  }
  return false;
}

bool read_spelt_otherwise(const struct stat& file, int fd, errors::position at) {
  for (const open_file& f : open_files) {
    struct stat now {};
    if (f.way == direction::reading && f.handle.open() && fstat(f.handle.fd, &now) == 0 &&
        one_file_spelt_otherwise(now, f.handle.fd, file, fd, at))
      return true;
  }
  return false;
}

const open_file* read_as_page(int directory, std::string_view page_name, errors::position at) {
  for (const open_file& f : open_files)
    if (f.way == direction::reading && f.handle.open() && name_spelling::same_but_case(f.name, page_name) &&
        entry_is(directory, f) && !listed_apart(directory, f.name, page_name, at))
      return &f;
  return nullptr;
}

void close(int file_number, errors::position at) {
  for (auto it = open_files.begin(); it != open_files.end(); ++it) {
    if (it->file_number != file_number) continue;
    open_file f = std::move(*it);
    found_last = {};
    open_files.erase(it);
    close_taken(f, at);
    return;
  }
}

void close_all(errors::position at) {
  while (!open_files.empty()) {
    open_file f = std::move(open_files.front());
    found_last = {};
    open_files.pop_front();
    close_taken(f, at);
  }
}

void write_held_back(errors::position at) {
  for (open_file& f : open_files)
    if (f.way == direction::writing) page_writer::write_out(f.lines, f.handle.fd, at);
}

// The pages first: what they hold back may still be the source's bytes.
void close_all_quietly() {
  for (open_file& f : open_files)
    if (f.way == direction::writing) page_writer::finish_quietly(f.lines, f.handle.fd);
  found_last = {};
  open_files.clear();
}

}  // namespace file_table
