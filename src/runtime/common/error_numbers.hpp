#pragma once

#include <string_view>

// The program's error numbers, each with what it means in words. This is the one list: the
// file services, the number rule and the console raise these names, a scripted run tells the
// words, and the manual page's list is held against it by a test.
namespace error_numbers {

inline constexpr int bad_argument = 5;
inline constexpr int overflow = 6;
inline constexpr int out_of_memory = 7;
inline constexpr int line_too_long = 15;
inline constexpr int not_open = 52;
inline constexpr int no_such_file = 53;
inline constexpr int wrong_direction = 54;
inline constexpr int already_open = 55;
inline constexpr int device_failure = 57;
inline constexpr int disk_full = 61;
inline constexpr int no_data_left = 62;
inline constexpr int bad_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int no_such_device = 68;
inline constexpr int in_use = 70;
inline constexpr int not_ready = 71;
inline constexpr int io_error = 72;
inline constexpr int access_refused = 75;
inline constexpr int no_such_directory = 76;

// `words` say what the number means, as the manual page lists it; `reason` is the same for
// the end of a scripted run's message, where no errno tells it: plain words, no quoting.
struct meaning {
  int error_number;
  std::string_view words;
  std::string_view reason;
};

inline constexpr meaning meanings[] = {
    {bad_argument, "a screen operation was given an argument out of range", "argument out of range"},
    {overflow,
     "a number does not fit in 16 bits (an answer such as 40000; in the dialogue, the 32768th line, page 32768)",
     "number out of range"},
    {out_of_memory, "out of memory", "out of memory"},
    {line_too_long, "a source line longer than 32750 characters, in the dialogue", "line longer than 32750 characters"},
    {not_open, "a file number that is not open", "file not open"},
    {no_such_file, "no such file (only when opening the source; that one is asked again)", "no such file"},
    {wrong_direction, "wrong direction, or a device that cannot be used that way", "device cannot be used that way"},
    {already_open, "a file number already open", "file already open"},
    {device_failure, "some other device or file-system failure", "device or file-system failure"},
    {disk_full, "the disk is full: fewer bytes written than given", "disk full: fewer bytes written than given"},
    {no_data_left, "reading past the end of the source", "read past the end"},
    {bad_name, "a bad file name: empty, or holding `*` or `?`; for a file to be written, also code 0", "bad file name"},
    {too_many_files, "too many files open", "too many files open"},
    {no_such_device, "no such device", "no such device"},
    {in_use,
     "the file is in use or the disk is write-protected; also a page file that is the source itself, and a page "
     "directory another run holds",
     "in use, write-protected, or the source itself"},
    {not_ready, "the drive is not ready: a device with nothing in it", "drive not ready"},
    {io_error, "an I/O error while reading or writing", "input/output error"},
    {access_refused, "access refused, or a directory where a file is wanted", "access refused"},
    {no_such_directory, "a directory in the path does not exist", "a directory in the path does not exist"},
};

// The reason a scripted run's message gives for an error number, or an empty text.
constexpr std::string_view reason_of(int error_number) {
  for (const meaning& m : meanings)
    if (m.error_number == error_number) return m.reason;
  return {};
}

}  // namespace error_numbers
