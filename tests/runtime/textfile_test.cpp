/*
 * Tests the text file operations through their public calls: opening by number, reading and
 * writing lines, the end test, closing, and how a typed name finds its entry on disk. The calls
 * report trouble by raising errors::failure; failure_of turns that into a plain number and open_as
 * builds on it, so most tests compare integers, 0 meaning success. Each test puts its files on
 * disk directly and reads them back past the code under test. Open file numbers outlive a single
 * call, so a test closes a number before opening it again. An ftruncate defined here stands in for
 * the library's, so that a cut can be made to fail.
 */
#include "runtime/textfile.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <map>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/ordinary_user.hpp"
#include "support/work_dir.hpp"

// Cuts to be interrupted before one goes through, as a signal may do on a slow file system.
int cuts_to_interrupt = 0;

// The linker takes this definition before the C library's, so cuts made through ftruncate arrive
// here. While the counter is above 0, a call lowers it and fails with EINTR without touching the
// file.
extern "C" int ftruncate(int fd, off_t length) noexcept {
  if (cuts_to_interrupt > 0) {
    --cuts_to_interrupt;
    errno = EINTR;
    return -1;
  }
  // The kernel is called directly, because a call to ftruncate would come back to this function.
  return static_cast<int>(syscall(SYS_ftruncate, fd, length));
}

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Two different numbers, so that a source and a page can be open at the same time.
constexpr int source = 1;
constexpr int page = 2;
// The place handed to the calls under test. failure_of compares the place in a failure with it, so
// a call made with another one inside failure_of would fail that check.
constexpr auto at = errors::position::write_source_line;

enum class way { reading, writing };

// The error number the call raised, 0 if it raised none; a failure must carry the caller's place.
template <class Call>
int failure_of(Call call) {
  // Only errors::failure is turned into a number; any other exception goes on to the caller.
  try {
    call();
  } catch (const errors::failure& failed) {
    EXPECT_EQ(failed.error_position, static_cast<int>(at));
    return failed.error_number;
  }
  return 0;
}

// On success the number stays open, and the test or TearDown has to close it.
int open_as(way w, int file_number, std::string_view name) {
  return failure_of([&] {
    if (w == way::reading)
      textfile::open_for_reading(file_number, name, at);
    else
      textfile::open_for_writing(file_number, name, at);
  });
}

// Writes the file under exactly the name given, with none of the case rules under test. Parent
// directories are made first, because an ofstream does not create them. The stream is a temporary,
// so it is closed and its bytes are in the file before put returns.
void put(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the raw bytes, so line ends and 0x1A show as they are stored. A file that cannot be opened
// gives an empty string too, so an empty result does not by itself prove that the file is there.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines a reader gets who asks the end test before every line.
std::vector<std::string> lines_by_end_test(int file_number) {
  std::vector<std::string> lines;
  std::string line;
  // The cap of 1000 lines ends the loop even if the end test were never to report the end.
  while (textfile::at_end_of_file(file_number, at) == 0 && lines.size() < 1000) {
    textfile::read_text_line(file_number, line, at);
    lines.push_back(line);
  }
  return lines;
}

// The lines a reader gets who reads until told there is nothing left.
std::vector<std::string> lines_until_no_data(int file_number) {
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < 1000) {
    // Reading past the last line raises 62. Any other failure is reported by the expectation, and
    // the loop ends all the same.
    if (const int failed = failure_of([&] { textfile::read_text_line(file_number, line, at); })) {
      EXPECT_EQ(failed, 62);
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

// Each test runs in a fresh directory of its own, with no file left open after it.
class textfile_test : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so a number left open by a test cut short does not make
  // the next test's opening fail with 55. It comes before dir is destroyed.
  void TearDown() override { textfile::close_all_quietly(); }

  work_dir dir;
  // Refers into dir and so must stay declared after it, as members are initialised in the order of
  // their declaration.
  const fs::path& directory = dir.path;
};

// One source file and the lines it must give. bytes is a std::string so that it can hold zero
// bytes, which a plain character pointer would end at.
struct byte_case {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// By these cases a CR ends a line and takes one LF directly after it along, an LF anywhere else is
// data, and 0x1A ends the data wherever it stands. A last line without a line end still counts,
// but nothing after a final line end does.
TEST_F(textfile_test, lines_follow_the_byte_rules) {
  // 127 bytes of filler put the next byte at 128, the last of the first block as the cases count
  // them. In x127 + "\r\n" the CR is byte 128 and its LF byte 129, so the pair is split between
  // two blocks.
  const std::string x127(127, 'x');
  // In the case with the third block, 127 x, CR LF and 127 y make 256 bytes, so the LF is byte
  // 257. It follows a y and not a CR, and has to stay in the line. Some literals are split after
  // \x1A because a hex escape would swallow following letters such as A, B or C as further digits.
  const byte_case cases[] = {
      {"two CR LF lines, no empty third", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"CR CR LF leaves an empty line", "A\r\r\nB\r\n", {"A", "", "B"}},
      {"only one LF belongs to the CR", "A\r\n\nB\r\n", {"A", "\nB"}},
      {"CR at byte 128, LF at 129", x127 + "\r\nNEXT\r\n", {x127, "NEXT"}},
      {"CR at byte 128, LF at 129 ending the file", x127 + "\r\n", {x127}},
      {"CR at byte 128, 0x1A at 129", x127 + "\r\x1A" "MORE\r\n", {x127}},
      {"an LF opening the third block after a CR LF across the first edge is kept",
       x127 + "\r\n" + std::string(127, 'y') + "\nZ", {x127, std::string(127, 'y') + "\nZ"}},
      {"0x1A mid-line ends the data", "AB\x1A" "CD\r\nEF\r\n", {"AB"}},
      {"0x1A after a line end", "AB\r\n\x1A" "CD\r\n", {"AB"}},
      {"0x1A first", "\x1A" "ABC\r\n", {}},
      {"0x1A at byte 129 after plain bytes", std::string(128, 'y') + "\x1A" "Z", {std::string(128, 'y')}},
      {"LF alone is an ordinary byte", "A\nB\n", {"A\nB\n"}},
      {"empty file", "", {}},
      {"no final line end", "A\r\nB", {"A", "B"}},
      {"final CR alone", "A\r", {"A"}},
      {"a line across three blocks", std::string(300, 'z') + "\r\nEND", {std::string(300, 'z'), "END"}},
      {"other control bytes and NUL kept", "A\0B\tC\x7F\xFF\r\n"s, {"A\0B\tC\x7F\xFF"s}},
  };
  for (const byte_case& c : cases) {
    SCOPED_TRACE(c.what);
    put("SOURCE.TXT", c.bytes);

    // Each case is read twice, from a fresh opening each time: once asking the end test before
    // every line, once reading until 62. Both ways must give the same lines.
    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    EXPECT_EQ(lines_by_end_test(source), c.lines);
    // The end is lasting: the end test gives -1 before and after a read that fails with 62, so
    // neither call moves the file off its end.
    EXPECT_EQ(textfile::at_end_of_file(source, at), -1);
    EXPECT_EQ(failure_of([] {
                std::string line;
                textfile::read_text_line(source, line, at);
              }),
              62);
    EXPECT_EQ(textfile::at_end_of_file(source, at), -1);
    textfile::close_file(source, at);

    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    EXPECT_EQ(lines_until_no_data(source), c.lines);
    textfile::close_file(source, at);
  }
}

// Unix text (--lf): an LF alone ends a line too; everything else reads as without the option.
TEST_F(textfile_test, lone_line_feed_ends_a_line_under_the_option) {
  // The option is a global variable. The destructor clears it even when an ASSERT leaves the test
  // early; otherwise the tests that follow would read under the wrong rule.
  struct lf_rule {
    lf_rule() { textfile::lone_line_feed_ends_line = true; }
    ~lf_rule() { textfile::lone_line_feed_ends_line = false; }
  } in_force;
  const std::string x127(127, 'x');
  // A CR LF pair is still one end, while two LFs are two. So x127 + "\r\nNEXT\n" gives two lines,
  // and x127 + "\n\nNEXT\n", with its LFs at bytes 128 and 129, gives an empty one between them.
  // In the case with the CR at 127, q is byte 128 and the LF byte 129, so the LF does not belong
  // to the CR and ends the line q.
  const byte_case cases[] = {
      {"LF lines, no empty last", "ONE\nTWO\n", {"ONE", "TWO"}},
      {"CR LF is one line end", "A\r\nB\r\n", {"A", "B"}},
      {"CR alone still ends a line", "A\rB\r", {"A", "B"}},
      {"LF LF leaves an empty line", "A\n\nB", {"A", "", "B"}},
      {"LF CR is two line ends", "A\n\rB", {"A", "", "B"}},
      {"mixed ends", "A\nB\r\nC\rD", {"A", "B", "C", "D"}},
      {"CR at byte 128, LF at 129 is one line end", x127 + "\r\nNEXT\n", {x127, "NEXT"}},
      {"LF alone at byte 128 ends the line", x127 + "\nNEXT\n", {x127, "NEXT"}},
      {"LF at byte 128, LF at 129 leaves an empty line", x127 + "\n\nNEXT\n", {x127, "", "NEXT"}},
      {"LF at byte 129 after plain bytes", std::string(128, 'y') + "\nZ", {std::string(128, 'y'), "Z"}},
      {"LF at byte 129 after a CR at 127", std::string(126, 'y') + "\rq\nZ", {std::string(126, 'y'), "q", "Z"}},
      {"0x1A still ends the data", "AB\nC\x1A" "D\nE\n", {"AB", "C"}},
      {"0x1A right after an LF", "AB\n\x1A" "CD\n", {"AB"}},
  };
  for (const byte_case& c : cases) {
    SCOPED_TRACE(c.what);
    put("SOURCE.TXT", c.bytes);
    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    EXPECT_EQ(lines_by_end_test(source), c.lines);
    textfile::close_file(source, at);
    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    EXPECT_EQ(lines_until_no_data(source), c.lines);
    textfile::close_file(source, at);
  }
}

// The end test may have to look ahead in the file, yet asking it twice must not cost a byte: the
// next read still gives the whole first line. The string starts with old text to show that a read
// replaces what it held.
TEST_F(textfile_test, end_test_consumes_nothing) {
  put("SOURCE.TXT", "A\r\nB\r\n");
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  std::string line = "old text";
  EXPECT_EQ(textfile::at_end_of_file(source, at), 0);
  EXPECT_EQ(textfile::at_end_of_file(source, at), 0);
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "A");
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "B");
}

// Tries both sides of the limit. A line of longest_line characters is read, one character more
// raises 15, and it makes no difference whether CR LF or the end of the file follows; the line end
// is not counted.
TEST_F(textfile_test, longest_line_is_the_limit) {
  struct length_case {
    std::size_t length;
    const char* ending;
    int failure;
  };
  const length_case cases[] = {
      {textfile::longest_line, "\r\n", 0},
      {textfile::longest_line, "", 0},
      {textfile::longest_line + 1, "\r\n", 15},
      {textfile::longest_line + 1, "", 15},
  };
  for (const length_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters, ending \"" << c.ending << '"');
    put("LONG.TXT", std::string(c.length, 'w') + c.ending);
    ASSERT_EQ(open_as(way::reading, source, "LONG.TXT"), 0);
    std::string line;
    EXPECT_EQ(failure_of([&] { textfile::read_text_line(source, line, at); }), c.failure);
    // After a failure nothing is checked about what the string holds, so callers should not take
    // from here that it is usable.
    if (c.failure == 0) {
      EXPECT_EQ(line, std::string(c.length, 'w'));
    }
    // Closed after a failed read too, as the next case opens the same number.
    textfile::close_file(source, at);
  }
}

// The file is compared while it is still open, so a line held back until closing would show. The
// 300 characters must come out with no break put in, and the LF and 0x1A inside a line go out as
// ordinary bytes.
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

TEST_F(textfile_test, writing_cuts_an_existing_file) {
  put("PAGE1.TXT", "an older, longer page\r\n");
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  // The file is empty as soon as it is open, before any line is written. Without the cut, the
  // shorter new page would be followed by the tail of the older one.
  EXPECT_EQ(contents("PAGE1.TXT"), "");
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("PAGE1.TXT"), "new\r\n");
}

// name is a std::string because several cases hold a code 0; their literals carry the suffix s,
// without which the name would stop at that code.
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
  // The cases show which failure wins where two could apply. NODIR/A\0B gives 76 and not 53, so
  // the missing directory counts before the odd file name. A code 0 means 53 in a name to be read
  // but 64 in one to be written. With 255 letters before it, the star is the 256th character and
  // is dropped before names are checked, which leaves a name that is only missing: 53 and not 64.
  const opening_case cases[] = {
      {"missing file", way::reading, "MISSING.TXT", 53},
      {"missing file in an existing directory", way::reading, "folder/missing.txt", 53},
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
    // Frees the number, or the next case would get 55 instead of its own failure.
    textfile::close_file(source, at);
  }
  // Looked for in capitals, the spelling new files are given: a name taken for a device must not
  // become a file.
  EXPECT_FALSE(fs::exists("NULL:WHATEVER"));
}

// The number stays open throughout, so 55 would fit every opening after the first. It comes before
// a missing file or a device is noticed, but a name with a star is refused with 64 even earlier.
TEST_F(textfile_test, name_checks_come_in_order) {
  put("SOURCE.TXT", "text\r\n");
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  EXPECT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 55);
  EXPECT_EQ(open_as(way::writing, source, "PAGE1.TXT"), 55);
  EXPECT_EQ(open_as(way::reading, source, "MISSING.TXT"), 55);  // before the file system
  EXPECT_EQ(open_as(way::reading, source, "NULL:"), 55);        // before the devices
  EXPECT_EQ(open_as(way::reading, source, "*"), 64);            // after the name check
  // An opening refused with 55 must not have created its file on the way.
  EXPECT_FALSE(fs::exists("PAGE1.TXT"));
}

enum class operation { read, end_test, write };

// A number open the other way gives 54, a number not open at all gives 52; 3 is never opened here.
// The two permitted operations stand last and so also show that the refusals before them left both
// files usable.
TEST_F(textfile_test, operations_need_their_number_open_the_right_way) {
  put("SOURCE.TXT", "text\r\n");
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  struct case_ {
    operation op;
    int file_number;
    int failure;
  };
  const case_ cases[] = {
      {operation::read, page, 54},   {operation::end_test, page, 54}, {operation::write, source, 54},
      {operation::read, 3, 52},      {operation::end_test, 3, 52},    {operation::write, 3, 52},
      {operation::read, source, 0},  {operation::write, page, 0},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << static_cast<int>(c.op) << " on " << c.file_number);
    EXPECT_EQ(failure_of([&] {
                std::string line;
                if (c.op == operation::read) textfile::read_text_line(c.file_number, line, at);
                if (c.op == operation::end_test) textfile::at_end_of_file(c.file_number, at);
                if (c.op == operation::write) textfile::write_text_line(c.file_number, "x", at);
              }),
              c.failure);
  }
  // The write refused on the source must not have reached the disk.
  EXPECT_EQ(contents("SOURCE.TXT"), "text\r\n");
}

// Root may write to a read-only file, so the attempt has to be made as an ordinary user to be
// refused at all.
TEST_F(textfile_test, read_only_page_file_is_refused) {
  put("PAGE1.TXT", "kept\r\n");
  fs::permissions("PAGE1.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The other user must be able to enter and list the test's directory to find PAGE1.TXT under the
  // typed page1.txt.
  fs::permissions(directory, fs::perms::all);
  // The outcome comes back as a single number: the failure's own number if it carries the right
  // place, 1 if it carries another, 0 if the opening went through. 100 means that the change of
  // user itself failed.
  const int refused = as_ordinary_user([] {
    try {
      textfile::open_for_writing(page, "page1.txt", at);
    } catch (const errors::failure& failed) {
      return failed.error_position == static_cast<int>(at) ? failed.error_number : 1;
    }
    return 0;
  });
  ASSERT_NE(refused, 100) << "could not become an ordinary user";
  EXPECT_EQ(refused, 75) << "0: not refused; 1: refused at another place";
  EXPECT_EQ(contents("PAGE1.TXT"), "kept\r\n");
}

// The disk is made to fill by a file-size limit in a child, which then says what it met: 0 when
// the failing line raised 61 and the file ends with the last whole line.
TEST_F(textfile_test, full_disk_fails_the_write) {
  // The limit holds for a whole process and its hard part cannot be raised again without
  // privilege, so it is set in a child and the test program keeps its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writing past the limit sends SIGXFSZ, which would end the child. With the signal ignored,
    // the write call fails instead and the code under test gets to handle it.
    signal(SIGXFSZ, SIG_IGN);
    // Room for 10 bytes: "kept" with its line end takes 6, "lost" would bring the file to 12. Only
    // 4 of its 6 bytes fit, so a half line would be left unless the write sees to it that the file
    // still ends after byte 6.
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
    // _exit leaves the child at once, without running the test program's exit handlers or going on
    // with the other tests.
    _exit(failed == 61 && contents("PAGE1.TXT") == "kept\r\n" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Checked first, because the exit status means something only if no signal ended the child.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not 61, or a half line left; 2: no file-size limit could be set";
}

// A page must not empty the source it is made from. The hard link has another name but is the same
// file and gives 70 like the source's own name, so the file itself is compared and not the
// spelling.
TEST_F(textfile_test, source_is_never_opened_as_a_page_file) {
  const std::string text = "first\r\nsecond\r\n";
  put("PAGE2.TXT", text);
  fs::create_hard_link("PAGE2.TXT", "OTHER.TXT");
  fs::create_symlink("PAGE2.TXT", "LINK.TXT");
  ASSERT_EQ(open_as(way::reading, source, "page2.txt"), 0);
  std::string line;
  // One line is taken before the attempts. The read at the end must then give the second line,
  // which shows that the source stayed open and kept its place.
  textfile::read_text_line(source, line, at);

  struct same_file {
    const char* name;
    int failure;
  };
  // A link is no page file whatever it points to.
  for (const auto [name, failure] : {same_file{"PAGE2.TXT", 70}, same_file{"page2.txt", 70},
                                     same_file{"OTHER.TXT", 70}, same_file{"LINK.TXT", 75}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(open_as(way::writing, page, name), failure);
    EXPECT_EQ(contents("PAGE2.TXT"), text);
  }
  EXPECT_EQ(open_as(way::writing, page, "PAGE3.TXT"), 0);  // the number stayed free
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "second");
}

// Opening a device says little about using it: KYBD: opens for reading, but the end test and the
// read then raise 54. null: opens for writing and takes a line without complaint.
TEST_F(textfile_test, devices_that_open) {
  ASSERT_EQ(open_as(way::reading, source, "KYBD:"), 0);
  EXPECT_EQ(failure_of([] { textfile::at_end_of_file(source, at); }), 54);
  EXPECT_EQ(failure_of([] {
              std::string line;
              textfile::read_text_line(source, line, at);
            }),
            54);

  ASSERT_EQ(open_as(way::writing, page, "null:"), 0);
  textfile::write_text_line(page, "nowhere", at);
  textfile::close_all_files(at);
  // The test's directory holds nothing else, so an entry here would mean that one of the device
  // names had been made into a file.
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

// Each stored file holds its own name as its text, so the line read tells which of several
// spellings was opened.
struct lookup_case {
  const char* what;
  std::vector<std::string> stored;
  std::string typed;
  std::string found;
};

TEST_F(textfile_test, lookups_ignore_case) {
  // Among notes.txt, Notes.txt and NoTes.txt none is all in capitals, so byte order decides. A
  // capital sorts before its small letter: N puts notes.txt last, and T in third place puts
  // NoTes.txt before Notes.txt. The same choice is made for directories, where DIR finds Dir
  // before dir. Only ASCII letters are matched across case.
  const lookup_case cases[] = {
      {"small letters find capitals", {"NOTES.TXT"}, "notes.txt", "NOTES.TXT"},
      {"capitals find small letters", {"notes.txt"}, "NOTES.TXT", "notes.txt"},
      {"mixed case below", {"Sub/Deeper/Mixed.Txt"}, "sub/DEEPER/mixed.txt", "Sub/Deeper/Mixed.Txt"},
      {"the spelling in capitals wins", {"notes.txt", "NOTES.TXT"}, "Notes.txt", "NOTES.TXT"},
      {"otherwise the smallest in byte order", {"notes.txt", "Notes.txt", "NoTes.txt"}, "notes.txt", "NoTes.txt"},
      {"several directories", {"dir/a.txt", "Dir/A.TXT"}, "DIR/A.TXT", "Dir/A.TXT"},
      {"dot and dot-dot kept", {"sub/x.txt", "notes.txt"}, "./SUB/../Notes.Txt", "notes.txt"},
      {"bytes beyond ASCII must match exactly", {"caf\xC3\xA9.txt"}, "CAF\xC3\xA9.TXT", "caf\xC3\xA9.txt"},
  };
  for (const lookup_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : c.stored) put(name, name);
    ASSERT_EQ(open_as(way::reading, source, c.typed), 0);
    std::string line;
    textfile::read_text_line(source, line, at);
    EXPECT_EQ(line, c.found);
    textfile::close_file(source, at);
    // Removes the first part of each path, so Sub/Deeper/Mixed.Txt goes together with Sub. A file
    // left behind could win the next case; a name already gone is no error for remove_all.
    for (const std::string& name : c.stored) fs::remove_all(fs::path(name).begin()->string());
  }
}

TEST_F(textfile_test, absolute_names_ignore_case_too) {
  put("notes.txt", "found");
  std::string typed = (fs::current_path() / "notes.txt").string();
  // Lowers A to Z in the whole path, directories included, so a capital in any of them has to be
  // found again by the lookup. Other bytes stay, as they must match exactly.
  for (char& c : typed)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ASSERT_EQ(open_as(way::reading, source, typed), 0);
  std::string line;
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "found");
}

// Only the name of the new file is raised to capitals. The directory typed as Out is found as out
// and keeps its spelling, so the second page becomes out/PAGE2.TXT.
TEST_F(textfile_test, new_files_are_created_in_capitals) {
  fs::create_directory("out");
  ASSERT_EQ(open_as(way::writing, page, "page1.txt"), 0);
  ASSERT_EQ(open_as(way::writing, 3, "Out/page2.txt"), 0);
  textfile::close_all_files(at);
  EXPECT_TRUE(fs::exists("PAGE1.TXT"));
  EXPECT_TRUE(fs::exists("out/PAGE2.TXT"));
  EXPECT_FALSE(fs::exists("page1.txt"));
}

// The file on disk keeps its own spelling and gets the new page. Creating PAGE1.TXT beside it
// would leave two files for one typed name, the stale one among them.
TEST_F(textfile_test, an_existing_page_file_is_reused_whatever_its_case) {
  put("page1.txt", "old\r\n");
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("page1.txt"), "new\r\n");
  EXPECT_FALSE(fs::exists("PAGE1.TXT"));
}

// The two files put on disk after three pages were written are unknown to any list of the
// directory kept from those openings. Both must still be found.
TEST_F(textfile_test, source_is_looked_up_afresh_after_pages_were_created) {
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(open_as(way::writing, page, "page" + std::to_string(n) + ".txt"), 0);
    textfile::close_file(page, at);
  }
  put("notes.txt", "x\r\n");
  put("page4.txt", "old\r\n");
  EXPECT_EQ(open_as(way::reading, source, "NOTES.TXT"), 0);
  EXPECT_EQ(open_as(way::writing, page, "PAGE4.TXT"), 0);
  textfile::close_all_files(at);
  // The old text is gone, so it was this file that was opened for the page.
  EXPECT_EQ(contents("page4.txt"), "");
  EXPECT_FALSE(fs::exists("PAGE4.TXT"));
}

TEST_F(textfile_test, closing_frees_numbers) {
  put("SOURCE.TXT", "text\r\n");
  // Closing a number that is not open is ignored, here before any opening and below by closing the
  // page twice.
  textfile::close_file(source, at);  // not open: ignored
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, 7, "PAGE7.TXT"), 0);
  textfile::close_file(page, at);
  textfile::close_file(page, at);
  EXPECT_EQ(failure_of([] { textfile::write_text_line(page, "x", at); }), 52);
  // The source and number 7 are still open here, while page is already closed. Afterwards all
  // three must count as not open and raise 52.
  textfile::close_all_files(at);
  for (int n : {source, page, 7}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(failure_of([n] { textfile::at_end_of_file(n, at); }), 52);
  }
  EXPECT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
}

TEST_F(textfile_test, an_interrupted_cut_is_tried_again) {
  // The file must hold data, because an empty one is opened without a cut and the interruptions
  // would never be met.
  put("PAGE1.TXT", "an older page\r\n");
  // The first two cuts fail with EINTR and the third goes through. The counter at 0 afterwards
  // proves that the opening kept trying.
  cuts_to_interrupt = 2;
  EXPECT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  EXPECT_EQ(cuts_to_interrupt, 0);
  // Cleared even if the check above failed, or the interruptions left over would strike a later
  // test.
  cuts_to_interrupt = 0;
  EXPECT_EQ(contents("PAGE1.TXT"), "");
}

// Everything the current directory holds: each entry's kind, and a link's target or a file's bytes.
std::map<std::string, std::string> entries_here() {
  std::map<std::string, std::string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(".")) {
    // symlink_status describes the entry itself; status would follow a link and describe its
    // target, hiding that it is a link.
    const fs::file_status status = e.symlink_status();
    std::string what = std::to_string(static_cast<int>(status.type()));
    // Bytes are read from regular files only, as opening a pipe that nobody writes to would block
    // the test.
    if (fs::is_symlink(status))
      what += " -> " + fs::read_symlink(e.path()).string();
    else if (fs::is_regular_file(status))
      what += ": " + contents(e.path());
    found[e.path().filename().string()] = what;
  }
  return found;
}

// The two pipes differ in what the system does: a non-blocking opening for writing fails when
// nobody reads the pipe but succeeds when someone does, so only the second could pass for a usable
// file.
enum class kind { link_to_file, dangling_link, link_to_directory, fifo, fifo_with_reader, socket, device, directory };

struct non_plain_case {
  const char* what;
  kind k;
  const char* stored;
};

// Makes the entry; false when this host does not let it be made.
bool make_entry(kind k, const char* name, int& reader) {
  // reader is set only for the pipe with a reader and for the socket. A socket may be made and
  // then fail to be bound, so the caller has to close reader even when the result is false.
  switch (k) {
    case kind::link_to_file: return symlink("TARGET.TXT", name) == 0;
    case kind::dangling_link: return symlink("NOWHERE.TXT", name) == 0;
    case kind::link_to_directory: return symlink("FOLDER", name) == 0;
    case kind::fifo: return mkfifo(name, 0666) == 0;
    case kind::fifo_with_reader:
      if (mkfifo(name, 0666) != 0) return false;
      // Without O_NONBLOCK this opening would wait for a writer that never comes.
      reader = ::open(name, O_RDONLY | O_NONBLOCK);
      return reader >= 0;
    case kind::socket: {
      reader = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The structure starts out zeroed and its last byte is never written, so the path stays
      // terminated however long the name is.
      std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
      return reader >= 0 && bind(reader, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // Making a device usually needs privilege, so for an ordinary user this tends to fail and the
    // case is reported as not tried.
    case kind::device: return mknod(name, S_IFCHR | 0666, makedev(1, 3)) == 0;
    case kind::directory: return mkdir(name, 0777) == 0;
  }
  return false;
}

// A name left in a shared directory as something other than a plain file would have the page
// written through it: each is refused before anything is emptied, created or written.
TEST_F(textfile_test, page_files_are_only_ever_plain_files) {
  put("TARGET.TXT", "precious\r\n");
  fs::create_directory("FOLDER");
  const non_plain_case cases[] = {
      {"a link to a file", kind::link_to_file, "PAGE1.TXT"},
      {"a link to a file, in small letters", kind::link_to_file, "page1.txt"},
      {"a dangling link", kind::dangling_link, "PAGE1.TXT"},
      {"a link to a directory", kind::link_to_directory, "PAGE1.TXT"},
      {"a pipe without a reader", kind::fifo, "PAGE1.TXT"},
      {"a pipe with a reader", kind::fifo_with_reader, "Page1.txt"},
      {"a socket", kind::socket, "PAGE1.TXT"},
      {"a device", kind::device, "PAGE1.TXT"},
      {"a directory", kind::directory, "PAGE1.TXT"},
  };
  for (const non_plain_case& c : cases) {
    SCOPED_TRACE(c.what);
    int reader = -1;
    // An entry this host refuses is named in the output and passed over; the test can therefore
    // succeed without having tried every kind.
    if (!make_entry(c.k, c.stored, reader)) {
      std::cout << "not tried here: " << c.what << " (" << std::strerror(errno) << ")\n";
    } else {
      // Taken before the opening and compared after it. Since it holds kinds, link targets and
      // file bytes, it shows anything created, replaced or emptied by the refused opening.
      const auto before = entries_here();
      EXPECT_EQ(open_as(way::writing, page, "page1.txt"), 75);
      EXPECT_EQ(entries_here(), before);
      if (reader >= 0) {
        char byte = 0;
        // 0 and -1 both mean that nothing arrived; only a positive count would show that the page
        // was written into the pipe or socket.
        EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes reached the reader";
      }
      // The number stayed free.
      EXPECT_EQ(open_as(way::writing, page, "PAGE2.TXT"), 0);
      textfile::close_file(page, at);
    }
    // Outside the branches, because make_entry may leave a descriptor open and still report
    // failure.
    if (reader >= 0) ::close(reader);
    // For a link this removes the link and not what it points to, so TARGET.TXT and FOLDER are
    // still there for the next case.
    fs::remove_all(c.stored);
    fs::remove("PAGE2.TXT");
  }
  EXPECT_EQ(contents("TARGET.TXT"), "precious\r\n");
  // Opening a page through the dangling link would have created this file.
  EXPECT_FALSE(fs::exists("NOWHERE.TXT"));
}

// The terminal's locale for the characters of a name, put back to the tests' own afterwards.
struct ctype_locale {
  // False when the host does not have the locale. setlocale has then changed nothing, and the test
  // passes over the case.
  bool set;
  explicit ctype_locale(const char* name) : set(std::setlocale(LC_CTYPE, name) != nullptr) {}
  // Goes back to "C" and not to whatever was set before, so the objects must not be nested.
  ~ctype_locale() { std::setlocale(LC_CTYPE, "C"); }
  // A copy would put the locale back when it is destroyed, while the original still counts on its
  // own.
  ctype_locale(const ctype_locale&) = delete;
  ctype_locale& operator=(const ctype_locale&) = delete;
};

struct spelling_case {
  const char* what;
  const char* locale;
  std::string typed;   // screen codes
  std::string stored;  // the entry on disk before; none: the name is written and so created
  // The only entry the directory may hold at the end of the case.
  std::string on_disk;
};

// The screen codes 0xE0-0xFE: Greek letters and signs on the screen, small letters with accents
// in Latin-1, where raising to capitals would change them.
std::string codes_e0_to_fe() {
  // Counted in an int, since values from 0xE0 on do not fit a signed char; the cast then makes
  // each the byte meant.
  std::string codes;
  for (int c = 0xE0; c <= 0xFE; ++c) codes.push_back(static_cast<char>(c));
  return codes;
}

TEST_F(textfile_test, names_reach_the_disk_as_the_characters_they_show) {
  const std::string typed_codes = "page" + codes_e0_to_fe() + ".txt";
  // Under UTF-8 a screen code becomes the character it shows: 0x82 is stored as C3 A9, and 0xE0 as
  // the Greek alpha, CE B1. Without UTF-8 the same bytes go to disk unchanged. In both, only the
  // ASCII letters of a new name are raised, so page becomes PAGE while the codes from 0xE0 up keep
  // their identity.
  const spelling_case cases[] = {
      {"UTF-8: a typed e-acute finds it on disk", "C.UTF-8", "caf\x82.txt", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"UTF-8: and in capitals", "C.UTF-8", "caf\x82.txt", "CAF\xC3\xA9.TXT", "CAF\xC3\xA9.TXT"},
      {"UTF-8: codes 0xE0-0xFE are created as their characters", "C.UTF-8", typed_codes, "",
       "PAGE\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229"
       "\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0.TXT"},
      {"UTF-8: codes below 128 go as they are", "C.UTF-8", "x\x01\x7F~.txt", "", "X\x01\x7F~.TXT"},
      {"not UTF-8: codes 0xE0-0xFE are created unchanged", "C", typed_codes, "", "PAGE" + codes_e0_to_fe() + ".TXT"},
      {"not UTF-8: bytes go as they are", "C", "caf\xE9.txt", "CAF\xE9.TXT", "CAF\xE9.TXT"},
  };
  for (const spelling_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be in force before the name is opened and lasts until the end of this round, on the
    // continue path too.
    const ctype_locale locale(c.locale);
    if (!locale.set) {
      std::cout << "no locale " << c.locale << " here: " << c.what << " not tried\n";
      continue;
    }
    if (!c.stored.empty()) {
      put(c.stored, "found");
      ASSERT_EQ(open_as(way::reading, source, c.typed), 0);
      std::string line;
      textfile::read_text_line(source, line, at);
      EXPECT_EQ(line, "found");
    } else {
      ASSERT_EQ(open_as(way::writing, page, c.typed), 0);
    }
    textfile::close_all_files(at);
    // The whole directory is compared, so a second file under another spelling would show as well
    // as a wrong name. That is also why the files are removed before the next case.
    std::vector<std::string> names;
    for (const auto& [name, what] : entries_here()) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{c.on_disk});
    for (const std::string& name : names) fs::remove(name);
  }
}

struct unlisted_case {
  const char* what;
  std::string typed;
  std::string line;  // what the file found holds; empty: not found (53)
};

// A directory that may be entered but not listed, as many home directories are.
TEST_F(textfile_test, unlisted_directories_still_open_names_as_stored) {
  // The ordinary user has to pass through the test's directory to reach locked.
  fs::permissions(directory, fs::perms::all);
  put("locked/Notes.txt", "as stored");
  put("locked/DATA.TXT", "in capitals");
  // Root may always list a directory; its owner may not here.
  fs::permissions("locked", geteuid() == 0 ? fs::perms(0711) : fs::perms(0311));
  const unlisted_case cases[] = {
      {"as stored", "locked/Notes.txt", "as stored"},
      {"the directory in other letters", "LOCKED/Notes.txt", "as stored"},
      {"stored in capitals", "locked/data.txt", "in capitals"},
      {"another spelling cannot be found", "locked/notes.txt", ""},
      {"missing", "locked/missing.txt", ""},
  };
  // Returns the number of the first case that went wrong, counted from 1, or 0. With five cases it
  // cannot be mistaken for 100, the sign that the user could not be changed.
  const int failed = as_ordinary_user([&cases] {
    int n = 0;
    for (const unlisted_case& c : cases) {
      ++n;
      try {
        textfile::open_for_reading(source, c.typed, at);
        std::string line;
        textfile::read_text_line(source, line, at);
        textfile::close_file(source, at);
        // Also catches a file opened where none should be found, as its text then differs from the
        // empty line expected.
        if (line != c.line) return n;
      } catch (const errors::failure& f) {
        // A failure is right only for a name that must not be found, and then only as 53.
        if (!c.line.empty() || f.error_number != 53) return n;
      }
    }
    return 0;
  });
  ASSERT_NE(failed, 100) << "could not become an ordinary user";
  ASSERT_GE(failed, 0);
  EXPECT_EQ(failed, 0) << "case " << (failed > 0 ? cases[failed - 1].what : "");
}

struct write_lookup_case {
  const char* what;
  std::map<std::string, std::string> stored;  // before the first page
  // Done by someone else between the first page and the second.
  std::map<std::string, std::string> put_between;
  std::vector<std::string> removed_between;
  std::vector<std::pair<std::string, std::string>> moved_between;
  std::string second;  // the name of the second file written
  // Every entry expected at the end with its bytes, so a file too many fails the case as much as
  // one missing.
  std::map<std::string, std::string> after;
};

// How a name to be written finds the file that stands for it, while the directory changes
// under the program: page 1 is written as "one", then the second name as "two".
TEST_F(textfile_test, names_to_write_find_their_file_whatever_its_case_and_whenever_it_came) {
  // Longer than the line written over it, so an old file that was not emptied would show its tail.
  const std::string stale = "a stale page, longer than the new one\r\n";
  // The cases with changes between the pages would go wrong if the names seen while opening page 1
  // were trusted later. With notes.txt moved to page2.txt, such a list would miss the file and
  // create PAGE2.TXT beside it. With page2.txt removed, the page is a new file and gets capitals,
  // not the old spelling. In the last case none of the similar names may be taken for page2.txt,
  // not even page02.txt, so PAGE2.TXT is created.
  const write_lookup_case cases[] = {
      {"exact name", {{"PAGE2.TXT", stale}}, {}, {}, {}, "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}}},
      {"other letter case", {{"Page2.Txt", stale}}, {}, {}, {}, "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"Page2.Txt", "two\r\n"}}},
      {"stale page file in small letters", {{"page1.txt", stale}, {"page2.txt", stale}}, {}, {}, {}, "page2.txt",
       {{"page1.txt", "one\r\n"}, {"page2.txt", "two\r\n"}}},
      {"capitals win", {{"page2.txt", stale}, {"PAGE2.TXT", stale}}, {}, {}, {}, "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}, {"page2.txt", stale}}},
      {"then the smallest spelling", {{"page2.txt", stale}, {"Page2.txt", stale}}, {}, {}, {}, "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"Page2.txt", "two\r\n"}, {"page2.txt", stale}}},
      {"created by someone else between two pages", {}, {{"page2.txt", stale}}, {}, {}, "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"page2.txt", "two\r\n"}}},
      {"moved in by someone else between two pages", {{"notes.txt", stale}}, {}, {}, {{"notes.txt", "page2.txt"}},
       "page2.txt", {{"PAGE1.TXT", "one\r\n"}, {"page2.txt", "two\r\n"}}},
      {"removed by someone else between two pages", {{"page2.txt", stale}}, {}, {"page2.txt"}, {}, "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}}},
      {"moved away by someone else between two pages", {{"page2.txt", stale}}, {}, {}, {{"page2.txt", "old.txt"}},
       "page2.txt", {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}, {"old.txt", stale}}},
      {"a name of another shape", {{"Notes.txt", stale}, {"page2.txt", stale}}, {}, {}, {}, "notes.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"Notes.txt", "two\r\n"}, {"page2.txt", stale}}},
      {"a stale page of two digits", {{"page12.txt", stale}}, {}, {}, {}, "page12.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"page12.txt", "two\r\n"}}},
      {"names that only begin, end or look like the page's",
       {{"page2.txt.bak", stale}, {"page2.tx", stale}, {"apage2.txt", stale}, {"page02.txt", stale}, {"page2x.txt", stale}},
       {}, {}, {}, "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}, {"page2.txt.bak", stale}, {"page2.tx", stale},
        {"apage2.txt", stale}, {"page02.txt", stale}, {"page2x.txt", stale}}},
  };
  for (const write_lookup_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : c.stored) put(name, bytes);
    ASSERT_EQ(open_as(way::writing, page, "page1.txt"), 0);
    textfile::write_text_line(page, "one", at);
    textfile::close_file(page, at);
    // The directory is changed after page 1 is closed and before the second name is opened, which
    // is where a remembered list would be out of date.
    for (const auto& [name, bytes] : c.put_between) put(name, bytes);
    for (const std::string& name : c.removed_between) fs::remove(name);
    for (const auto& [from, to] : c.moved_between) fs::rename(from, to);
    ASSERT_EQ(open_as(way::writing, page, c.second), 0);
    textfile::write_text_line(page, "two", at);
    textfile::close_all_files(at);
    std::map<std::string, std::string> after;
    // Only the names are taken from entries_here; its text starts with the kind of the entry, so
    // the bytes are read again to be compared.
    for (const auto& [name, what] : entries_here()) after[name] = contents(name);
    EXPECT_EQ(after, c.after);
    for (const auto& [name, what] : after) fs::remove(name);
  }
}

// typed is what the program is given and written is the exact path read back afterwards, since
// contents does not look past letter case.
struct unlisted_write_case {
  const char* what;
  const char* stored;  // before the page is written; "" for none
  const char* typed;
  const char* written;  // the file that holds the page afterwards
};

// A directory that may be written to and entered but not listed: a page file is found as it
// would be spelt or in capitals, and else created in capitals.
TEST_F(textfile_test, names_to_write_in_an_unlisted_directory) {
  fs::permissions(directory, fs::perms::all);
  fs::create_directory("drop");
  const unlisted_write_case cases[] = {
      {"as spelt", "drop/page1.txt", "drop/page1.txt", "drop/page1.txt"},
      {"in capitals", "drop/PAGE2.TXT", "drop/page2.txt", "drop/PAGE2.TXT"},
      {"new", "", "drop/page3.txt", "drop/PAGE3.TXT"},
  };
  for (const unlisted_write_case& c : cases) {
    if (*c.stored != '\0') {
      put(c.stored, "stale, and longer\r\n");
      // The ordinary user did not create these files and could otherwise be refused the writing
      // for a reason not under test.
      fs::permissions(c.stored, fs::perms(0666));
    }
  }
  // 0733 leaves other users, and 0333 the owner, the right to create files and to enter but not to
  // list. It is set only once the stored files have been made ready.
  fs::permissions("drop", geteuid() == 0 ? fs::perms(0733) : fs::perms(0333));
  const int failed = as_ordinary_user([&cases] {
    int n = 0;
    for (const unlisted_write_case& c : cases) {
      ++n;
      try {
        textfile::open_for_writing(page, c.typed, at);
        textfile::write_text_line(page, "page", at);
        // Closing frees the number for the next case, which opens the same one.
        textfile::close_file(page, at);
      } catch (const errors::failure&) {
        return n;
      }
    }
    return 0;
  });
  ASSERT_NE(failed, 100) << "could not become an ordinary user";
  ASSERT_GE(failed, 0);
  EXPECT_EQ(failed, 0) << "case " << (failed > 0 ? cases[failed - 1].what : "");
  // The count of entries below has to list drop, which an ordinary owner could not do with 0333.
  fs::permissions("drop", fs::perms::all);
  for (const unlisted_write_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The comparison also fails if the longer stale text was not emptied first.
    EXPECT_EQ(contents(c.written), "page\r\n");
  }
  // Three pages must leave three files. A page written beside its stale file under another
  // spelling would make a fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator("drop"), fs::directory_iterator()), 3);
}

// What a test can see of how a page file was opened: one holding data is emptied in place (a
// second name for it sees it emptied), an empty one is not cut (a cut marks it modified), and
// a new one is created empty.
TEST_F(textfile_test, existing_page_files_are_emptied_in_place_and_only_when_they_hold_data) {
  // A year back, so that a cut made now would leave a clearly different time.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  put("PAGE1.TXT", "an older page\r\n");
  // Both names stand for one file. If the opening deleted PAGE1.TXT and made a new one, the second
  // name would still show the older page.
  fs::create_hard_link("PAGE1.TXT", "SECOND_NAME.TXT");
  put("PAGE2.TXT", "");
  fs::last_write_time("PAGE2.TXT", long_ago);

  ASSERT_EQ(open_as(way::writing, page, "page1.txt"), 0);
  EXPECT_EQ(contents("SECOND_NAME.TXT"), "");
  textfile::close_file(page, at);

  ASSERT_EQ(open_as(way::writing, page, "page2.txt"), 0);
  textfile::close_file(page, at);
  // Opening and closing alone do not change this time, so the old value shows that the empty file
  // was neither cut nor written.
  EXPECT_EQ(fs::last_write_time("PAGE2.TXT"), long_ago);

  ASSERT_EQ(open_as(way::writing, page, "page3.txt"), 0);
  EXPECT_EQ(contents("PAGE3.TXT"), "");
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("PAGE3.TXT"), "new\r\n");
  // PAGE1.TXT, SECOND_NAME.TXT, PAGE2.TXT and PAGE3.TXT: no opening left another file behind.
  EXPECT_EQ(entries_here().size(), 4U);
}

}  // namespace
