#include "runtime/file_names.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace file_names {
namespace {

constexpr std::size_t longest_name = 255;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string capitals(std::string_view name) {
  std::string result(name);
  for (char& c : result) c = upper(c);
  return result;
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
// `part`, or "" if none does.
std::string matching_entry(const std::string& directory, std::string_view part, listings use) {
  struct stat status {};
  if (stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return {};
  if (use == listings::read_afresh || !is_cached(directory, status)) read_listing(directory, status);
  const auto found = cached.by_capitals.find(capitals(part));
  return found == cached.by_capitals.end() ? std::string() : found->second;
}

}  // namespace

std::string folded(std::string_view name) { return capitals(name.substr(0, longest_name)); }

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

std::optional<std::string> on_disk(std::string_view name, listings use) {
  std::string path;
  std::size_t start = 0;
  if (!name.empty() && name.front() == '/') {
    path = "/";
    start = 1;
  }
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const bool last = slash == std::string_view::npos;
    const std::string_view part = name.substr(start, last ? std::string_view::npos : slash - start);

    if (part.empty() || part == "." || part == "..") {
      path += part;
    } else {
      const std::string exact = path + std::string(part);
      struct stat status {};
      if (lstat(exact.c_str(), &status) == 0) {
        path = exact;
      } else if (errno != ENOENT) {
        // The way is blocked (no search right, a file where a directory should be): the
        // opening itself meets the same obstacle and reports it as what it is.
        return path + std::string(name.substr(start));
      } else if (std::string entry = matching_entry(path, part, use); !entry.empty()) {
        path += entry;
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
