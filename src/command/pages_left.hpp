#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pagination/page_names.hpp"
#include "runtime/textfile/name_lookup.hpp"

// Page files of an earlier run that the split did not reach: a shorter run leaves pages of a
// longer one behind it, numbered above its last, which `cat PAGE*.TXT` or `lpr` would then
// take with its own. A scripted run tells them, in one line, and leaves them where they are.
namespace pages_left {

// The pages of the run's naming among `entries` numbered above `last`:
// for the default naming, every spelling that stands for such a page (page9.txt for
// PAGE9.TXT), as a typed name's look-up finds it; for a name given, that name exactly.
std::vector<name_lookup::numbered_entry> above(std::vector<name_lookup::numbered_entry> entries, std::uint64_t last,
                                               const page_names::naming& naming);

// The line for the pages left, in the order of their numbers: "PAGE3.TXT to PAGE7.TXT are
// left from an earlier run", three or more numbers in a row as a range, the others each by
// name ("PAGE3.TXT, PAGE5.TXT and PAGE9.TXT"), ten names or ranges at most, then how many
// more; "" for none.
std::string words(std::vector<name_lookup::numbered_entry> left);

// Looks through the page directory, still held once the split is done, and tells the pages
// of `naming` left there after the page_number pages written, naming the directory as every
// message does.
void tell(const page_names::naming& naming);

}  // namespace pages_left
