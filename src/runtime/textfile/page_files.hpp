#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "runtime/common/errors.hpp"
#include "runtime/textfile/handles.hpp"

// How a page file is opened, in the directory the split holds (page_directory). Only a plain
// file is ever written: a name that is a link, a pipe, a device, a socket or a directory is
// refused with 75 before anything changes, and so, in a sticky directory such as /tmp, is a
// page file another user left there or a second name of a file that lives elsewhere.
namespace page_files {

struct opened_page {
  handles::descriptor handle;
  bool created = false;   // this opening made it, a new plain file, empty
  struct stat status {};  // of an existing one: what it is on disk
};

// The page last opened, or refused, by name: as it was asked for, and the entry of its
// directory it was opened or refused as.
struct page_name {
  std::string asked;
  std::string on_disk;
};
inline page_name last_name;

// How a page's name is found in its directory: as a typed name, in capitals or in another
// spelling that stands for it; or exactly as spelt, for a name the user chose.
enum class lookup { other_spellings, exact };

// Opens the page spelt so (its last part only, not a device) in the directory open as
// `directory`: a file spelt as it in capitals first, then one of another spelling that stands
// for it (name_lookup::to_write), else it is created in capitals; or, looked up exactly, the
// file spelt so, else it is created so. An existing one is not emptied yet.
opened_page open(std::string_view spelling, int directory, errors::position at, lookup how = lookup::other_spellings);

// Empties an existing page in place, cut only when it holds anything (a cut costs a flush at
// closing on some file systems); an interrupted cut is tried again.
void empty(const opened_page& page, errors::position at);

}  // namespace page_files
