// The least work the page-file rules allow, as a yardstick for the program's own split: the
// source read in 256 KiB blocks, a line of any length copied from the block a piece at a time,
// one open and one close per page file, no terminal and no guards. Each line goes out in a
// writev of its own, as the dialogue and --view write them; with --batched the lines of a
// block go out together, as a scripted run without --view writes them: before the next read
// and at each page's end, the page's notes with them.
//
//   least_work_split SOURCE LINES_PER_PAGE [--look-up] [--batched] [--left-over]
//
// writes PAGE1.TXT, PAGE2.TXT, ... in the current directory, byte for byte as the program does
// for a source whose lines end with CR or CR LF. With --look-up it also does the least that
// finding a page file of another spelling asks for: the directory read through once, before
// the first page, its page names kept, and each page's number looked for among them. With
// --left-over, the least that telling the pages left from an earlier run asks for, as a
// scripted run tells them: the directory read through again after the last page, and the
// pages numbered above it counted and told on standard error. A line over 32767 bytes, the
// longest the program takes, is noticed on standard error, as the program's -w 32767 does.

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace least_work {
namespace {

constexpr std::size_t block_size = 256 * 1024;
constexpr char carriage_return = '\x0D';
constexpr char line_feed = '\x0A';
constexpr char end_of_data = '\x1A';
char line_end[] = {carriage_return, line_feed};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "least_work_split: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

struct source {
  int fd = -1;
  char block[block_size];
  std::size_t valid = 0;
  std::size_t next = 0;
  std::size_t data_end = 0;  // the block's first 0x1A, else valid
  bool drained = false;
  bool line_feed_may_follow = false;  // a CR ended the last block
};

// What is on its way to the page: pieces of the block and the notes, in order.
struct page {
  int fd = -1;
  std::vector<iovec> pieces;
  std::string notes[2];  // the continued-from note and the continued-on note, while held
};

void write_out(page& p) {
  if (p.pieces.empty()) return;
  std::size_t whole = 0;
  for (const iovec& piece : p.pieces) whole += piece.iov_len;
  if (writev(p.fd, p.pieces.data(), static_cast<int>(p.pieces.size())) != static_cast<ssize_t>(whole)) fail("writev");
  p.pieces.clear();
}

void put(page& p, const char* bytes, std::size_t count) {
  if (count == 0) return;
  if (!p.pieces.empty()) {
    iovec& last = p.pieces.back();
    if (static_cast<char*>(last.iov_base) + last.iov_len == bytes) {
      last.iov_len += count;
      return;
    }
  }
  if (p.pieces.size() == IOV_MAX) write_out(p);
  p.pieces.push_back({const_cast<char*>(bytes), count});
}

// Makes the next unread byte available, once what is held from the block is out; false when
// the data is used up.
bool fill(source& s, page& p) {
  while (s.next == s.valid) {
    if (s.drained) return false;
    write_out(p);
    const ssize_t got = read(s.fd, s.block, block_size);
    if (got < 0) fail("read");
    s.valid = static_cast<std::size_t>(got);
    s.next = 0;
    if (got == 0) s.drained = true;
    const void* mark = std::memchr(s.block, end_of_data, s.valid);
    s.data_end = mark != nullptr ? static_cast<std::size_t>(static_cast<const char*>(mark) - s.block) : s.valid;
    if (got > 0 && s.line_feed_may_follow && s.block[0] == line_feed) s.next = 1;
    s.line_feed_may_follow = false;
  }
  return true;
}

bool at_end(source& s, page& p) { return !fill(s, p) || s.next == s.data_end; }

// Copies the next line to the page, a piece of the block at a time, with CR LF; returns its
// length.
std::size_t copy_line(source& s, page& p) {
  static char blank_substitute[] = {' ', ' ', ' ', carriage_return, line_feed};
  bool empty = true;
  std::size_t length = 0;
  while (fill(s, p)) {
    const char* start = s.block + s.next;
    const void* cr = std::memchr(start, carriage_return, s.data_end - s.next);
    const std::size_t taken =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : s.data_end - s.next;
    length += taken;
    empty = empty && taken == 0;
    if (!empty) put(p, start, taken);
    s.next += taken;
    if (cr == nullptr && s.data_end == s.valid) continue;  // the line goes on in the next block
    if (cr == nullptr) break;                              // 0x1A
    ++s.next;
    if (s.next == s.valid) {
      s.line_feed_may_follow = true;
    } else if (s.block[s.next] == line_feed) {
      ++s.next;
      if (!empty) {
        put(p, start + taken, 2);
        return length;
      }
    }
    break;
  }
  if (empty)
    put(p, blank_substitute, sizeof blank_substitute);
  else
    put(p, line_end, sizeof line_end);
  return length;
}

// The number of a page name in any spelling (PAGE12.TXT, page12.txt), as the program spells
// its numbers; 0 for any other name.
long page_number_of(const char* name) {
  if (strncasecmp(name, "PAGE", 4) != 0 || name[4] < '1' || name[4] > '9') return 0;
  char* end = nullptr;
  const long number = std::strtol(name + 4, &end, 10);
  return strcasecmp(end, ".TXT") == 0 ? number : 0;
}

struct page_entry {
  long number;
  std::string name;
  bool plain;  // a plain file, or one whose kind the listing does not give
};

// The directory's page names, every entry read once: a stale page of another spelling can only
// be told apart from no page at all by reading all of them.
std::vector<page_entry> pages_in_directory() {
  DIR* entries = opendir(".");
  if (entries == nullptr) fail("opendir");
  std::vector<page_entry> pages;
  errno = 0;
  while (const dirent* entry = readdir(entries))
    if (const long number = page_number_of(entry->d_name); number != 0)
      pages.push_back({number, entry->d_name, entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN});
  if (errno != 0) fail("readdir");
  closedir(entries);
  return pages;
}

// Pages of an earlier run numbered above the last one written, told in one line: plain files
// only, as a directory or a link of a page's name is no page.
void tell_left_over(long last) {
  std::size_t left = 0;
  for (const page_entry& entry : pages_in_directory()) left += entry.plain && entry.number > last ? 1 : 0;
  if (left != 0) std::fprintf(stderr, "least_work_split: %zu pages are left from an earlier run\n", left);
}

// The page names found before the first page, with --look-up.
std::vector<page_entry> found_before;

void open_page(page& p, long number) {
  std::string name = "PAGE" + std::to_string(number) + ".TXT";
  // A page left in another spelling is written over under its own name.
  for (const page_entry& found : found_before)
    if (found.number == number) name = found.name;
  p.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (p.fd < 0) fail(name.c_str());
}

void close_page(page& p) {
  write_out(p);
  if (close(p.fd) != 0) fail("close");
}

void put_note(page& p, std::string& note, const std::string& text) {
  note = text + "\r\n";
  put(p, note.data(), note.size());
}

}  // namespace
}  // namespace least_work

int main(int argc, char** argv) {
  using namespace least_work;
  bool look_up = false, batched = false, left_over = false;
  for (int k = 3; k < argc; ++k) {
    look_up = look_up || std::strcmp(argv[k], "--look-up") == 0;
    batched = batched || std::strcmp(argv[k], "--batched") == 0;
    left_over = left_over || std::strcmp(argv[k], "--left-over") == 0;
  }
  if (argc < 3 || argc - 3 != int{look_up} + int{batched} + int{left_over}) {
    std::fputs("usage: least_work_split SOURCE LINES_PER_PAGE [--look-up] [--batched] [--left-over]\n", stderr);
    return 2;
  }
  const long lines_per_page = std::strtol(argv[2], nullptr, 10);
  // The program's longest, as a scripted run is timed (-w 32767): a longer line is noticed.
  constexpr std::size_t longest = 32767;
  static source s;
  s.fd = open(argv[1], O_RDONLY);
  if (s.fd < 0) fail(argv[1]);

  const std::string notice_indent = "     ";
  page p;
  long number = 1, on_page = 0;
  if (look_up) found_before = pages_in_directory();
  open_page(p, number);
  long line = 0;
  while (!at_end(s, p)) {
    const std::size_t length = copy_line(s, p);
    ++line;
    // The notice tells of a line its page holds.
    if (length > longest) {
      write_out(p);
      std::fprintf(stderr, "least_work_split: line %ld is %zu too long\n", line, length - longest);
    }
    if (!batched) write_out(p);
    if (++on_page >= lines_per_page) {
      put_note(p, p.notes[1], notice_indent + "(con't on page " + std::to_string(number + 1) + ")");
      close_page(p);
      on_page = 1;
      open_page(p, ++number);
      put_note(p, p.notes[0], notice_indent + "(con't from page " + std::to_string(number - 1) + ")");
      if (!batched) write_out(p);
    }
  }
  close_page(p);
  if (left_over) tell_left_over(number);
  close(s.fd);
  return 0;
}
