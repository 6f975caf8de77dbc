#pragma once

#include <cstdint>
#include <string>

// The settings, counters and strings that the dialogue, the splitting and the notices share.
// One instance lives for the whole run; a retry after a missing file keeps it as it is.
namespace flow {

struct program_values {
  std::string source_name;  // as typed
  std::string response;     // the last answer or key read
  std::int16_t view_output = 0;
  std::int16_t lines_per_page = 0;
  std::int16_t max_line_chars = 0;
  std::int16_t page_number = 0;
  std::int16_t lines_read = 0;
  std::int16_t page_line_count = 0;
  std::int16_t line_length = 0;
  std::string current_line;
  std::string blank_substitute;
  std::string notice_indent;
};

inline program_values program;

// Sets the values that do not start empty or at zero to their start values: the three blanks of
// an empty line, the five blanks before notes and notices, and page 1. The flow does this once
// as it starts; the tests start from the same values.
void set_start_values();

// The defaults of the two numeric settings, and the shortest line maximum accepted; the
// dialogue and the command line both hold to them.
inline constexpr std::int16_t default_lines_per_page = 75;
inline constexpr std::int16_t default_max_line_chars = 72;
inline constexpr std::int16_t shortest_max_line_chars = 25;

// The file numbers: the source is read as 1, the page being written is 2.
inline constexpr int source_file = 1;
inline constexpr int page_file = 2;

}  // namespace flow
