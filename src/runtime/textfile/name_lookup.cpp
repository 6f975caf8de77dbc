#include "runtime/textfile/name_lookup.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/handles.hpp"
#include "runtime/textfile/name_spelling.hpp"

namespace name_lookup {
namespace {

using name_spelling::capitals;
using name_spelling::upper;

const char* as_directory(const std::string& directory) { return directory.empty() ? "." : directory.c_str(); }

bool matches(const char* entry, const std::string& in_capitals) {
  std::size_t k = 0;
  for (; entry[k] != '\0'; ++k)
    if (k == in_capitals.size() || upper(entry[k]) != in_capitals[k]) return false;
  return k == in_capitals.size();
}

// The directory opened for listing; empty when it may not be listed (EACCES), as a directory
// that may be entered but not read. Any other failure (no file descriptor left, no memory) raises its
// error: taken for a directory holding nothing, it would have a page written beside the file
// that stands for it.
handles::directory listing(const std::string& directory, errors::position at) {
  handles::directory entries(opendir(as_directory(directory)));
  if (entries == nullptr && errno != EACCES) file_errors::raise_host(errno, at);
  return entries;
}

// The directory open as `directory` opened for listing as `listing` opens one by name. The
// listing has a handle of its own, which starts at the first entry whatever read the directory
// before; one held only to be worked in (O_PATH) may not be listed, as its directory may not.
handles::directory listing_of(int directory, errors::position at) {
  handles::descriptor own = handles::open_at(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!own.open() && errno == EACCES) return nullptr;
  if (!own.open()) file_errors::raise_host(errno, at);
  handles::directory entries(fdopendir(own.fd));
  if (entries == nullptr) file_errors::raise_host(errno, at);
  own.release();
  return entries;
}

// The next entry, or nullptr at the end; a listing that fails part way raises its error.
const dirent* next_entry(DIR* entries, errors::position at) {
  errno = 0;
  const dirent* entry = readdir(entries);
  if (entry == nullptr && errno != 0) file_errors::raise_host(errno, at);
  return entry;
}

// The smallest entry of `directory` ("" for the current one, else ending in '/') that
// matches `part` (in capitals) without regard to case: "" if none does, nothing if the
// directory may not be listed. Read as it is listed; nothing of it is kept.
std::optional<std::string> matching_entry(const std::string& directory, const std::string& part, errors::position at) {
  const handles::directory entries = listing(directory, at);
  if (entries == nullptr) return std::nullopt;
  std::string best;
  while (const dirent* entry = next_entry(entries.get(), at))
    if (matches(entry->d_name, part) && (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0))
      best = entry->d_name;
  return best;
}

bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// A name with each run of digits taken as one '#': PAGE1.TXT and PAGE32767.TXT have one shape.
std::string shape_of(std::string_view in_capitals) {
  std::string shape;
  for (std::size_t k = 0; k < in_capitals.size(); ++k) {
    const bool digit = in_capitals[k] >= '0' && in_capitals[k] <= '9';
    if (!digit)
      shape.push_back(in_capitals[k]);
    else if (k == 0 || in_capitals[k - 1] < '0' || in_capitals[k - 1] > '9')
      shape.push_back('#');
  }
  return shape;
}

// The directory pages are written to, as it was read when the split opened its first page.
struct kept_directory {
  std::string shape;    // of the names it serves
  bool read = false;    // read through for this shape
  bool listed = false;  // it could be listed: other_spellings holds what it held
  // The entries of that shape spelt otherwise than in capitals, as (capitals, spelling).
  std::set<std::pair<std::string, std::string>> other_spellings;
};

kept_directory kept;

// Whether `entry` can stand for a name of `shape`: spelt otherwise than in capitals and of that
// shape once in capitals. A directory of many files is read entry by entry through this, so it
// looks at each only as far as the first character that rules it out and copies nothing.
bool may_stand_for(const char* entry, std::string_view shape) {
  bool lower_case = false;
  std::size_t at = 0;
  for (std::size_t k = 0; entry[k] != '\0'; ++k) {
    const char c = entry[k];
    const bool digit = c >= '0' && c <= '9';
    if (digit && k > 0 && entry[k - 1] >= '0' && entry[k - 1] <= '9') continue;
    if (at == shape.size() || (digit ? '#' : upper(c)) != shape[at]) return false;
    lower_case = lower_case || (c >= 'a' && c <= 'z');
    ++at;
  }
  return lower_case && at == shape.size();
}

void note_entry(const char* entry) {
  // An entry spelt in capitals is found by the opening itself; one of another shape serves no
  // name that will be asked for.
  if (may_stand_for(entry, kept.shape)) kept.other_spellings.emplace(capitals(entry), entry);
}

// Reads the directory open as `directory` for names of `shape`, unless this split has read it
// for them already; false when it may not be listed.
bool keep(int directory, const std::string& shape, errors::position at) {
  if (kept.read && kept.shape == shape) return kept.listed;
  kept = {};
  kept.shape = shape;
  const handles::directory entries = listing_of(directory, at);
  if (entries != nullptr)
    while (const dirent* entry = next_entry(entries.get(), at)) note_entry(entry->d_name);
  // Only a listing read through is kept: one that failed part way has raised its error.
  kept.listed = entries != nullptr;
  kept.read = true;
  return kept.listed;
}

// One '/'-separated part of a name: in capitals, as spelt, which of them is tried first, and
// whether it is the last.
struct name_part {
  std::string in_capitals;
  std::string as_spelt;
  first try_first;
  bool last;
};

// `path` ("" or ending in '/') with the part added as it is found on disk; nothing when the
// part matches nothing in a directory on the way. Sets `blocked`, and adds nothing, when
// the directory cannot be looked in.
std::optional<std::string> with_part(const std::string& path, const name_part& part, bool& blocked,
                                     errors::position at) {
  const bool capitals_first = part.try_first == first::capitals;
  const std::string& primary = capitals_first ? part.in_capitals : part.as_spelt;
  const std::string& secondary = capitals_first ? part.as_spelt : part.in_capitals;
  if (part.in_capitals.empty() || part.in_capitals == "." || part.in_capitals == "..") return path + part.in_capitals;
  const std::string exact = path + primary;
  struct stat status {};
  if (lstat(exact.c_str(), &status) == 0) return exact;
  if (errno != ENOENT) {
    blocked = true;
    return path;
  }
  const std::optional<std::string> entry = matching_entry(path, part.in_capitals, at);
  if (entry && !entry->empty()) return path + *entry;
  // A directory that may be entered but not read still opens a name spelt as stored.
  if (!entry && secondary != primary && exists(path + secondary)) return path + secondary;
  if (part.last) return exact;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> on_disk(std::string_view spelling, errors::position at, first try_first) {
  const std::string name = capitals(spelling);
  std::string path;
  std::size_t start = 0;
  if (!name.empty() && name.front() == '/') {
    path = "/";
    start = 1;
  }
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const bool last = slash == std::string::npos;
    const std::size_t length = last ? std::string::npos : slash - start;
    const name_part part{name.substr(start, length), std::string(spelling.substr(start, length)), try_first, last};
    bool blocked = false;
    std::optional<std::string> longer = with_part(path, part, blocked, at);
    // The way is blocked (no search right, a file where a directory should be): the opening
    // itself meets the same obstacle and reports it as what it is.
    if (blocked) return path + std::string(try_first == first::capitals ? name.substr(start) : spelling.substr(start));
    if (!longer) return std::nullopt;
    path = std::move(*longer);
    if (last) return path;
    path += '/';
    start = slash + 1;
  }
}

write_target to_write(std::string_view spelling, int directory, errors::position at) {
  const std::string name = capitals(spelling);
  write_target target{name, {}};
  if (name.empty() || name == "." || name == "..") return target;

  if (keep(directory, shape_of(name), at)) {
    const auto other = kept.other_spellings.lower_bound({name, std::string()});
    if (other != kept.other_spellings.end() && other->first == name) target.other_spelling = other->second;
  } else if (spelling != name) {
    target.other_spelling = spelling;
  }
  return target;
}

std::optional<bool> lists_both(int directory, std::string_view one, std::string_view other, errors::position at) {
  const handles::directory entries = listing_of(directory, at);
  if (entries == nullptr) return std::nullopt;
  bool one_seen = false;
  bool other_seen = false;
  while (const dirent* entry = next_entry(entries.get(), at)) {
    one_seen = one_seen || one == entry->d_name;
    other_seen = other_seen || other == entry->d_name;
  }
  return one_seen && other_seen;
}

namespace {

// Whether `text` is `expected`, byte for byte or, with `ignore_case`, in capitals alike.
bool same_text(std::string_view text, std::string_view expected, bool ignore_case) {
  if (text.size() != expected.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (ignore_case ? upper(text[k]) != upper(expected[k]) : text[k] != expected[k]) return false;
  return true;
}

// The number between `before` and `after` in `name`, where the name is of that shape.
std::optional<std::uint64_t> number_in(std::string_view name, std::string_view before, std::string_view after,
                                       bool ignore_case) {
  if (name.size() <= before.size() + after.size()) return std::nullopt;
  if (!same_text(name.substr(0, before.size()), before, ignore_case) ||
      !same_text(name.substr(name.size() - after.size()), after, ignore_case))
    return std::nullopt;
  const std::string_view digits = name.substr(before.size(), name.size() - before.size() - after.size());
  if (digits.size() > 19) return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return number;
}

}  // namespace

// Whether the entry of the directory open as `directory` is a plain file itself, not a link
// to one: what the listing says, else what the file system says of the name.
bool is_plain_file(int directory, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_REG;
  struct stat status {};
  return fstatat(directory, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

std::vector<numbered_entry> numbered_entries(int directory, std::string_view before, std::string_view after,
                                             bool ignore_case, std::uint64_t above, errors::position at) {
  std::vector<numbered_entry> found;
  const handles::directory entries = listing_of(directory, at);
  if (entries == nullptr) return found;
  while (const dirent* entry = next_entry(entries.get(), at))
    if (const auto number = number_in(entry->d_name, before, after, ignore_case);
        number && *number > above && is_plain_file(directory, *entry))
      found.push_back({entry->d_name, *number});
  return found;
}

void forget_directory() { kept = {}; }

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace name_lookup
