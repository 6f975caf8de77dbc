#pragma once

#include <cstdint>
#include <string>

#include "runtime/textfile/textfile.hpp"

// The end-of-text mark 0x1A ends a source's data wherever it stands, and a scripted run says so
// when the mark leaves bytes unread: a stray mark in a text would otherwise drop the rest of it
// without a word. A mark that is the file's last byte, as DOS wrote one, leaves nothing unread
// and is not told.
namespace unread_text {

// The words for the mark after `lines` lines read: where it stands and how many bytes after it
// are not read, or for a source without a size that what may follow is not; "" where the
// size shows nothing follows.
std::string words(const textfile::end_mark& mark, std::int64_t lines);

// Tells, once the split is done, what the mark it met left unread, naming the source.
void tell();

}  // namespace unread_text
