#include "runtime/textfile/textfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "runtime/common/error_numbers.hpp"
#include "runtime/textfile/devices.hpp"
#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/file_table.hpp"
#include "runtime/textfile/handles.hpp"
#include "runtime/textfile/line_reader.hpp"
#include "runtime/textfile/name_lookup.hpp"
#include "runtime/textfile/name_spelling.hpp"
#include "runtime/textfile/page_directory.hpp"
#include "runtime/textfile/page_files.hpp"

namespace textfile {
namespace {

using file_table::direction;
using file_table::open_file;

bool is_directory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The checks every opening makes before it looks at the host; returns the name as the host spells it.
std::string checked_name(int file_number, std::string_view given, errors::position at, spelling how = spelling::typed) {
  std::string name = how == spelling::typed ? name_spelling::host_spelling(given) : std::string(given);
  if (name.empty() || name.find_first_of("*?") != std::string::npos) errors::raise(error_numbers::bad_name, at);
  if (file_table::find(file_number) != nullptr) errors::raise(error_numbers::already_open, at);
  return name;
}

// Code 0 (a key without a character, or one the screen's codes lack) cannot stand in a name on
// disk: such a name names no file. It is missing like any other, unless a directory on its
// way is missing first.
[[noreturn]] void raise_no_such_name(const std::string& spelling, errors::position at) {
  const std::string directory = name_lookup::directory_of(spelling);
  std::optional<std::string> path;
  if (directory.find('\0') == std::string::npos) path = name_lookup::on_disk(directory, at);
  errors::raise(path && is_directory(*path) ? error_numbers::no_such_file : error_numbers::no_such_directory, at,
                ENOENT);
}

void open_device(int file_number, const devices::device& d, direction way, errors::position at,
                 page_lines lines = page_lines::written_one_at_a_time) {
  open_file f;
  f.file_number = file_number;
  f.way = way;
  f.hold_back_lines = lines == page_lines::held_back;
  // A serial line is not read ahead at opening: its first block comes when a line is asked for.
  f.handle = devices::open(d, way == direction::reading, at);
  file_table::add(std::move(f), at);
}

// Makes an opened file descriptor the file to read under `file_number`, opened by the path
// `name` ("" for standard input), and reads its first block.
void take_for_reading(int file_number, handles::descriptor handle, const std::string& name, errors::position at) {
  end_mark_found.reset();
  open_file f;
  f.file_number = file_number;
  f.way = direction::reading;
  f.handle = std::move(handle);
  struct stat status {};
  if (fstat(f.handle.fd, &status) != 0) file_errors::raise_host(errno, at);
  // Refused here rather than at the first read, so a directory fails where it was named.
  if (S_ISDIR(status.st_mode)) errors::raise(error_numbers::access_refused, at, EISDIR);
  f.name = name.substr(name.rfind('/') + 1);
  if (const off_t offset = lseek(f.handle.fd, 0, SEEK_CUR); offset > 0) f.taken_at = static_cast<std::uint64_t>(offset);
  line_reader::fill(f.read, f.handle.fd, at);
  file_table::add(std::move(f), at);
}

// Holds the directory at `path` in place of any held before; what was read of the one before
// serves this one no longer.
void hold(const std::string& path, errors::position at_open, errors::position at_lock) {
  name_lookup::forget_directory();
  page_directory::hold(path, at_open, at_lock);
}

// The directory a file to be written as `spelling` goes in, held, and the name's last part:
// write_directory, or the name's own directory part as found on disk.
int held_directory_of(const std::string& spelling, std::string& last_part, errors::position at) {
  const std::size_t slash = spelling.rfind('/');
  std::string directory = write_directory.value_or(".");
  if (slash != std::string::npos) {
    const std::optional<std::string> found = name_lookup::on_disk(spelling.substr(0, slash + 1), at);
    if (!found) errors::raise(error_numbers::no_such_directory, at, ENOENT);
    directory = *found;
  }
  const page_directory::held* held = page_directory::current();
  if (held == nullptr || held->path != directory) hold(directory, at, at);
  last_part = spelling.substr(slash + 1);
  return page_directory::current()->handle.fd;
}

// Whether the existing page just opened in the directory open as `directory` is a file open
// for reading, by its inode, by its name or by its path (file_table); one that is so by name
// is told by the name it was opened by, the one its directory spells.
bool is_being_read(const page_files::opened_page& page, int directory, errors::position at) {
  if (file_table::being_read(page.status)) return true;
  if (const open_file* source = file_table::read_as_page(directory, page_files::last_name.on_disk, at)) {
    page_files::last_name.on_disk = source->name;
    return true;
  }
  return file_table::read_spelt_otherwise(page.status, page.handle.fd, at);
}

// Whether the bytes taken so far end with a line end: CR, CR LF, or with the Unix-text rule an
// LF alone. The file's start counts as one.
bool ends_with_line_end(const std::string& before) {
  if (before.empty() || before.back() == '\x0D') return true;
  if (before.back() != '\x0A') return false;
  return lone_line_feed_ends_line || (before.size() == 2 && before.front() == '\x0D');
}

// The bytes a file open for reading holds from where it was taken, where it has a size: a
// plain file.
std::optional<std::uint64_t> size_from_start(const open_file& f) {
  struct stat status {};
  if (!f.handle.open() || fstat(f.handle.fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  return size > f.taken_at ? size - f.taken_at : 0;
}

void note_end_mark(const open_file& f) {
  const std::uint64_t mark = line_reader::bytes_taken(f.read);
  end_mark_found = end_mark{mark, ends_with_line_end(line_reader::bytes_before_next(f.read)), std::nullopt};
  // Counted from the size alone: the data ends at the mark, and so does the reading of a pipe,
  // a terminal or a device, which has no size to count by.
  if (const std::optional<std::uint64_t> size = size_from_start(f))
    end_mark_found->bytes_after = *size > mark ? *size - mark - 1 : 0;
}

// The file open for reading under the number, with a file descriptor behind it. The lines
// held back are written before the next read replaces the block they may stand in, and before
// the read could wait on a pipe or a terminal.
open_file& lines_of(int file_number, errors::position at) {
  open_file& f = file_table::open_as(file_number, direction::reading, at);
  if (!f.handle.open()) errors::raise(error_numbers::wrong_direction, at);
  if (line_reader::must_read(f.read)) write_held_back(errors::position::write_source_line);
  return f;
}

open_file& page_of(int file_number, errors::position at) {
  return file_table::open_as(file_number, direction::writing, at);
}

}  // namespace

void open_for_reading(int file_number, std::string_view name, errors::position at, spelling how) {
  const std::string host_name = checked_name(file_number, name, at, how);
  if (const auto* d = how == spelling::typed ? devices::named(name_spelling::capitals(host_name)) : nullptr)
    return open_device(file_number, *d, direction::reading, at);
  if (host_name.find('\0') != std::string::npos) raise_no_such_name(host_name, at);

  const auto try_first = how == spelling::typed ? name_lookup::first::capitals : name_lookup::first::as_spelt;
  const std::optional<std::string> path = name_lookup::on_disk(host_name, at, try_first);
  if (!path) errors::raise(error_numbers::no_such_directory, at, ENOENT);
  handles::descriptor source = handles::open_path(path->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (!source.open()) {
    if (errno == ENOENT)
      errors::raise(is_directory(name_lookup::directory_of(*path)) ? error_numbers::no_such_file
                                                                   : error_numbers::no_such_directory,
                    at, ENOENT);
    // A typed name may grow past what the file system takes for one part (a code above 127 is
    // up to three bytes on disk): no file has such a name, so it is missing like any other.
    if (errno == ENAMETOOLONG && how == spelling::typed) raise_no_such_name(host_name, at);
    file_errors::raise_host(errno, at);
  }

  take_for_reading(file_number, std::move(source), *path, at);
}

opening open_if_present(int file_number, std::string_view name, errors::position at, spelling how) {
  try {
    open_for_reading(file_number, name, at, how);
    return opening::opened;
  } catch (const errors::failure& failed) {
    if (failed.error_number != error_numbers::no_such_file) throw;
  }
  return opening::no_such_file;
}

void open_for_writing(int file_number, std::string_view name, errors::position at, spelling how, page_lines lines) {
  const std::string spelling = checked_name(file_number, name, at, how);
  if (const devices::device* d = how == spelling::typed ? devices::named(name_spelling::capitals(spelling)) : nullptr)
    return open_device(file_number, *d, direction::writing, at, lines);
  // No file can be created under a name holding code 0.
  if (spelling.find('\0') != std::string::npos) errors::raise(error_numbers::bad_name, at);

  std::string last_part;
  const int directory = held_directory_of(spelling, last_part, at);
  const auto lookup = how == spelling::typed ? page_files::lookup::other_spellings : page_files::lookup::exact;
  page_files::opened_page page = page_files::open(last_part, directory, at, lookup);
  if (!page.created && is_being_read(page, directory, at)) errors::raise(error_numbers::in_use, at);
  page_files::empty(page, at);
  open_file f;
  f.file_number = file_number;
  f.way = direction::writing;
  f.hold_back_lines = lines == page_lines::held_back;
  f.handle = std::move(page.handle);
  file_table::add(std::move(f), at);
}

std::string spelt_on_disk(std::string_view name) {
  const page_files::page_name& last = page_files::last_name;
  return name == last.asked ? last.on_disk : std::string(name);
}

void hold_page_directory(errors::position at_open, errors::position at_lock) {
  hold(write_directory.value_or("."), at_open, at_lock);
}

void read_text_line(int file_number, std::string& line, errors::position at) {
  open_file& f = lines_of(file_number, at);
  line_reader::read_line(f.read, f.handle.fd, lone_line_feed_ends_line, line, at);
}

int at_end_of_file(int file_number, errors::position at) {
  open_file& f = lines_of(file_number, at);
  if (!line_reader::at_end(f.read, f.handle.fd, at)) return 0;
  if (count_after_end_mark && !end_mark_found && line_reader::at_end_mark(f.read)) note_end_mark(f);
  return -1;
}

void write_text_line(int file_number, std::string_view text, errors::position at) {
  open_file& f = page_of(file_number, at);
  // One call for the text and its line end: a signal cannot leave half a line behind.
  page_writer::put_line_copy(f.lines, f.handle.fd, text, f.hold_back_lines, at);
}

line_reader::piece read_line_piece(int file_number, errors::position at) {
  open_file& f = lines_of(file_number, at);
  return line_reader::take_piece(f.read, f.handle.fd, lone_line_feed_ends_line, at);
}

void write_line_piece(int file_number, const line_reader::piece& piece, errors::position at) {
  open_file& f = page_of(file_number, at);
  page_writer::put(f.lines, f.handle.fd, piece.text, piece.line_ends, piece.carriage_return_line_feed,
                   f.hold_back_lines, at);
}

void write_held_back(errors::position at) { file_table::write_held_back(at); }

void close_file(int file_number, errors::position at) { file_table::close(file_number, at); }

void close_all_files(errors::position at, page_directory_after directory) {
  name_lookup::forget_directory();
  file_table::close_all(at);
  // Only once its pages are closed may another run write in the directory.
  if (directory == page_directory_after::released) page_directory::release();
  page_files::last_name = {};
}

void release_page_directory() { page_directory::release(); }

std::vector<name_lookup::numbered_entry> page_directory_entries(std::string_view before, std::string_view after,
                                                                bool ignore_case, std::uint64_t above,
                                                                errors::position at) {
  const page_directory::held* held = page_directory::current();
  if (held == nullptr) return {};
  return name_lookup::numbered_entries(held->handle.fd, before, after, ignore_case, above, at);
}

void close_all_quietly() {
  name_lookup::forget_directory();
  file_table::close_all_quietly();
  page_directory::release();
  page_files::last_name = {};
}

void open_standard_input(int file_number, errors::position at) {
  if (file_table::find(file_number) != nullptr) errors::raise(error_numbers::already_open, at);
  // A file descriptor of its own, so that closing the source leaves standard input as it was.
  handles::descriptor input(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
  if (!input.open()) file_errors::raise_host(errno, at);
  take_for_reading(file_number, std::move(input), {}, at);
}

std::uint64_t bytes_taken(int file_number) {
  const open_file* f = file_table::find(file_number);
  return f == nullptr ? 0 : line_reader::bytes_taken(f->read);
}

std::string write_directory_prefix() {
  if (!write_directory || write_directory->empty() || write_directory->ends_with('/'))
    return write_directory.value_or("");
  return *write_directory + '/';
}

std::string page_directory_name() { return write_directory.value_or("."); }

bool holds_unix_line_ends(int file_number) {
  const open_file* f = file_table::find(file_number);
  return f != nullptr && f->read.lone_line_feed_seen;
}

std::optional<std::uint64_t> size_of(int file_number) {
  const open_file* f = file_table::find(file_number);
  return f == nullptr ? std::nullopt : size_from_start(*f);
}

}  // namespace textfile
