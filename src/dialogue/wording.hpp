#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The words of what the split tells, made once for the dialogue's screen and for a scripted
// run's standard output and error alike. The dialogue puts each where its layout says; a
// scripted run puts the program's name and the file before a notice.
namespace wording {

// Source line `line_no` is `excess` characters over the maximum: "Line 57 is 3 too long."
std::string long_line(std::int64_t line_no, std::int64_t excess);

// What follows the name of a source that does not exist, its blank included: " not found."
std::string_view not_found();

// The two sentences of the summary: "The original text had 130 lines." and "There now are 2
// pages."
struct summary_sentences {
  std::string lines;
  std::string pages;
};
summary_sentences summary(std::int64_t lines_read, std::int64_t pages_written);

}  // namespace wording
