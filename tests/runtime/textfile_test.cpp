#include "runtime/textfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/work_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr int source = 1;
constexpr int page = 2;
constexpr auto at = errors::position::write_source_line;

enum class way { reading, writing };

// The error number the call raised, 0 if it raised none; a failure must carry the caller's place.
template <class Call>
int failure_of(Call call) {
  try {
    call();
  } catch (const errors::failure& failed) {
    EXPECT_EQ(failed.error_position, static_cast<int>(at));
    return failed.error_number;
  }
  return 0;
}

int open_as(way w, int file_number, std::string_view name) {
  return failure_of([&] {
    if (w == way::reading)
      textfile::open_for_reading(file_number, name, at);
    else
      textfile::open_for_writing(file_number, name, at);
  });
}

void put(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines a reader gets who asks the end test before every line.
std::vector<std::string> lines_by_end_test(int file_number) {
  std::vector<std::string> lines;
  std::string line;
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
  void TearDown() override { textfile::close_all_quietly(); }

  work_dir dir;
  const fs::path& directory = dir.path;
};

struct byte_case {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(textfile_test, lines_follow_the_byte_rules) {
  const std::string x127(127, 'x');
  const byte_case cases[] = {
      {"two CR LF lines, no empty third", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"CR CR LF leaves an empty line", "A\r\r\nB\r\n", {"A", "", "B"}},
      {"only one LF belongs to the CR", "A\r\n\nB\r\n", {"A", "\nB"}},
      {"CR at byte 128, LF at 129", x127 + "\r\nNEXT\r\n", {x127, "NEXT"}},
      {"CR at byte 128, LF at 129 ending the file", x127 + "\r\n", {x127}},
      {"CR at byte 128, 0x1A at 129", x127 + "\r\x1A" "MORE\r\n", {x127}},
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

    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    EXPECT_EQ(lines_by_end_test(source), c.lines);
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
  struct lf_rule {
    lf_rule() { textfile::lone_line_feed_ends_line = true; }
    ~lf_rule() { textfile::lone_line_feed_ends_line = false; }
  } in_force;
  const std::string x127(127, 'x');
  const byte_case cases[] = {
      {"LF lines, no empty last", "ONE\nTWO\n", {"ONE", "TWO"}},
      {"CR LF is one line end", "A\r\nB\r\n", {"A", "B"}},
      {"CR alone still ends a line", "A\rB\r", {"A", "B"}},
      {"LF LF leaves an empty line", "A\n\nB", {"A", "", "B"}},
      {"LF CR is two line ends", "A\n\rB", {"A", "", "B"}},
      {"mixed ends", "A\nB\r\nC\rD", {"A", "B", "C", "D"}},
      {"CR at byte 128, LF at 129 is one line end", x127 + "\r\nNEXT\n", {x127, "NEXT"}},
      {"LF alone at byte 128 ends the line", x127 + "\nNEXT\n", {x127, "NEXT"}},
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
    if (c.failure == 0) {
      EXPECT_EQ(line, std::string(c.length, 'w'));
    }
    textfile::close_file(source, at);
  }
}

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
  EXPECT_EQ(contents("PAGE1.TXT"), "");
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("PAGE1.TXT"), "new\r\n");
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
  const opening_case cases[] = {
      {"missing file", way::reading, "MISSING.TXT", 53},
      {"missing file in an existing directory", way::reading, "folder/missing.txt", 53},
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
      {"NUL in the name", way::reading, "SOURCE.TXT\0X"s, 64},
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

enum class operation { read, end_test, write };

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
  EXPECT_EQ(contents("SOURCE.TXT"), "text\r\n");
}

TEST_F(textfile_test, read_only_page_file_is_refused) {
  put("PAGE1.TXT", "kept\r\n");
  fs::permissions("PAGE1.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (geteuid() != 0) {
    EXPECT_EQ(open_as(way::writing, page, "page1.txt"), 75);
  } else {
    // Root is not held back by file permissions: the opening is tried by a child that has
    // given up root for the unprivileged user.
    fs::permissions(directory, fs::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t nobody = 65534;
      if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
      int refused = 0;
      try {
        textfile::open_for_writing(page, "page1.txt", at);
      } catch (const errors::failure& failed) {
        refused = failed.error_number;
      }
      _exit(refused == 75 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused with 75; 2: could not become an ordinary user";
  }
  EXPECT_EQ(contents("PAGE1.TXT"), "kept\r\n");
}

TEST_F(textfile_test, full_disk_fails_the_write) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", "PAGE1.TXT");
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  EXPECT_EQ(failure_of([] { textfile::write_text_line(page, "lost", at); }), 61);
}

TEST_F(textfile_test, source_is_never_opened_as_a_page_file) {
  const std::string text = "first\r\nsecond\r\n";
  put("PAGE2.TXT", text);
  fs::create_hard_link("PAGE2.TXT", "OTHER.TXT");
  fs::create_symlink("PAGE2.TXT", "LINK.TXT");
  ASSERT_EQ(open_as(way::reading, source, "page2.txt"), 0);
  std::string line;
  textfile::read_text_line(source, line, at);

  for (const char* name : {"PAGE2.TXT", "page2.txt", "OTHER.TXT", "LINK.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(open_as(way::writing, page, name), 70);
    EXPECT_EQ(contents("PAGE2.TXT"), text);
  }
  EXPECT_EQ(open_as(way::writing, page, "PAGE3.TXT"), 0);  // the number stayed free
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "second");
}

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
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

struct lookup_case {
  const char* what;
  std::vector<std::string> stored;
  std::string typed;
  std::string found;
};

TEST_F(textfile_test, lookups_ignore_case) {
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
    for (const std::string& name : c.stored) fs::remove_all(fs::path(name).begin()->string());
  }
}

TEST_F(textfile_test, absolute_names_ignore_case_too) {
  put("notes.txt", "found");
  std::string typed = (fs::current_path() / "notes.txt").string();
  for (char& c : typed)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ASSERT_EQ(open_as(way::reading, source, typed), 0);
  std::string line;
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "found");
}

TEST_F(textfile_test, new_files_are_created_in_capitals) {
  fs::create_directory("out");
  ASSERT_EQ(open_as(way::writing, page, "page1.txt"), 0);
  ASSERT_EQ(open_as(way::writing, 3, "Out/page2.txt"), 0);
  textfile::close_all_files(at);
  EXPECT_TRUE(fs::exists("PAGE1.TXT"));
  EXPECT_TRUE(fs::exists("out/PAGE2.TXT"));
  EXPECT_FALSE(fs::exists("page1.txt"));
}

TEST_F(textfile_test, an_existing_page_file_is_reused_whatever_its_case) {
  put("page1.txt", "old\r\n");
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("page1.txt"), "new\r\n");
  EXPECT_FALSE(fs::exists("PAGE1.TXT"));
}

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
  EXPECT_EQ(contents("page4.txt"), "");
  EXPECT_FALSE(fs::exists("PAGE4.TXT"));
}

TEST_F(textfile_test, closing_frees_numbers) {
  put("SOURCE.TXT", "text\r\n");
  textfile::close_file(source, at);  // not open: ignored
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, 7, "PAGE7.TXT"), 0);
  textfile::close_file(page, at);
  textfile::close_file(page, at);
  EXPECT_EQ(failure_of([] { textfile::write_text_line(page, "x", at); }), 52);
  textfile::close_all_files(at);
  for (int n : {source, page, 7}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(failure_of([n] { textfile::at_end_of_file(n, at); }), 52);
  }
  EXPECT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
}

}  // namespace
