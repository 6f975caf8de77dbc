#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a typed name reaches the file system. A name is typed as screen codes and handed over
// in capitals, yet the disk underneath stores other encodings and tells case apart; so the
// codes are spelt as the host spells the characters they show, and each part of a path is
// looked up without regard to case: notes.txt finds NOTES.TXT as NOTES.TXT finds notes.txt.
namespace file_names {

// The first 255 codes of a typed name as the host spells them: codes below 128 as they are,
// codes 128-255 as the characters they show in the locale's encoding where that is UTF-8,
// else as they are. Case is kept; code 0 stays a 0 byte.
std::string host_spelling(std::string_view typed);

// The spelling with a-z turned into A-Z; nothing else changes.
std::string capitals(std::string_view spelling);

// The path on disk for a spelling. Each '/'-separated part is matched ignoring ASCII case: an
// entry spelt as the part in capitals wins; otherwise, of the entries that match, the smallest
// in byte order (strcmp), so the choice never depends on the order a directory lists them in.
// Where a directory cannot be listed, the part is tried in capitals and then as spelt. A last
// part that matches nothing is given in capitals, so a new file is created in capitals. "."
// and ".." stay as they are; a leading '/' starts from the root.
// Empty when a directory on the way matches nothing.
//
// A name given as the file system's own (on the command line) is looked up as it stands
// instead: an entry spelt exactly so wins, then the smallest that matches ignoring case, and
// where a directory cannot be listed the part is tried in capitals after; a last part that
// matches nothing stays as given.
enum class first { capitals, as_spelt };
//
// A directory read for one look-up may be used again by the next one that allows it, as long
// as its modification time is unchanged. The kernel keeps that time in coarse steps, so a name
// added by someone else within the same step as the program's own last creation may be
// missed: acceptable when creating page files, not when looking for the user's source.
enum class listings { read_afresh, may_reuse };
std::optional<std::string> on_disk(std::string_view spelling, listings use = listings::read_afresh,
                                   first try_first = first::capitals);

// Tells the look-up that the program has just created or opened the file at `path` (as
// on_disk gave it), so that the directory need not be read again for the next name.
void note_created(const std::string& path);

// Drops the kept directory, once the files it served are all closed.
void forget_listing();

}  // namespace file_names
