#pragma once

#include <string>

#include "pagination/page_names.hpp"
#include "runtime/common/errors.hpp"

// How a scripted run tells a failure that stops it, as the tools beside it do: the file the
// failure concerns, the reason, then the number and place for reference, e.g.
//   PAGE3.TXT: No space left on device (Error 61 at pgm-ctr: 24)
// The file is the source, the page file or standard output, as the failing place says; the
// reason is the system's own where the host refused something, else the error list's.
namespace failure_message {

// The message without the program's name before it or a line end after it; a page is named
// by the run's `pages`.
std::string of(const errors::failure& failed, const page_names::naming& pages);

// The source as a message names it: its name with control bytes escaped, or "standard input".
std::string source_name();

}  // namespace failure_message
