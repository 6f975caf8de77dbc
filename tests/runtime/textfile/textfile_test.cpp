#include "runtime/textfile/textfile.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "runtime/textfile/file_test_support.hpp"

// The public file operations: the order of the checks, the failures of an opening, writing.

namespace {

class textfile_test : public file_test {};

TEST_F(textfile_test, written_lines_reach_the_file_at_once_and_unbroken) {
  const std::string text(300, 'q');
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  textfile::write_text_line(page, text, at);
  EXPECT_EQ(contents("PAGE1.TXT"), text + "\r\n");
  textfile::write_text_line(page, "", at);
  textfile::write_text_line(page, "a\nb\x1A", at);
  const std::string written = text + "\r\n\r\na\nb\x1A\r\n";
  EXPECT_EQ(contents("PAGE1.TXT"), written);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("PAGE1.TXT"), written);  // closing adds no end mark
}

struct opening_case {
  const char* what;
  way w;
  std::string name;
  int failure;
};

// The fixtures the opening cases name: a source, a directory and a file inside it.
TEST_F(textfile_test, opening_failures_on_real_fixtures) {
  put("SOURCE.TXT", "text\r\n");
  put("FOLDER/INSIDE.TXT", "inside\r\n");
  put("FOLDER/notes", "only the start of a name\r\n");
  const opening_case cases[] = {
      {"missing file", way::reading, "MISSING.TXT", 53},
      {"missing file in an existing directory", way::reading, "folder/missing.txt", 53},
      {"missing file in the root directory", way::reading, "/nothere.txt", 53},
      {"an entry that is only the start of the name", way::reading, "folder/notes.txt", 53},
      {"missing directory", way::reading, "NODIR/FILE.TXT", 76},
      {"missing directory, writing", way::writing, "NODIR/PAGE1.TXT", 76},
      {"a file where a directory should be", way::reading, "SOURCE.TXT/X", 76},
      {"a file where a directory should be, writing", way::writing, "SOURCE.TXT/X", 76},
      {"a directory as the source", way::reading, "FOLDER", 75},
      {"a directory as a page file", way::writing, "folder", 75},
      {"empty name", way::reading, "", 64},
      {"star", way::reading, "*", 64},
      {"star in a page name", way::writing, "PAGE*.TXT", 64},
      {"question mark", way::reading, "A?B", 64},
      {"code 0 names no file, not the name before it", way::reading, "SOURCE.TXT\0X"s, 53},
      {"code 0 in a file name inside a directory", way::reading, "folder/INSIDE.TXT\0"s, 53},
      {"code 0 under a missing directory", way::reading, "NODIR/A\0B"s, 76},
      {"code 0 in a directory's name", way::reading, "FOLDER\0/INSIDE.TXT"s, 76},
      {"code 0 in a name to be written", way::writing, "PAGE1.TXT\0"s, 64},
      {"star past the 255th character is cut away", way::reading, std::string(255, 'A') + "*", 53},
      {"NULL: for reading", way::reading, "NULL:", 54},
      {"SCRN: for reading", way::reading, "scrn:", 54},
      {"CONS: for reading", way::reading, "CONS:", 54},
      {"LPT1: for reading", way::reading, "LPT1:", 54},
      {"KYBD: for writing", way::writing, "KYBD:", 54},
      {"SCRN: for writing", way::writing, "SCRN:", 54},
      {"device known by five characters", way::reading, "null:whatever", 54},
  };
  for (const opening_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open_as(c.w, source, c.name), c.failure);
    // A failed opening leaves the number free.
    EXPECT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    textfile::close_file(source, at);
  }
  EXPECT_FALSE(fs::exists("NULL:WHATEVER"));
}

std::size_t descriptors_open() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Every way out of an opening that fails after the host handed out a descriptor closes it.
TEST_F(textfile_test, failed_openings_leave_no_descriptor_open) {
  put("SOURCE.TXT", "text\r\n");
  fs::create_directory("FOLDER");
  ASSERT_EQ(mkfifo("PAGE1.TXT", 0666), 0);
  const std::size_t before = descriptors_open();
  EXPECT_EQ(open_as(way::reading, source, "folder"), 75);
  ASSERT_EQ(open_as(way::reading, source, "source.txt"), 0);
  EXPECT_EQ(open_as(way::writing, page, "source.txt"), 70);
  EXPECT_EQ(open_as(way::writing, page, "folder"), 75);
  const int reader = ::open("PAGE1.TXT", O_RDONLY | O_NONBLOCK);
  EXPECT_EQ(open_as(way::writing, page, "page1.txt"), 75);
  ::close(reader);
  textfile::close_all_files(at);
  EXPECT_EQ(descriptors_open(), before);
}

// A missing source is told by the result, every other failure raised as by open_for_reading.
TEST_F(textfile_test, opening_a_source_tells_a_missing_file_by_its_result) {
  put("SOURCE.TXT", "text\r\n");
  fs::create_directory("FOLDER");
  EXPECT_EQ(textfile::open_if_present(source, "missing.txt", at), textfile::opening::no_such_file);
  EXPECT_EQ(failure_of([] { textfile::open_if_present(source, "folder", at); }), 75);
  EXPECT_EQ(failure_of([] { textfile::open_if_present(source, "nodir/x.txt", at); }), 76);
  EXPECT_EQ(textfile::open_if_present(source, "source.txt", at), textfile::opening::opened);
  EXPECT_EQ(textfile::at_end_of_file(source, at), 0);
}

TEST_F(textfile_test, name_checks_come_in_order) {
  put("SOURCE.TXT", "text\r\n");
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  EXPECT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 55);
  EXPECT_EQ(open_as(way::writing, source, "PAGE1.TXT"), 55);
  EXPECT_EQ(open_as(way::reading, source, "MISSING.TXT"), 55);  // before the file system
  EXPECT_EQ(open_as(way::reading, source, "NULL:"), 55);        // before the devices
  EXPECT_EQ(open_as(way::reading, source, "*"), 64);            // after the name check
  EXPECT_FALSE(fs::exists("PAGE1.TXT"));
}

// The disk is made to fill by a file-size limit in a child, which then says what it met: 0 when
// the failing line raised 61 and the file ends with the last whole line.
TEST_F(textfile_test, full_disk_fails_the_write) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    int failed = 0;
    try {
      textfile::open_for_writing(page, "PAGE1.TXT", at);
      textfile::write_text_line(page, "kept", at);
      textfile::write_text_line(page, "lost", at);
    } catch (const errors::failure& f) {
      failed = f.error_number;
    }
    _exit(failed == 61 && contents("PAGE1.TXT") == "kept\r\n" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not 61, or a half line left; 2: no file-size limit could be set";
}

}  // namespace
