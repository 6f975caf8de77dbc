/*
 * Builds the sentences about long lines, a missing source and the summary as plain text, without
 * line ends or colours, so that each caller can place them itself.
 */
#include "dialogue/wording.hpp"

namespace wording {

std::string long_line(std::int64_t line_no, std::int64_t excess) {
  return "Line " + std::to_string(line_no) + " is " + std::to_string(excess) + " too long.";
}

std::string_view not_found() { return " not found."; }

summary_sentences summary(std::int64_t lines_read, std::int64_t pages_written) {
  return {"The original text had " + std::to_string(lines_read) + " lines.",
          "There now are " + std::to_string(pages_written) + " pages."};
}

}  // namespace wording
