#pragma once

#include <cstdint>
#include <string>

// The settings, counters and strings that the dialogue, the splitting and the notices share.
// One instance lives for the whole run; a retry after a missing file keeps it as it is.
namespace program_values {

// The settings are 16-bit, as the program's integers are: arithmetic that leaves that range is
// failure 6 (errors::checked_sum). So are the counters in the dialogue; a scripted run counts
// its lines, pages and a line's length on, as far as a file can go.
struct values {
  std::string source_name;           // the file to split, exactly as typed or given
  std::string response;              // the last answer or key read, the pause's key included
  std::int16_t view_output = 0;      // 1: every line written is also shown, else 0
  std::int16_t lines_per_page = 0;   // page length in counted lines; never 0, may be negative
  std::int16_t max_line_chars = 0;   // the longest line copied without a notice, 25 or more
  std::int64_t page_number = 0;      // the page being written; at the end, the pages written
  std::int64_t lines_read = 0;       // source lines read so far; at the end, all of them
  std::int64_t page_line_count = 0;  // lines counted on the current page, its continued-from note included
  std::int64_t line_length = 0;      // of the line just read, before an empty one is replaced:
                                     // its bytes, or for UTF-8 text over the limit in bytes its columns
  std::string current_line;          // what is written next: a source line, its substitute or a note
  std::string blank_substitute;      // written for an empty source line: three blanks
  std::string notice_indent;         // five blanks before every notice and note
};

inline values program;

// Sets the values that do not start empty or at zero to their start values: the three blanks of
// an empty line, the five blanks before notes and notices, and page 1. The flow does this once
// as it starts; the tests start from the same values.
void set_start_values();

// The defaults of the two numeric settings, and the shortest line maximum accepted; the
// dialogue, the command line and --help all take them from here.
inline constexpr std::int16_t default_lines_per_page = 75;
inline constexpr std::int16_t default_max_line_chars = 72;
inline constexpr std::int16_t shortest_max_line_chars = 25;

// The file numbers: the source is read as 1, the page being written is 2.
inline constexpr int source_file = 1;
inline constexpr int page_file = 2;

}  // namespace program_values
