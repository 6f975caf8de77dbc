#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/errors.hpp"
#include "runtime/textfile/handles.hpp"
#include "runtime/textfile/line_reader.hpp"
#include "runtime/textfile/page_writer.hpp"

// The files open under their file numbers, the most recently opened first. Each record owns
// its file descriptor: a file taken out of the table is closed.
namespace file_table {

enum class direction { reading, writing };

struct open_file {
  int file_number = 0;
  direction way = direction::reading;
  // Nothing held for a device with nothing behind it: the keyboard when reading (it offers
  // no lines), NULL: when writing (the lines go nowhere).
  handles::descriptor handle;
  line_reader::block_state read;  // for a file open for reading
  // For a file open for reading: where its descriptor stood when it was taken, the bytes of a
  // plain file before the first read (standard input may come part read); 0 where it has none.
  std::uint64_t taken_at = 0;
  page_writer::held lines;       // for a file open for writing: what is on its way to it
  bool hold_back_lines = false;  // for a file open for writing: see textfile::page_lines
  // The last part of the name a file open for reading was opened by: "" for standard input
  // and the devices.
  std::string name;
};

// The file open under the number, or nullptr.
open_file* find(int file_number);

// The file open under the number the given way: 52 when none is, 54 when it is open the
// other way.
open_file& open_as(int file_number, direction way, errors::position at);

// Puts the file at the head of the table: 7 when there is no room for it, and its file descriptor is
// then closed by its owner on the way out.
void add(open_file&& f, errors::position at);

// Whether a file open for reading is this file on disk: the same device and inode, or the
// same plain file seen through another mount (a FUSE bind, a second NFS mount), which shows
// another device number but the same inode number, size and modification time, to the
// nanosecond. Each file read is looked at now, not as it was at its opening: a FUSE file
// system may have told a stale inode number then (bindfs, of a file replaced underneath while
// it kept what it had seen of the name).
bool being_read(const struct stat& file);

// Whether a file open for reading is, on a FUSE file system, this plain file open as `fd`
// spelt another way: of the same size and modification time, to the nanosecond, at a path that
// the kernel holds as this one's but for the case of its letters (name_spelling::same_but_case),
// where no directory on the way lists both spellings of a part. A file system that finds a
// name in any case may number one file anew for each spelling of its path, its directories'
// included (exfat-fuse: Notes/page2.txt and NOTES/PAGE2.TXT), and a source on standard input
// or through a link has no name of its own to compare with the page's. A listing that fails
// raises its error with `at`.
bool read_spelt_otherwise(const struct stat& file, int fd, errors::position at);

// The file open for reading that is, by its name, the existing page just opened as `page_name`
// in the directory open as `directory`, or nullptr: the file's name is the page's in any case
// of its letters (name_spelling::same_but_case), the directory's entry of that name is the
// file as it is now, and the directory does not list the two names as entries of their own. A
// file system that finds a name in any case (exFAT through exfat-fuse) may give each spelling
// of one file an inode number of its own, so that the page and the source are not one file by
// their inodes. Where the directory may not be listed, only a FUSE file system is taken to be
// such.
const open_file* read_as_page(int directory, std::string_view page_name, errors::position at);

// Takes the file out and closes it, raising a failure of the close; a number that is not open
// is ignored.
void close(int file_number, errors::position at);

// Closes every file, the most recently opened first; stops at the first failure.
void close_all(errors::position at);

// Writes what every file open for writing holds back.
void write_held_back(errors::position at);

// Closes every file and ignores any failure; a page keeps the whole lines it held back, and
// none of a line whose end it was never given.
void close_all_quietly();

}  // namespace file_table
