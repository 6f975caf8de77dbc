// The least work the page-file rules allow, as a yardstick for the program's own split: the
// source read in 128-byte blocks, one writev per line (the text and its CR LF), one open and one
// close per page file, nothing buffered, no terminal, no look-up of names and no guards.
//
//   least_work_split SOURCE LINES_PER_PAGE [--look-up]
//
// writes PAGE1.TXT, PAGE2.TXT, ... in the current directory, byte for byte as the program does.
// With --look-up it also does the least that finding a page file of another spelling asks for,
// and nothing with what it finds: the directory read through once, before the first page.

#include <dirent.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace least_work {
namespace {

constexpr std::size_t block_size = 128;
constexpr char carriage_return = '\x0D';
constexpr char line_feed = '\x0A';
constexpr char end_of_data = '\x1A';

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "least_work_split: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

struct source {
  int fd = -1;
  char block[block_size];
  std::size_t valid = 0;
  std::size_t next = 0;
  bool drained = false;
  bool line_feed_may_follow = false;  // a CR ended the last block
};

// Makes the next unread byte available; false when the data is used up.
bool fill(source& s) {
  while (s.next == s.valid) {
    if (s.drained) return false;
    const ssize_t got = read(s.fd, s.block, block_size);
    if (got < 0) fail("read");
    s.valid = static_cast<std::size_t>(got);
    s.next = 0;
    if (got == 0) s.drained = true;
    if (got > 0 && s.line_feed_may_follow && s.block[0] == line_feed) s.next = 1;
    s.line_feed_may_follow = false;
  }
  return true;
}

bool at_end(source& s) { return !fill(s) || s.block[s.next] == end_of_data; }

// Takes the bytes up to the line end a run at a time, not one by one.
void read_line(source& s, std::string& line) {
  line.clear();
  while (fill(s)) {
    const char* start = s.block + s.next;
    const std::size_t left = s.valid - s.next;
    const void* mark = std::memchr(start, end_of_data, left);
    const char* end = mark != nullptr ? static_cast<const char*>(mark) : start + left;
    const void* cr = std::memchr(start, carriage_return, static_cast<std::size_t>(end - start));
    const char* stop = cr != nullptr ? static_cast<const char*>(cr) : end;
    line.append(start, static_cast<std::size_t>(stop - start));
    s.next += static_cast<std::size_t>(stop - start);
    if (stop == start + left) continue;
    if (*stop == end_of_data) return;
    ++s.next;  // the CR
    if (s.next < s.valid) {
      if (s.block[s.next] == line_feed) ++s.next;
    } else {
      s.line_feed_may_follow = true;
    }
    return;
  }
}

void write_line(int fd, const std::string& text) {
  static char line_end[] = {carriage_return, line_feed};
  iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {line_end, sizeof line_end}};
  const auto whole = static_cast<ssize_t>(text.size() + sizeof line_end);
  if (writev(fd, parts, 2) != whole) fail("writev");
}

// Every entry of the directory read once, as a stale page of another spelling can only be told
// apart from no page at all by reading all of them; nothing is kept.
void read_directory() {
  DIR* entries = opendir(".");
  if (entries == nullptr) fail("opendir");
  errno = 0;
  while (readdir(entries) != nullptr) {
  }
  if (errno != 0) fail("readdir");
  closedir(entries);
}

int open_page(int page) {
  const std::string name = "PAGE" + std::to_string(page) + ".TXT";
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) fail(name.c_str());
  return fd;
}

void close_page(int fd) {
  if (close(fd) != 0) fail("close");
}

}  // namespace
}  // namespace least_work

int main(int argc, char** argv) {
  using namespace least_work;
  const bool look_up = argc == 4 && std::strcmp(argv[3], "--look-up") == 0;
  if (argc != 3 && !look_up) {
    std::fputs("usage: least_work_split SOURCE LINES_PER_PAGE [--look-up]\n", stderr);
    return 2;
  }
  const long lines_per_page = std::strtol(argv[2], nullptr, 10);
  source s;
  s.fd = open(argv[1], O_RDONLY);
  if (s.fd < 0) fail(argv[1]);

  const std::string notice_indent = "     ";
  const std::string blank_substitute = "   ";
  std::string line;
  int page = 1;
  long on_page = 0;
  if (look_up) read_directory();
  int fd = open_page(page);
  while (!at_end(s)) {
    read_line(s, line);
    write_line(fd, line.empty() ? blank_substitute : line);
    if (++on_page >= lines_per_page) {
      write_line(fd, notice_indent + "(con't on page " + std::to_string(page + 1) + ")");
      close_page(fd);
      on_page = 1;
      fd = open_page(++page);
      write_line(fd, notice_indent + "(con't from page " + std::to_string(page - 1) + ")");
    }
  }
  close_page(fd);
  close(s.fd);
  return 0;
}
