#pragma once

#include <cstdint>
#include <string>

// Copies the open source into the page files PAGE1.TXT, PAGE2.TXT, ... with the continued-on
// and continued-from notes, three blanks for each empty line and a notice for each line over
// the maximum.
namespace splitter {

// Runs the whole split; on return every file is closed, and lines_read and page_number hold
// the summary's two figures.
void split_source();

// The name page n has on disk, where a page of another spelling does not stand for it: by
// default "PAGE", its number, ".TXT", which the file services raise to capitals anyway, so
// this is the name they create, the name they look for and the name a message gives; else as
// --page-name made it (page_names::in_use), used as it stands.
std::string page_file_name(std::int64_t n);

// The bare decimal digits of n.
std::string number_text(std::int64_t n);

}  // namespace splitter
