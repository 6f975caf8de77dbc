#pragma once

#include <string>

#include "runtime/common/errors.hpp"
#include "runtime/textfile/handles.hpp"

// The directory a split writes its pages in, opened once before the first page and held until
// the split's files are closed. Every page is then created, looked up and checked through this
// one handle, never again through the directory's name: a directory renamed, or replaced by a
// link, while the split runs still gets every page, and the checks made of it hold for the
// directory written in.
//
// A directory that can be read is also locked for the split (flock, exclusive), so that no two
// runs ever write their pages into one directory at once; the kernel drops the lock however
// the program ends. Where no lock can be had (a file system that does not lock, a directory
// that may be entered but not read), the split goes on without one.
namespace page_directory {

struct held {
  // Open for reading where the directory may be read; else open only to be worked in (O_PATH),
  // which still creates and opens the pages of a directory that may be entered but not listed.
  handles::descriptor handle;
  std::string path;  // as it was opened by: "." for the working directory
};

// Opens the directory `path` names (taken from the working directory) and holds it in place of
// any held before; then takes the lock: 70 at `at_lock` while another run holds it.
void hold(const std::string& path, errors::position at_open, errors::position at_lock);

// The directory held, or nullptr.
const held* current();

// Closes the directory held, which drops its lock.
void release();

}  // namespace page_directory
