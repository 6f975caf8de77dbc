#pragma once

#include <cstdint>
#include <optional>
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

// Where the end-of-text mark 0x1A stood, as a scripted run tells it: inside line `line`, after
// it, or before any line.
inline std::string end_mark_in_line(std::int64_t line) {
  return "line " + std::to_string(line) + " ends at the end-of-text mark 0x1A";
}
inline std::string end_mark_after_line(std::int64_t line) {
  return "the end-of-text mark 0x1A follows line " + std::to_string(line);
}
inline std::string end_mark_first_byte() { return "the end-of-text mark 0x1A is the first byte"; }

// Where the mark stood and what it left unread: so many bytes, or, for a source without a
// size, what may follow uncounted.
inline std::string end_mark(std::string_view where, std::optional<std::uint64_t> after) {
  if (!after) return std::string(where) + "; anything after it is not read";
  return std::string(where) + "; " + std::to_string(*after) +
         (*after == 1 ? " byte after it is not read" : " bytes after it are not read");
}

// Pages left from an earlier run, `names` as told: one page, or more than one.
inline std::string page_left(std::string_view names) { return std::string(names) + " is left from an earlier run"; }
inline std::string pages_left(std::string_view names) { return std::string(names) + " are left from an earlier run"; }

// A --page-name refused: the name as given, and why.
inline std::string invalid_page_name(std::string_view format, std::string_view why) {
  return "invalid page name: '" + std::string(format) + "' (" + std::string(why) + ")";
}

// Standard input named as the source while it is closed.
inline std::string input_closed() { return "standard input is closed"; }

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
