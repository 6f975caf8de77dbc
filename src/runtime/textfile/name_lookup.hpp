#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/errors.hpp"

// Where a name is on disk. The disk tells case apart and the program's names come in capitals,
// so each part of a path is looked up without regard to case: notes.txt finds NOTES.TXT as
// NOTES.TXT finds notes.txt.
namespace name_lookup {

// The path on disk for a spelling, looked up afresh. Each '/'-separated part is matched
// ignoring ASCII case: an entry spelt as the part in capitals wins; otherwise, of the entries
// that match, the smallest in byte order (strcmp), so the choice never depends on the order a
// directory lists them in. Where a directory may be entered but not listed (EACCES), the part
// is tried in capitals and then as spelt; a listing that fails for any other reason raises its
// error with `at`. A last part that matches nothing is given in capitals. "." and ".." stay
// as they are; a leading '/' starts from the root.
// Empty when a directory on the way matches nothing.
//
// A name given as the file system's own (on the command line) is looked up as it stands
// instead: an entry spelt exactly so wins, then the smallest that matches ignoring case, and
// where a directory may not be listed the part is tried in capitals after; a last part that
// matches nothing stays as given.
enum class first { capitals, as_spelt };
std::optional<std::string> on_disk(std::string_view spelling, errors::position at, first try_first = first::capitals);

// Where a file to be written goes in the directory open as `directory`, by the name's last part
// alone: `name` is that part in capitals, to be created unless it exists; `other_spelling`,
// when not empty, is an entry that stands for it if no file is spelt as `name`: the smallest of
// the directory's entries that match without regard to case, or, where the directory may not
// be listed, the part as spelt. A listing that fails for any other reason raises its error
// with `at`.
//
// Finding that no entry matches means reading the whole directory, and a split writing
// thousands of pages must not read it once for every page. So the directory is read once, when
// the split opens its first page, and only entries that can stand for a later name are kept:
// spelt otherwise than in capitals and of the same shape as the name (digits aside), so that
// what is kept does not grow with the pages written nor with the files the directory holds.
// A stale page of another spelling is found from what was kept; one that another program
// creates or moves in while the split runs is not looked for, and one it removes is created
// afresh in capitals.
struct write_target {
  std::string name;
  std::string other_spelling;
};
write_target to_write(std::string_view spelling, int directory, errors::position at);

// Whether the directory open as `directory` lists both names as entries, each spelt exactly
// so; nothing where it may not be listed. A listing that fails for any other reason raises its
// error with `at`.
std::optional<bool> lists_both(int directory, std::string_view one, std::string_view other, errors::position at);

// An entry of a directory named as a page is: a text, a decimal number, a text.
struct numbered_entry {
  std::string name;  // as the directory spells it
  std::uint64_t number = 0;
};

// The plain files of the directory open as `directory` (no link, no directory: nothing a page
// could be) named `before`, one to nineteen decimal digits, then `after`: byte for byte, or,
// with `ignore_case`, whatever the case of a-z. In the order the directory lists them; none
// where it may not be listed. A listing that fails raises its error with `at`. Only those
// numbered above `above` are kept, so that a directory of a split's own many pages costs no
// memory.
std::vector<numbered_entry> numbered_entries(int directory, std::string_view before, std::string_view after,
                                             bool ignore_case, std::uint64_t above, errors::position at);

// Drops what is kept, once the files it served are all closed or another directory is to be
// written in: the next look-up reads afresh.
void forget_directory();

// The directory a path names its file in: "." for a bare name, "/" for one at the root.
std::string directory_of(const std::string& path);

}  // namespace name_lookup
