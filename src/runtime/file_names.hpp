#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a typed name reaches the file system. Every name is handed over in capitals, yet the disk
// underneath tells case apart; so each part of a path is looked up without regard to case, and
// notes.txt finds NOTES.TXT as NOTES.TXT finds notes.txt.
namespace file_names {

// The first 255 bytes of the name with a-z turned into A-Z; nothing else changes.
std::string folded(std::string_view name);

// The path on disk for a folded name. Each '/'-separated part is matched ignoring ASCII case:
// an entry spelt exactly as given wins; otherwise, of the entries that match, the smallest in
// byte order (strcmp), so the choice never depends on the order a directory lists them in. A
// last part that matches nothing stays as given, so a new file is created in capitals. "." and
// ".." stay as they are; a leading '/' starts from the root.
// Empty when a directory on the way matches nothing.
//
// A directory read for one look-up may be used again by the next one that allows it, as long
// as its modification time is unchanged. The kernel keeps that time in coarse steps, so a name
// added by someone else within the same step as the program's own last creation may be
// missed: acceptable when creating page files, not when looking for the user's source.
enum class listings { read_afresh, may_reuse };
std::optional<std::string> on_disk(std::string_view name, listings use = listings::read_afresh);

// Tells the look-up that the program has just created or opened the file at `path` (as
// on_disk gave it), so that the directory need not be read again for the next name.
void note_created(const std::string& path);

// Drops the kept directory, once the files it served are all closed.
void forget_listing();

}  // namespace file_names
