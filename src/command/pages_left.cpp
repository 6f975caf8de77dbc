#include "command/pages_left.hpp"

#include <algorithm>
#include <cstddef>

#include "dialogue/program_values.hpp"
#include "pagination/page_names.hpp"
#include "pagination/standard_streams.hpp"
#include "runtime/common/quote.hpp"
#include "runtime/textfile/name_spelling.hpp"
#include "runtime/textfile/textfile.hpp"

namespace pages_left {
namespace {

using name_lookup::numbered_entry;

// At most so many names and ranges in the line; the rest are counted.
constexpr std::size_t most_told = 10;

// The names from `first` up to `end`, whose numbers follow one another, as one piece: three
// or more as a range, else the first alone (the caller takes the next).
std::size_t piece_at(const std::vector<numbered_entry>& left, std::size_t first, std::string& piece) {
  std::size_t end = first + 1;
  while (end < left.size() && left[end].number == left[end - 1].number + 1) ++end;
  if (end - first < 3) end = first + 1;
  piece = quote::of(left[first].name);
  if (end - first >= 3) piece += " to " + quote::of(left[end - 1].name);
  return end;
}

}  // namespace

std::vector<numbered_entry> above(std::vector<numbered_entry> entries, std::uint64_t last,
                                  const page_names::naming& naming) {
  std::erase_if(entries, [&](const numbered_entry& e) {
    if (e.number <= last || e.number > static_cast<std::uint64_t>(INT64_MAX)) return true;
    const std::string name = page_names::name_of(naming, static_cast<std::int64_t>(e.number));
    return naming.chosen ? e.name != name : name_spelling::capitals(e.name) != name;
  });
  return entries;
}

std::string words(std::vector<numbered_entry> left) {
  if (left.empty()) return {};
  std::sort(left.begin(), left.end(), [](const numbered_entry& a, const numbered_entry& b) {
    return a.number != b.number ? a.number < b.number : a.name < b.name;
  });
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < left.size() && pieces.size() < most_told) {
    std::string piece;
    at = piece_at(left, at, piece);
    pieces.push_back(piece);
  }
  if (at < left.size()) pieces.push_back(std::to_string(left.size() - at) + " more");
  std::string line;
  for (std::size_t k = 0; k < pieces.size(); ++k)
    line += (k == 0 ? "" : k + 1 == pieces.size() ? " and " : ", ") + pieces[k];
  const bool one = left.size() == 1;
  return line + (one ? " is" : " are") + " left from an earlier run";
}

void tell(const page_names::naming& naming) {
  const auto last = static_cast<std::uint64_t>(program_values::program.page_number);
  std::vector<numbered_entry> entries;
  try {
    entries = textfile::page_directory_entries(naming.before, naming.after, !naming.chosen, last,
                                               errors::position::close_at_end_of_split);
  } catch (const errors::failure&) {
    // The pages are all written: a directory that cannot be listed now only goes untold.
  }
  textfile::release_page_directory();
  const std::string told = words(above(std::move(entries), last, naming));
  if (!told.empty()) standard_streams::tell(quote::of(textfile::page_directory_name()) + ": " + told);
}

}  // namespace pages_left
