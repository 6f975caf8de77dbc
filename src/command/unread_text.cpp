/*
 * Puts into words where the end-of-text mark stands in a source and what it leaves unread; tell()
 * passes them on only when there are any.
 */
#include "command/unread_text.hpp"

#include "dialogue/program_values.hpp"
#include "pagination/standard_streams.hpp"

namespace unread_text {

std::string words(const textfile::end_mark& mark, std::int64_t lines) {
  // An unknown size leaves bytes_after empty, which does not compare equal to 0, so only a known
  // count of zero ends here without words.
  if (mark.bytes_after == 0u) return {};
  std::string where;
  if (!mark.opens_line)
    where = "line " + std::to_string(lines) + " ends at the end-of-text mark 0x1A";
  else if (lines > 0)
    where = "the end-of-text mark 0x1A follows line " + std::to_string(lines);
  else
    where = "the end-of-text mark 0x1A is the first byte";
  if (!mark.bytes_after) return where + "; anything after it is not read";
  const std::uint64_t after = *mark.bytes_after;
  return where + "; " + std::to_string(after) +
         (after == 1 ? " byte after it is not read" : " bytes after it are not read");
}

void tell() {
  if (!textfile::end_mark_found) return;
  const std::string told = words(*textfile::end_mark_found, program_values::program.lines_read);
  if (!told.empty()) standard_streams::tell_of_source(told);
}

}  // namespace unread_text
