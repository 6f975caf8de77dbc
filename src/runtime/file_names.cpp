#include "runtime/file_names.hpp"

#include <dirent.h>
#include <langinfo.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "runtime/codepage.hpp"

namespace file_names {
namespace {

constexpr std::size_t longest_name = 255;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void append_utf8(std::string& out, char32_t c) {
  const auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    byte(u);
  } else if (u < 0x800) {
    byte(0xC0 | (u >> 6));
    byte(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    byte(0xE0 | (u >> 12));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  } else {
    byte(0xF0 | (u >> 18));
    byte(0x80 | ((u >> 12) & 0x3F));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  }
}

// Finding that no entry matches means reading the whole directory, and a split writing
// thousands of pages would read it once for every page. So the last directory read is kept
// with the modification time it had then; the program's own creations are added as they happen
// (note_created), and any other change to the directory makes it be read afresh.
struct listing {
  bool valid = false;
  std::string directory;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  std::unordered_map<std::string, std::string> by_capitals;  // the entry chosen for each spelling in capitals
};

listing cached;

bool is_cached(const std::string& directory, const struct stat& status) {
  return cached.valid && cached.directory == directory && cached.device == status.st_dev &&
         cached.inode == status.st_ino && cached.modified.tv_sec == status.st_mtim.tv_sec &&
         cached.modified.tv_nsec == status.st_mtim.tv_nsec;
}

void add_entry(const char* entry) {
  auto [it, added] = cached.by_capitals.try_emplace(capitals(entry), entry);
  if (!added && std::strcmp(entry, it->second.c_str()) < 0) it->second = entry;
}

void read_listing(const std::string& directory, const struct stat& status) {
  cached = {};
  DIR* entries = opendir(directory.empty() ? "." : directory.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) add_entry(entry->d_name);
  closedir(entries);
  cached.valid = true;
  cached.directory = directory;
  cached.device = status.st_dev;
  cached.inode = status.st_ino;
  cached.modified = status.st_mtim;
}

// The entry of `directory` ("" for the current one, else ending in '/') that stands for
// `part` (in capitals): "" if none does, nothing if the directory cannot be listed.
std::optional<std::string> matching_entry(const std::string& directory, const std::string& part, listings use) {
  struct stat status {};
  if (stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return std::nullopt;
  if (use == listings::read_afresh || !is_cached(directory, status)) read_listing(directory, status);
  if (!cached.valid) return std::nullopt;
  const auto found = cached.by_capitals.find(part);
  return found == cached.by_capitals.end() ? std::string() : found->second;
}

bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::string host_spelling(std::string_view typed) {
  typed = typed.substr(0, longest_name);
  std::string spelt;
  spelt.reserve(typed.size());
  // The locale is the terminal's, set before any name is typed; asked only for a name that
  // needs it, as page names never do.
  std::optional<bool> utf8;
  for (const char c : typed) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 128) {
      spelt.push_back(c);
      continue;
    }
    if (!utf8) utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (*utf8)
      append_utf8(spelt, codepage::glyph(code));
    else
      spelt.push_back(c);
  }
  return spelt;
}

std::string capitals(std::string_view spelling) {
  std::string result(spelling);
  for (char& c : result) c = upper(c);
  return result;
}

void forget_listing() { cached = {}; }

void note_created(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (!cached.valid || cached.directory != directory) return;
  struct stat status {};
  if (stat(directory.empty() ? "." : directory.c_str(), &status) != 0 || status.st_dev != cached.device ||
      status.st_ino != cached.inode) {
    cached = {};
    return;
  }
  cached.modified = status.st_mtim;
  add_entry(path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
}

std::optional<std::string> on_disk(std::string_view spelling, listings use, first try_first) {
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
    const std::string part = name.substr(start, length);
    const std::string as_spelt(spelling.substr(start, length));
    const std::string& primary = try_first == first::capitals ? part : as_spelt;
    const std::string& secondary = try_first == first::capitals ? as_spelt : part;

    if (part.empty() || part == "." || part == "..") {
      path += part;
    } else {
      const std::string exact = path + primary;
      struct stat status {};
      if (lstat(exact.c_str(), &status) == 0) {
        path = exact;
      } else if (errno != ENOENT) {
        // The way is blocked (no search right, a file where a directory should be): the
        // opening itself meets the same obstacle and reports it as what it is.
        return path + std::string(try_first == first::capitals ? name.substr(start) : spelling.substr(start));
      } else if (const std::optional<std::string> entry = matching_entry(path, part, use); entry && !entry->empty()) {
        path += *entry;
      } else if (!entry && secondary != primary && exists(path + secondary)) {
        // A directory that may be entered but not read still opens a name spelt as stored.
        path += secondary;
      } else if (last) {
        path = exact;
      } else {
        return std::nullopt;
      }
    }

    if (last) return path;
    path += '/';
    start = slash + 1;
  }
}

}  // namespace file_names
