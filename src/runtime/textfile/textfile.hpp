#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/errors.hpp"
#include "runtime/textfile/line_reader.hpp"
#include "runtime/textfile/name_lookup.hpp"

// Text files named by a file number: 1 is the source, 2 the page file being written. Every
// operation either completes or raises its failure with the position of the caller's place.
//
// Lines: CR ends a line and one LF straight after it belongs to that end; the byte 0x1A ends
// the data and is never consumed; every other byte, LF included, is part of the line. Written
// lines get CR LF and nothing else; nothing is held back.
namespace textfile {

// Set by --lf for Unix text: an LF on its own also ends a line. A CR LF stays one line end.
inline bool lone_line_feed_ends_line = false;

// Set by -d: the directory, as the file system spells it, where a file to be written that is
// named without a directory goes; none for the working directory.
inline std::optional<std::string> write_directory;

// write_directory as the start of a path: empty, or ending in '/'.
std::string write_directory_prefix();

// The directory the pages go in as a message names it: write_directory as given, or "." for
// the working directory.
std::string page_directory_name();

// Opens the directory the pages go in (write_directory, else the working directory) and holds
// it until every file is closed: each file then opened for writing by a name without a
// directory part is created, looked up and checked in that directory, whatever becomes of its
// name meanwhile. One that may be read is also locked for this run: 70 at `at_lock` while
// another run holds it. Where it cannot be locked (a file system without locks, a directory
// that may be entered but not read) the run goes on without the lock.
void hold_page_directory(errors::position at_open, errors::position at_lock);

// How a name reached the program. A typed one is folded to capitals, cut to 255 characters and
// may name a device. One given on the command line is the file system's own: it is looked up
// as it stands, bytes unchanged, each part ignoring case only where nothing is spelt so.
enum class spelling { typed, as_given };

// Opens an existing file for reading; a missing one is not created (53).
void open_for_reading(int file_number, std::string_view name, errors::position at, spelling how = spelling::typed);

// Opens a source as open_for_reading does, and tells a missing file (53) by its result rather
// than raising it: the one failure the caller recovers from, each in its own way.
enum class opening { opened, no_such_file };
opening open_if_present(int file_number, std::string_view name, errors::position at, spelling how = spelling::typed);

// Reads the program's standard input (a file, a pipe, a terminal) as a source.
void open_standard_input(int file_number, errors::position at);

// For telling how far a split has come: the bytes of the file taken so far, and its size when
// it has one (a plain file), counted from where its descriptor stood when it was taken.
std::uint64_t bytes_taken(int file_number);

// Whether the file, read by the CR rule, has shown an LF inside a line before any CR ended
// one: Unix text, which wants lone_line_feed_ends_line.
bool holds_unix_line_ends(int file_number);
std::optional<std::uint64_t> size_of(int file_number);

// Opens an existing file and empties it (cut only when it holds anything), or creates a missing
// one. Only a plain file is written: a name that is a link, a pipe, a device, a socket or a
// directory fails with 75 before anything changes; a file open for reading fails with 70. A
// name without a directory part goes in the directory held (hold_page_directory), which is
// held now, with `at`, if none is; a name with one, never a page's, has its own directory held
// in place of that. A name given as_given is used exactly as it stands: its bytes unchanged,
// no other spelling looked for, no device.
//
// Its lines go out each as it is written, or, for a run that shows nothing of its lines, are
// held back: the lines of a block of the source then reach their page together, written before
// the next read of the source, a page change, a notice or the end.
enum class page_lines { written_one_at_a_time, held_back };
void open_for_writing(int file_number, std::string_view name, errors::position at, spelling how = spelling::typed,
                      page_lines lines = page_lines::written_one_at_a_time);

// `name`, a file to be written, as its directory spells it once it has been opened or refused:
// the entry that stood for it (a stale page2.txt for PAGE2.TXT), else `name` as it is.
std::string spelt_on_disk(std::string_view name);

// Reads the next line into `line`, without its line end, reusing the text's storage.
void read_text_line(int file_number, std::string& line, errors::position at);

// -1 when no data is left, else 0.
int at_end_of_file(int file_number, errors::position at);

// The next piece of the line being read, for a line of any length: its bytes in the block
// read, valid until the next read (see line_reader::take_piece).
line_reader::piece read_line_piece(int file_number, errors::position at);

// Where the data of a source ended at the end-of-text mark 0x1A rather than with the file.
struct end_mark {
  std::uint64_t at = 0;  // its place: the bytes before it
  // It stands where a line starts (after a line end, or as the file's first byte), rather than
  // after bytes of a line that it ends.
  bool opens_line = false;
  // The bytes of the file after it, none of them read as text, counted from its size; none
  // known for a source without one (a pipe, a terminal, a device).
  std::optional<std::uint64_t> bytes_after;
};

// Set by a scripted run, which tells what an end-of-text mark left unread: at_end_of_file, the
// first time it finds the data ended at the mark, notes it in end_mark_found. Nothing past the
// mark is read for it: a source without a size ends there without a count, as the run does.
inline bool count_after_end_mark = false;

// The mark noted so; none until one is, and again once a file is opened for reading.
inline std::optional<end_mark> end_mark_found;

// Writes the text and CR LF in one piece, after every line held back; or holds it back too,
// in a copy, where the file was opened with its lines held_back.
void write_text_line(int file_number, std::string_view text, errors::position at);

// Writes a piece of a source line as read_line_piece gave it, and its CR LF where the line
// ends there; the line goes out whole when it ends, or is held back (page_lines). A line
// whose end is never written is taken back when the files are closed.
void write_line_piece(int file_number, const line_reader::piece& piece, errors::position at);

// Writes the lines held back for every file open for writing: before anything that could
// show how far the split has come.
void write_held_back(errors::position at);

// Closes the file; a number that is not open is ignored.
void close_file(int file_number, errors::position at);

// Closes every open file, the most recently opened first; stops at the first failure. The
// directory the pages went in is let go with them, or, for a scripted run, which looks through
// it once its split is done, kept held, and locked, until release_page_directory.
enum class page_directory_after { released, kept };
void close_all_files(errors::position at, page_directory_after directory = page_directory_after::released);
void release_page_directory();

// The entries of the page directory held that are `before`, a number, then `after`, exactly or
// ignoring case, numbered above `above` (name_lookup::numbered_entries); none where no
// directory is held.
std::vector<name_lookup::numbered_entry> page_directory_entries(std::string_view before, std::string_view after,
                                                                bool ignore_case, std::uint64_t above,
                                                                errors::position at);

// Closes every open file and ignores any failure: for the way out after a report or an
// interrupt.
void close_all_quietly();

}  // namespace textfile
