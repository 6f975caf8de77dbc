#include "runtime/file_names.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace file_names {
namespace {

constexpr std::size_t longest_name = 255;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The entry of `directory` ("" for the current one) that stands for `part`, or "" if none does.
std::string matching_entry(const std::string& directory, std::string_view part) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return {};
  std::string chosen;
  while (const dirent* entry = readdir(listing)) {
    if (!same_ignoring_case(entry->d_name, part)) continue;
    if (chosen.empty() || std::strcmp(entry->d_name, chosen.c_str()) < 0) chosen = entry->d_name;
  }
  closedir(listing);
  return chosen;
}

}  // namespace

std::string folded(std::string_view name) {
  std::string result(name.substr(0, longest_name));
  for (char& c : result) c = upper(c);
  return result;
}

std::optional<std::string> on_disk(std::string_view name) {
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
      } else if (std::string entry = matching_entry(path, part); !entry.empty()) {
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
