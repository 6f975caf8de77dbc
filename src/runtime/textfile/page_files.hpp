#pragma once

#include <sys/types.h>

#include <string_view>

#include "runtime/common/errors.hpp"
#include "runtime/textfile/handles.hpp"

// How a page file is opened. Only a plain file is ever written: a name that is a link, a pipe,
// a device, a socket or a directory is refused with 75 before anything changes, and so, in a
// sticky directory such as /tmp, is a page file another user left there or a second name of a
// file that lives elsewhere.
namespace page_files {

struct opened_page {
  handles::descriptor handle;
  bool created = false;  // this opening made it, a new plain file, empty
  // Of an existing one: what it is on disk, and whether it holds anything.
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
};

// Opens the page spelt so (a page name, not a device): a file spelt as it in capitals first,
// then one of another spelling that stands for it (name_lookup::to_write), else it is created
// in capitals; a spelling without a directory goes in `directory` ("" or ending in '/'). An
// existing one is not emptied yet.
opened_page open(std::string_view spelling, std::string_view directory, errors::position at);

// Empties an existing page in place, cut only when it holds anything (a cut costs a flush at
// closing on some file systems); an interrupted cut is tried again.
void empty(const opened_page& page, errors::position at);

}  // namespace page_files
