#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts the program tells, spelt out once for every in-process test (tests/e2e/lib.sh
// spells them for the end-to-end tests): new words for a notice change them here alone.
namespace told {

// A text after the program's name, as standard error shows it; and as a line there, with its
// line end.
inline std::string prefixed(std::string_view text) { return "sheafwork: " + std::string(text); }
inline std::string message(std::string_view text) { return prefixed(text) + "\n"; }

// The long-line notice's words, as a scripted run tells them after the file's name.
inline std::string long_line(std::int64_t line_no, std::int64_t excess) {
  return "Line " + std::to_string(line_no) + " is " + std::to_string(excess) + " too long.";
}

// The long-line notice of a scripted run on standard error, naming the file as told.
inline std::string long_line_message(std::string_view file, std::int64_t line_no, std::int64_t excess) {
  return message(std::string(file) + ": " + long_line(line_no, excess));
}

// The dialogue's notice row, from column 1.
inline std::string long_line_row(std::int64_t line_no, std::int64_t excess) {
  return "     " + long_line(line_no, excess);
}

// A source that does not exist, after its name as told.
inline std::string not_found(std::string_view name) { return std::string(name) + " not found."; }

// The summary's sentences, each alone.
inline std::string lines_read(std::int64_t lines) {
  return "The original text had " + std::to_string(lines) + " lines.";
}
inline std::string pages_written(std::int64_t pages) { return "There now are " + std::to_string(pages) + " pages."; }

// The dialogue's summary rows, from column 1.
inline std::string lines_read_row(std::int64_t lines) { return "   " + lines_read(lines); }
inline std::string pages_written_row(std::int64_t pages) { return "   " + pages_written(pages); }

// The summary as a scripted run writes it on standard output.
inline std::string summary(std::int64_t lines, std::int64_t pages) {
  return lines_read(lines) + "\n" + pages_written(pages) + "\n";
}

// The text with each run of digits as one 0, to know a text whatever its numbers:
// numbers_as_0(row) == long_line_row(0, 0).
inline std::string numbers_as_0(std::string_view text) {
  const auto digit = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  std::string shown;
  for (std::size_t at = 0; at < text.size(); ++at)
    if (!digit(at) || at == 0 || !digit(at - 1)) shown.push_back(digit(at) ? '0' : text[at]);
  return shown;
}

}  // namespace told
