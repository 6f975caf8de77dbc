#pragma once

#include <cstdint>
#include <string>

#include "pagination/page_names.hpp"
#include "runtime/textfile/textfile.hpp"

// Copies the open source into the page files PAGE1.TXT, PAGE2.TXT, ... with the continued-on
// and continued-from notes, three blanks for each empty line and a notice for each line over
// the maximum.
namespace splitter {

// What a split does differently in a dialogue and in a scripted run, filled in by each at the
// start of its run; as it stands, the dialogue's.
struct settings {
  // The dialogue counts in 16 bits and reads each line whole, echoed on the console: a count
  // beyond 32767 fails with 6, a line longer than a string holds with 15. Otherwise the counts
  // go on and each line is streamed to its page a piece at a time, echoed on standard output,
  // so that a line of any length takes no more memory than a short one.
  bool sixteen_bits = true;
  // Held back where nothing sees a line before the next but the page it is on.
  textfile::page_lines lines = textfile::page_lines::written_one_at_a_time;
  // On standard error, with the hint that line 1 holds LF line ends.
  bool tells_progress = false;
  // Kept held for a look through it once the split is done (release_page_directory).
  textfile::page_directory_after directory = textfile::page_directory_after::released;
  // PAGE1.TXT, PAGE2.TXT, ... unless --page-name gave another.
  page_names::naming naming;
};

// Runs the whole split; on return every file is closed, and lines_read and page_number hold
// the summary's two figures.
void split_source(const settings& how);

// The bare decimal digits of n.
std::string number_text(std::int64_t n);

}  // namespace splitter
