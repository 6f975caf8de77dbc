#include "runtime/textfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <list>
#include <new>

#include "runtime/error_numbers.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/handles.hpp"
#include "runtime/file_names.hpp"
#include "runtime/interrupt.hpp"

namespace textfile {
namespace {

enum class direction { reading, writing };

constexpr std::size_t block_size = 128;
constexpr char carriage_return = '\x0D';
constexpr char line_feed = '\x0A';
constexpr char end_of_data = '\x1A';

struct open_file {
  int file_number = 0;
  direction way = direction::reading;
  // Nothing held for a device with nothing behind it: the keyboard when reading (it offers
  // no lines), NULL: when writing (the lines go nowhere).
  handles::descriptor handle;
  std::array<char, block_size> block{};
  std::size_t valid = 0;  // bytes of `block` filled by the last read
  std::size_t next = 0;   // the next unread byte of `block`
  std::uint64_t fetched = 0;  // bytes read from the file into `block` so far
  bool drained = false;   // a read found nothing more; none is tried again
  // A CR ended the last block, so an LF opening the next one still belongs to its line end.
  bool line_feed_may_follow = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// The most recently opened first.
std::list<open_file> open_files;

// The devices, known by the first five characters of a name. SCRN: and CONS: take no lines
// either way: the screen belongs to the console, and bytes written past it would spoil what it
// shows. The printers and serial lines are the host's first ones.
struct device {
  std::string_view name;
  const char* host_path;  // nullptr: nothing behind it
  bool readable;
  bool writable;
};
constexpr device devices[] = {
    {"NULL:", nullptr, false, true},        {"KYBD:", nullptr, true, false},
    {"SCRN:", nullptr, false, false},       {"CONS:", nullptr, false, false},
    {"LPT1:", "/dev/lp0", false, true},     {"LPT2:", "/dev/lp1", false, true},
    {"LPT3:", "/dev/lp2", false, true},     {"COM1:", "/dev/ttyS0", true, true},
    {"COM2:", "/dev/ttyS1", true, true},    {"COM3:", "/dev/ttyS2", true, true},
    {"COM4:", "/dev/ttyS3", true, true},
};

const device* device_named(std::string_view name) {
  for (const device& d : devices)
    if (name.substr(0, d.name.size()) == d.name) return &d;
  return nullptr;
}

[[noreturn]] void raise_host(int code, errors::position at) {
  errors::raise(file_errors::error_number(code), at);
}

open_file* find(int file_number) {
  for (open_file& f : open_files)
    if (f.file_number == file_number) return &f;
  return nullptr;
}

open_file& open_as(int file_number, direction way, errors::position at) {
  open_file* f = find(file_number);
  if (f == nullptr) errors::raise(errors::not_open, at);
  if (f->way != way) errors::raise(errors::wrong_direction, at);
  return *f;
}

bool is_directory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The checks every opening makes before it looks at the host; gives the name as the host spells it.
std::string checked_name(int file_number, std::string_view given, errors::position at,
                         spelling how = spelling::typed) {
  std::string name = how == spelling::typed ? file_names::host_spelling(given) : std::string(given);
  if (name.empty() || name.find_first_of("*?") != std::string::npos) errors::raise(errors::bad_name, at);
  if (find(file_number) != nullptr) errors::raise(errors::already_open, at);
  return name;
}

// Code 0 (a key without a character, or one the screen's codes lack) cannot stand in a name on
// disk: such a name names no file. It is missing like any other, unless a directory on its
// way is missing first.
[[noreturn]] void raise_no_such_name(const std::string& spelling, errors::position at) {
  const std::size_t slash = spelling.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : spelling.substr(0, slash);
  std::optional<std::string> path;
  if (directory.find('\0') == std::string::npos) path = file_names::on_disk(directory, at);
  errors::raise(path && is_directory(*path) ? errors::no_such_file : errors::no_such_directory, at);
}

// Puts the file at the head of the table; when there is no room for it, its handle is closed
// by its owner on the way out.
void add(open_file&& f, errors::position at) {
  try {
    open_files.push_front(std::move(f));
  } catch (const std::bad_alloc&) {
    errors::raise(errors::out_of_memory, at);
  }
}

int open_waiting_out_signals(const char* path, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
    interrupt::check();
  }
}

// A serial line is opened without waiting for its carrier, then read and written blocking.
handles::descriptor open_host_device(const char* path, int flags, errors::position at) {
  handles::descriptor device(open_waiting_out_signals(path, flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0));
  if (!device.open()) errors::raise(errno == ENOENT ? errors::no_such_device : file_errors::error_number(errno), at);
  const int status = fcntl(device.fd, F_GETFL);
  if (status < 0 || fcntl(device.fd, F_SETFL, status & ~O_NONBLOCK) < 0) raise_host(errno, at);
  return device;
}

void open_device(int file_number, const device& d, direction way, errors::position at) {
  if (!(way == direction::reading ? d.readable : d.writable)) errors::raise(errors::wrong_direction, at);
  open_file f;
  f.file_number = file_number;
  f.way = way;
  // A serial line is not read ahead at opening: its first block comes when a line is asked for.
  if (d.host_path != nullptr)
    f.handle = open_host_device(d.host_path, way == direction::reading ? O_RDONLY : O_WRONLY, at);
  add(std::move(f), at);
}

std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Page files are opened without following a symbolic link: in a shared directory a link left
// under a page's name would have the page overwrite whatever it points to. Not waiting keeps
// a pipe without a reader from holding the program; a plain file takes no notice of it.
constexpr int page_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A failure to open `path` as a page: a link (ELOOP), or a pipe without a reader or a socket
// (ENXIO), is refused as not a file to write; the same codes from a path that cannot be
// followed keep their meaning.
[[noreturn]] void refuse_page(const std::string& path, int code, errors::position at) {
  struct stat status {};
  if ((code == ELOOP || code == ENXIO) && lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    errors::raise(errors::access_refused, at);
  raise_host(code, at);
}

// In a sticky directory (such as /tmp) anyone may leave a file under a page's name: one of
// another user, unless the directory is its owner's, or another name (a hard link) of a file
// that lives elsewhere would take this run's text. The kernel's own guard for such files
// holds only for an opening that may create one, and only where it is switched on; this one
// always holds.
bool planted_in_shared_directory(const std::string& directory, const struct stat& page) {
  struct stat holder {};
  if (stat(directory.c_str(), &holder) != 0) return true;
  if ((holder.st_mode & S_ISVTX) == 0) return false;
  return page.st_nlink > 1 || (page.st_uid != geteuid() && page.st_uid != holder.st_uid);
}

// Opens the page file for writing; `created` tells whether this opening made it, new and
// empty. A file spelt as the page in capitals comes first, then one of another spelling that
// stands for it; when neither is there the page is created in capitals. Creating it
// exclusively tells a new file from an existing one without a further call, and a name taken
// meanwhile by anything at all, a link included, is then opened as existing.
handles::descriptor open_page(const file_names::write_target& target, bool& created, errors::position at) {
  std::string other = target.other_spelling;
  for (int attempt = 0;; ++attempt) {
    const std::string* tried = &target.path;
    int fd = -1;
    if (other.empty()) {
      fd = open_waiting_out_signals(target.path.c_str(), page_flags | O_CREAT | O_EXCL, 0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) fd = open_waiting_out_signals(target.path.c_str(), page_flags, 0);
    } else {
      fd = open_waiting_out_signals(target.path.c_str(), page_flags, 0);
      if (fd < 0 && errno == ENOENT) {
        tried = &other;
        fd = open_waiting_out_signals(other.c_str(), page_flags, 0);
        if (fd < 0 && errno == ENOENT) other.clear();  // neither is there now: it is created
      }
    }
    if (fd >= 0) return handles::descriptor(fd);
    const int refused = errno;
    // A name that came or went between two tries is tried again, a few times.
    if (refused != ENOENT || attempt == 3) refuse_page(*tried, refused, at);
  }
}

// Cuts the file to length 0; an interrupted cut is tried again.
void cut(const handles::descriptor& page, errors::position at) {
  while (ftruncate(page.fd, 0) != 0) {
    if (errno != EINTR) raise_host(errno, at);
    interrupt::check();
  }
}

// Makes the next unread byte available, reading the next block when this one is used up;
// false when the data is used up.
bool fill(open_file& f, errors::position at) {
  while (f.next == f.valid) {
    if (f.drained) return false;
    // A signal that came while the program was busy is seen here, not only at the next wait.
    interrupt::check();
    const ssize_t got = ::read(f.handle.fd, f.block.data(), block_size);
    if (got < 0) {
      if (errno != EINTR) raise_host(errno, at);
      interrupt::check();
      continue;
    }
    f.valid = static_cast<std::size_t>(got);
    f.next = 0;
    f.fetched += f.valid;
    if (got == 0) {
      f.drained = true;
      return false;
    }
    if (f.line_feed_may_follow && f.block[0] == line_feed) f.next = 1;
    f.line_feed_may_follow = false;
  }
  return true;
}

void append(std::string& line, const char* bytes, std::size_t count, errors::position at) {
  if (line.size() + count > longest_line) errors::raise(errors::line_too_long, at);
  try {
    line.append(bytes, count);
  } catch (const std::bad_alloc&) {
    errors::raise(errors::out_of_memory, at);
  }
}

void close_handle(open_file& f, errors::position at) {
  if (const int failed = f.handle.close_now(); failed != 0) raise_host(failed, at);
}

// Makes an opened handle the file to read under `file_number` and reads its first block.
void take_for_reading(int file_number, handles::descriptor handle, errors::position at) {
  open_file f;
  f.file_number = file_number;
  f.way = direction::reading;
  f.handle = std::move(handle);
  struct stat status {};
  if (fstat(f.handle.fd, &status) != 0) raise_host(errno, at);
  // Refused here rather than at the first read, so a directory fails where it was named.
  if (S_ISDIR(status.st_mode)) errors::raise(errors::access_refused, at);
  // Kept so that a page file that is this very file is refused.
  f.device = status.st_dev;
  f.inode = status.st_ino;
  fill(f, at);
  add(std::move(f), at);
}

}  // namespace

void open_for_reading(int file_number, std::string_view name, errors::position at, spelling how) {
  const std::string host_name = checked_name(file_number, name, at, how);
  if (const device* d = how == spelling::typed ? device_named(file_names::capitals(host_name)) : nullptr)
    return open_device(file_number, *d, direction::reading, at);
  if (host_name.find('\0') != std::string::npos) raise_no_such_name(host_name, at);

  const file_names::first try_first = how == spelling::typed ? file_names::first::capitals : file_names::first::as_spelt;
  const std::optional<std::string> path = file_names::on_disk(host_name, at, try_first);
  if (!path) errors::raise(errors::no_such_directory, at);
  handles::descriptor source(open_waiting_out_signals(path->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0));
  if (!source.open()) {
    if (errno == ENOENT) errors::raise(is_directory(parent_of(*path)) ? errors::no_such_file : errors::no_such_directory, at);
    // A typed name may grow past what the file system takes for one part (a code above 127 is
    // up to three bytes on disk): no file has such a name, so it is missing like any other.
    if (errno == ENAMETOOLONG && how == spelling::typed) raise_no_such_name(host_name, at);
    raise_host(errno, at);
  }

  take_for_reading(file_number, std::move(source), at);
}

opening open_source(int file_number, std::string_view name, errors::position at, spelling how) {
  try {
    open_for_reading(file_number, name, at, how);
    return opening::opened;
  } catch (const errors::failure& failed) {
    if (failed.error_number != errors::no_such_file) throw;
  }
  return opening::no_such_file;
}

void open_for_writing(int file_number, std::string_view name, errors::position at) {
  const std::string spelling = checked_name(file_number, name, at);
  if (const device* d = device_named(file_names::capitals(spelling)))
    return open_device(file_number, *d, direction::writing, at);
  // No file can be created under a name holding code 0.
  if (spelling.find('\0') != std::string::npos) errors::raise(errors::bad_name, at);

  const std::optional<file_names::write_target> target = file_names::to_write(spelling, at);
  if (!target) errors::raise(errors::no_such_directory, at);
  bool created = false;
  open_file f;
  f.file_number = file_number;
  f.way = direction::writing;
  f.handle = open_page(*target, created, at);
  // A file this opening created is a new plain file, empty, and not the source; only one that
  // was there already needs looking at, and cutting if it holds anything (a cut costs a flush
  // at closing on some file systems).
  if (!created) {
    struct stat status {};
    if (fstat(f.handle.fd, &status) != 0) raise_host(errno, at);
    // A page file is only ever a plain file: never a device, pipe or socket a name was left as.
    if (!S_ISREG(status.st_mode) || planted_in_shared_directory(parent_of(target->path), status))
      errors::raise(errors::access_refused, at);
    for (const open_file& other : open_files)
      if (other.way == direction::reading && other.handle.open() && other.device == status.st_dev &&
          other.inode == status.st_ino)
        errors::raise(errors::in_use, at);
    if (status.st_size > 0) cut(f.handle, at);
    f.device = status.st_dev;
    f.inode = status.st_ino;
  }
  add(std::move(f), at);
}

void read_text_line(int file_number, std::string& line, errors::position at) {
  open_file& f = open_as(file_number, direction::reading, at);
  if (!f.handle.open()) errors::raise(errors::wrong_direction, at);
  if (!fill(f, at) || f.block[f.next] == end_of_data) errors::raise(errors::no_data_left, at);

  line.clear();
  while (fill(f, at)) {
    const char* start = f.block.data() + f.next;
    const std::size_t left = f.valid - f.next;
    const auto* end_mark = static_cast<const char*>(std::memchr(start, end_of_data, left));
    const std::size_t data = end_mark != nullptr ? static_cast<std::size_t>(end_mark - start) : left;
    const char* line_end = static_cast<const char*>(std::memchr(start, carriage_return, data));
    if (lone_line_feed_ends_line) {
      const std::size_t before = line_end != nullptr ? static_cast<std::size_t>(line_end - start) : data;
      if (const auto* lf = static_cast<const char*>(std::memchr(start, line_feed, before))) line_end = lf;
    }
    const std::size_t taken = line_end != nullptr ? static_cast<std::size_t>(line_end - start) : data;
    append(line, start, taken, at);
    f.next += taken;
    if (line_end != nullptr) {
      ++f.next;
      if (*line_end == line_feed) return;
      if (f.next == f.valid)
        f.line_feed_may_follow = true;
      else if (f.block[f.next] == line_feed)
        ++f.next;
      return;
    }
    // The end mark stays unread, so every later look finds the data ended.
    if (end_mark != nullptr) return;
  }
}

int at_end_of_file(int file_number, errors::position at) {
  open_file& f = open_as(file_number, direction::reading, at);
  if (!f.handle.open()) errors::raise(errors::wrong_direction, at);
  return fill(f, at) && f.block[f.next] != end_of_data ? 0 : -1;
}

void write_text_line(int file_number, std::string_view text, errors::position at) {
  const open_file& f = open_as(file_number, direction::writing, at);
  const int fd = f.handle.fd;
  if (fd < 0) return;
  static const char line_end[] = {carriage_return, line_feed};
  // One call for the text and its line end: a signal cannot leave half a line behind.
  iovec pieces[2] = {{const_cast<char*>(text.data()), text.size()},
                     {const_cast<char*>(line_end), sizeof line_end}};
  const std::size_t whole = text.size() + sizeof line_end;
  interrupt::check();
  for (;;) {
    const ssize_t put = ::writev(fd, pieces, 2);
    if (put >= 0) {
      if (static_cast<std::size_t>(put) != whole) {
        // The disk took part of the line: take that part back, so that the file ends with the
        // last whole line written.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end >= put && ::ftruncate(fd, end - put) == 0) ::lseek(fd, end - put, SEEK_SET);
        errors::raise(errors::disk_full, at);
      }
      return;
    }
    if (errno != EINTR) raise_host(errno, at);
    interrupt::check();
  }
}

void close_file(int file_number, errors::position at) {
  for (auto it = open_files.begin(); it != open_files.end(); ++it) {
    if (it->file_number != file_number) continue;
    open_file f = std::move(*it);
    open_files.erase(it);
    close_handle(f, at);
    return;
  }
}

void close_all_files(errors::position at) {
  file_names::forget_directory();
  while (!open_files.empty()) {
    open_file f = std::move(open_files.front());
    open_files.pop_front();
    close_handle(f, at);
  }
}

void close_all_quietly() {
  file_names::forget_directory();
  open_files.clear();
}

void open_standard_input(int file_number, errors::position at) {
  if (find(file_number) != nullptr) errors::raise(errors::already_open, at);
  // A handle of its own, so that closing the source leaves standard input as it was.
  handles::descriptor input(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
  if (!input.open()) raise_host(errno, at);
  take_for_reading(file_number, std::move(input), at);
}

std::uint64_t bytes_taken(int file_number) {
  const open_file* f = find(file_number);
  return f == nullptr ? 0 : f->fetched - (f->valid - f->next);
}

std::optional<std::uint64_t> size_of(int file_number) {
  const open_file* f = find(file_number);
  struct stat status {};
  if (f == nullptr || !f->handle.open() || fstat(f->handle.fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace textfile
