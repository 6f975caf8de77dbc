#include "runtime/textfile/page_writer.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/failure_check.hpp"

// The lines on their way to a page: after a disk that took part of them, a failure or a
// signal, the file holds the whole lines handed to it before, and no part of another.

namespace {

constexpr auto at = errors::position::write_source_line;

// A file of its own, gone once closed.
struct scratch_file {
  int fd = -1;
  scratch_file() {
    char name[] = "/tmp/page-writer-XXXXXX";
    fd = mkstemp(name);
    unlink(name);
  }
  ~scratch_file() { close(fd); }
  scratch_file(const scratch_file&) = delete;
  scratch_file& operator=(const scratch_file&) = delete;

  std::string bytes() const {
    std::string all(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(fd, all.data(), all.size(), 0), static_cast<ssize_t>(all.size()));
    return all;
  }
};

// A file-size limit for one test, as a full disk takes part of a write: SIGXFSZ ignored, as
// the program ignores it, so that the write comes back short.
struct size_limit {
  rlimit before{};
  explicit size_limit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~size_limit() {
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, SIG_DFL);
  }
  size_limit(const size_limit&) = delete;
  size_limit& operator=(const size_limit&) = delete;
};

TEST(page_writer, a_disk_that_takes_part_of_the_lines_held_keeps_the_whole_ones) {
  scratch_file page;
  page_writer::held h;
  // The source's block, its CR LF lines written in place.
  const std::string block = "one\r\ntwo\r\nthree\r\n";
  page_writer::put(h, page.fd, std::string_view(block).substr(0, 3), true, true, true, at);
  page_writer::put(h, page.fd, std::string_view(block).substr(5, 3), true, true, true, at);
  page_writer::put(h, page.fd, std::string_view(block).substr(10, 5), true, true, true, at);
  EXPECT_EQ(page.bytes(), "");
  const size_limit limit(13);
  EXPECT_TRUE(fails_with([&] { page_writer::write_out(h, page.fd, at); }, 61, at));
  EXPECT_EQ(page.bytes(), "one\r\ntwo\r\n");
}

TEST(page_writer, a_run_that_ends_inside_a_long_line_takes_its_pieces_back) {
  scratch_file page;
  page_writer::held h;
  page_writer::put(h, page.fd, "first", true, false, true, at);
  page_writer::put(h, page.fd, "a long line's first piece", false, false, true, at);
  // Written before the source is read again.
  page_writer::write_out(h, page.fd, at);
  EXPECT_EQ(page.bytes(), "first\r\na long line's first piece");
  page_writer::put(h, page.fd, " and its second", false, false, true, at);
  page_writer::write_out(h, page.fd, at);
  page_writer::put(h, page.fd, " and a third", false, false, true, at);
  page_writer::finish_quietly(h, page.fd);
  EXPECT_EQ(page.bytes(), "first\r\n");
}

TEST(page_writer, a_run_that_ends_writes_the_whole_lines_held) {
  scratch_file page;
  page_writer::held h;
  page_writer::put(h, page.fd, "kept", true, false, true, at);
  page_writer::put(h, page.fd, "also kept", true, false, true, at);
  page_writer::put(h, page.fd, "part of a line", false, false, true, at);
  page_writer::finish_quietly(h, page.fd);
  EXPECT_EQ(page.bytes(), "kept\r\nalso kept\r\n");
}

TEST(page_writer, a_line_not_held_back_is_written_at_once_with_those_before) {
  scratch_file page;
  page_writer::held h;
  page_writer::put(h, page.fd, "held", true, false, true, at);
  page_writer::put(h, page.fd, "now", true, false, false, at);
  EXPECT_EQ(page.bytes(), "held\r\nnow\r\n");
}

}  // namespace

namespace {

// A note is held back in a copy of its own, so that the text it was made from may change; a
// second note while one is held goes out at once, with it.
TEST(page_writer, a_note_held_back_is_a_copy) {
  scratch_file page;
  page_writer::held h;
  std::string note = "     (con't from page 1)";
  page_writer::put_line_copy(h, page.fd, note, true, at);
  note = "changed";
  EXPECT_EQ(page.bytes(), "");
  page_writer::put(h, page.fd, "line", true, false, true, at);
  page_writer::put_line_copy(h, page.fd, "     (con't on page 3)", true, at);
  EXPECT_EQ(page.bytes(), "     (con't from page 1)\r\nline\r\n     (con't on page 3)\r\n");
}

}  // namespace
