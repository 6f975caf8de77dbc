#include "bench_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace bench_files {
namespace fs = std::filesystem;

void write_source(const fs::path& directory, const source_file& source) {
  static constexpr std::string_view words = "the quick brown fox jumps over the lazy dog while five boxing wizards ";
  std::ofstream out(directory / source.name, std::ios::binary | std::ios::trunc);
  std::string line(source.line_chars + 2, ' ');
  line[source.line_chars] = '\r';
  line[source.line_chars + 1] = '\n';
  for (int n = 1; n <= source.lines; ++n) {
    char head[16];
    std::snprintf(head, sizeof head, "%05d ", n);
    auto at = static_cast<std::size_t>(n) % words.size();
    for (std::size_t i = 0; i < source.line_chars; ++i) line[i] = i < 6 ? head[i] : words[at++ % words.size()];
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + (directory / source.name).string());
}

std::string page_name(int page) { return "PAGE" + std::to_string(page) + ".TXT"; }

int pages_for(int lines, int lines_per_page) {
  if (lines_per_page <= 1) return lines + 1;
  return lines < lines_per_page ? 1 : 2 + (lines - lines_per_page) / (lines_per_page - 1);
}

std::string check_pages(const fs::path& directory, int pages) {
  std::error_code ignored;
  if (!fs::is_regular_file(directory / page_name(pages), ignored) ||
      fs::exists(directory / page_name(pages + 1), ignored))
    return "the split did not leave " + std::to_string(pages) + " pages in " + directory.string();
  return {};
}

void remove_pages(const fs::path& directory, int pages) {
  std::error_code ignored;
  for (int page = 1; page <= pages + 1; ++page) fs::remove(directory / page_name(page), ignored);
}

namespace {

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string compare_pages(const fs::path& one, const fs::path& other, int pages) {
  if (auto wrong = check_pages(one, pages); !wrong.empty()) return wrong;
  if (auto wrong = check_pages(other, pages); !wrong.empty()) return wrong;
  for (int page = 1; page <= pages; ++page)
    if (contents(one / page_name(page)) != contents(other / page_name(page)))
      return page_name(page) + " differs between " + one.string() + " and " + other.string();
  return {};
}

void crowd(const fs::path& directory, int count) {
  fs::create_directories(directory);
  for (int n = 1; n <= count; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "note-%06d.txt", n);
    const int fd = ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(std::string("cannot create ") + name + ": " + std::strerror(errno));
    ::close(fd);
  }
}

}  // namespace bench_files
