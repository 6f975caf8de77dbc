#include "command/scripted_run.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/flow.hpp"
#include "runtime/common/interrupt.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/line_reader.hpp"
#include "runtime/textfile/textfile.hpp"
#include "support/directory_lock.hpp"
#include "support/fresh_program.hpp"
#include "support/program_test.hpp"
#include "support/readable_names.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"
#include "support/told.hpp"
#include "support/work_dir.hpp"

namespace {

namespace fs = std::filesystem;

// What a run wrote to standard output and standard error, and its exit status.
struct outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Points standard output and error at files for the length of the call.
template <class Call>
outcome captured(Call call) {
  std::fflush(nullptr);
  const int saved_out = dup(STDOUT_FILENO);
  const int saved_err = dup(STDERR_FILENO);
  const int out = open("stdout.captured", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open("stderr.captured", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  outcome o;
  o.status = call();
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  for (int fd : {saved_out, saved_err, out, err}) close(fd);
  o.out = file_bytes("stdout.captured");
  o.err = file_bytes("stderr.captured");
  fs::remove("stdout.captured");
  fs::remove("stderr.captured");
  return o;
}

// The page files in the current directory, by name.
std::map<std::string, std::string> page_files() {
  std::map<std::string, std::string> pages;
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().starts_with("PAGE"))
      pages[entry.path().filename().string()] = file_bytes(entry.path());
  return pages;
}

void remove_page_files() {
  for (const auto& [name, bytes] : page_files()) fs::remove(name);
}

command_line::settings split_of(const std::string& file, std::vector<std::string_view> options = {}) {
  options.push_back(file);
  return command_line::parse(options);
}

// A source with every kind of line: empty ones, one of blanks, some over 72 and over 100
// characters, CR LF, CR alone and LF alone line ends, and enough lines for three pages of 75.
std::string mixed_source() {
  std::string bytes;
  for (int i = 1; i <= 160; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i % 17 == 0) line.clear();
    if (i % 23 == 0) line = "   ";
    if (i % 31 == 0) line = std::string(80, 'a');
    if (i % 47 == 0) line = std::string(110, 'b');
    bytes += line + (i % 5 == 0 ? "\n" : i % 7 == 0 ? "\r" : "\r\n");
  }
  return bytes;
}

// Each test starts from a fresh program, which is a dialogue under the plain line rule.
class scripted_run_test : public program_test {};

// The dialogue's answers for the same settings, as keys: the title's key, the name, no viewing,
// the two numbers, then Enter for every notice and the summary.
std::string dialogue_keys(const std::string& lines, const std::string& width) {
  return "\r"
         "SOURCE.TXT\r"
         "n" +
         lines + "\r" + width + "\r" + std::string(40, '\r');
}

struct same_pages_case {
  const char* name;
  std::vector<std::string_view> options;
  std::string lines_answer;  // typed at the dialogue's question; empty takes the default
  std::string width_answer;
  bool unix_text;
};

void PrintTo(const same_pages_case& c, std::ostream* os) { *os << c.name; }

class same_pages_as_the_dialogue : public scripted_run_test, public testing::WithParamInterface<same_pages_case> {};

TEST_P(same_pages_as_the_dialogue, byte_for_byte) {
  const same_pages_case& c = GetParam();
  write_bytes("SOURCE.TXT", mixed_source());

  textfile::lone_line_feed_ends_line = c.unix_text;
  scripted::type(dialogue_keys(c.lines_answer, c.width_answer));
  ASSERT_EQ(flow::run({}), 0);
  const auto by_dialogue = page_files();
  int dialogue_notices = 0;
  for (const terminal::screen& at_wait : scripted::screens_at_waits)
    if (told::numbers_as_0(screen_text::trimmed_row(at_wait, 21)) == told::long_line_row(0, 0)) ++dialogue_notices;
  remove_page_files();

  fresh_program();
  const outcome run = captured([&] { return scripted_run::run(split_of("SOURCE.TXT", c.options)); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(page_files(), by_dialogue);
  EXPECT_GE(by_dialogue.size(), 2u);
  EXPECT_EQ(run.out, told::summary(program_values::program.lines_read, program_values::program.page_number));
  // One notice on standard error for each one the dialogue waited on.
  int notices = 0;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);)
    if (told::numbers_as_0(line + "\n") == told::long_line_message("SOURCE.TXT", 0, 0)) ++notices;
  EXPECT_EQ(notices, dialogue_notices) << run.err;
}

INSTANTIATE_TEST_SUITE_P(settings, same_pages_as_the_dialogue,
                         testing::Values(same_pages_case{"defaults", {}, "", "", false},
                                         same_pages_case{"lines_3", {"-l", "3"}, "3", "", false},
                                         same_pages_case{"lines_minus_5", {"-l", "-5"}, "-5", "", false},
                                         same_pages_case{"width_100", {"-w", "100"}, "", "100", false},
                                         same_pages_case{"unix_text", {"--lf"}, "", "", true}),
                         readable_names{});

TEST_F(scripted_run_test, never_touches_the_console) {
  write_bytes("SOURCE.TXT", "a\r\n" + std::string(80, 'x') + "\r\n");
  const terminal::screen before = console::now.shown;
  const outcome run = captured([] { return scripted_run::run(split_of("SOURCE.TXT", {"--view", "-l", "1"})); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(scripted::draws, 0);
  EXPECT_EQ(scripted::key_waits, 0);
  EXPECT_EQ(screen_text::dump(console::now.shown), screen_text::dump(before));
}

TEST_F(scripted_run_test, view_writes_every_line_and_note_as_written) {
  write_bytes("SOURCE.TXT", "A\r\n\r\n" + std::string(30, 'x') + "\r\n");
  const outcome run = captured([] { return scripted_run::run(split_of("SOURCE.TXT", {"--view", "-l2", "-w", "25"})); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "A\n   \n     (con't on page 2)\n     (con't from page 1)\n" + std::string(30, 'x') +
                         "\n     (con't on page 3)\n     (con't from page 2)\n" + told::summary(3, 3));
  EXPECT_EQ(run.err, told::long_line_message("SOURCE.TXT", 3, 5));
}

// The issue's own example: 70 x and 70 e-acute are 140 characters, 40 over a width of 100.
TEST_F(scripted_run_test, utf8_counts_characters_and_view_writes_the_bytes_as_they_are) {
  std::string line = std::string(70, 'x');
  for (int i = 0; i < 70; ++i) line += "é";
  const std::string source = "Über \xE2\x82\n" + line + "\n";
  write_bytes("SOURCE.TXT", source);
  const outcome run = captured([] {
    return scripted_run::run(split_of("SOURCE.TXT", {"--lf", "--utf8", "--view", "-w", "100"}));
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, source + told::summary(2, 1));
  EXPECT_EQ(run.err, told::long_line_message("SOURCE.TXT", 2, 40));
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "Über \xE2\x82\r\n" + line + "\r\n");
}

TEST_F(scripted_run_test, missing_source_is_told_and_makes_no_page) {
  const outcome run = captured([] { return scripted_run::run(split_of("notes.txt")); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, told::message(told::not_found("notes.txt")));
  EXPECT_TRUE(page_files().empty());
}

struct file_case {
  const char* what;
  std::string file;
  int status;
  std::string err;
};

// The FILE is the file system's own name: told as not found only where the file alone is
// missing, and every other failure of its opening at that opening's own place.
TEST_F(scripted_run_test, file_named_is_opened_as_given_or_told_why_not) {
  fs::create_directory("folder");
  std::string deep;
  for (const char part : {'a', 'b', 'c'}) deep += std::string(100, part) + "/";
  fs::create_directories(deep);
  write_bytes(deep + "notes.txt", "deep\r\n");
  const std::string over_255(256, 'n');
  const file_case cases[] = {
      {"a file missing in the root directory", "/nothere.txt", 1, told::message(told::not_found("/nothere.txt"))},
      {"a directory on the way missing", "nodir/notes.txt", 1,
       told::message("nodir/notes.txt: No such file or directory (Error 76 at pgm-ctr: 11)")},
      {"a directory as the file", "folder", 1, told::message("folder: Is a directory (Error 75 at pgm-ctr: 11)")},
      {"a device's name is a file's", "NULL:", 1, told::message(told::not_found("NULL:"))},
      {"a path over 255 bytes", deep + "notes.txt", 0, ""},
      {"a last part over 255 bytes", over_255, 1,
       told::message(over_255 + ": File name too long (Error 76 at pgm-ctr: 11)")},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    const outcome run = captured([&] { return scripted_run::run(split_of(c.file)); });
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(page_files().empty(), c.status != 0);
    if (c.status == 0) {
      EXPECT_EQ(file_bytes("PAGE1.TXT"), "deep\r\n");
    }
    remove_page_files();
  }
}

// A name is printed quoted as a shell reads it, its control bytes escaped, so that a hostile one
// cannot retitle or drive the terminal the message reaches, nor pass for another name.
// LC_ALL set to a locale for as long as it lives, and put back as it was afterwards.
struct locale_named {
  std::optional<std::string> was;
  explicit locale_named(const char* name) {
    if (const char* now = std::getenv("LC_ALL")) was = now;
    setenv("LC_ALL", name, 1);
  }
  ~locale_named() { was ? setenv("LC_ALL", was->c_str(), 1) : unsetenv("LC_ALL"); }
  locale_named(const locale_named&) = delete;
  locale_named& operator=(const locale_named&) = delete;
};

// A name is told as the user's locale reads it: bytes from 0x80 as the characters they spell in
// UTF-8, and escaped in a locale whose character set is not UTF-8.
TEST_F(scripted_run_test, missing_source_with_control_bytes_is_told_escaped) {
  if (locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}); utf8 != locale_t{})
    freelocale(utf8);
  else
    GTEST_SKIP() << "no C.UTF-8 locale here";
  struct escaped_case {
    std::string given;
    std::string told;
    const char* locale = "C.UTF-8";
  };
  const escaped_case cases[] = {
      {"\x1B]0;PWNED\a.txt", "''$'\\e'']0;PWNED'$'\\a''.txt'"},
      {"\\e]0;PWNED\\a.txt", "'\\e]0;PWNED\\a.txt'"},
      {"tab\there\nnew line\r.txt", "'tab'$'\\t''here'$'\\n''new line'$'\\r''.txt'"},
      {"\x01\x02\x1F\x7F\b\v\f.txt", "''$'\\001\\002\\037\\177\\b\\v\\f''.txt'"},
      {"\xC2\x9B"
       "2J\xFF.txt",
       "''$'\\302\\233''2J'$'\\377''.txt'"},
      {"caf\xC3\xA9 back\\slash ~.txt", "'caf\xC3\xA9 back\\slash ~.txt'"},
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"a{b,c}", "'a{b,c}'"},
      {"caf\xC3\xA9.txt", "'caf'$'\\303\\251''.txt'", "C"},
      {"\xC3\x9B"
       "2J",
       "''$'\\303\\233''2J'", "C"},
  };
  for (const escaped_case& c : cases) {
    SCOPED_TRACE(c.told);
    const locale_named locale(c.locale);
    fresh_program();
    const outcome run = captured([&] { return scripted_run::run(split_of(c.given)); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, told::message(told::not_found(c.told)));
    EXPECT_TRUE(page_files().empty());
  }
}

// A failure names the file it concerns and the reason, the host's own where there is one,
// then the number and place; the pages written until then stay whole.
struct failure_case {
  const char* name;
  std::vector<std::string_view> options;
  std::string file;
  std::string told;
  std::map<std::string, std::string> pages_kept;
};

void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

class failure_is_told : public scripted_run_test, public testing::WithParamInterface<failure_case> {};

TEST_P(failure_is_told, by_file_and_reason) {
  const failure_case& c = GetParam();
  write_bytes("SOURCE.TXT", "1\r\n2\r\n3\r\n");
  write_bytes("PAGE1.TXT", "1\r\n");
  write_bytes("plain", "");
  fs::create_directory("PAGE3.TXT");

  const outcome run = captured([&] { return scripted_run::run(split_of(c.file, c.options)); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, told::message(c.told));
  for (const auto& [page, bytes] : c.pages_kept) EXPECT_EQ(file_bytes(page), bytes) << page;
}

INSTANTIATE_TEST_SUITE_P(
    messages, failure_is_told,
    testing::Values(failure_case{"page file is a directory",
                                 {"-l", "1"},
                                 "SOURCE.TXT",
                                 "PAGE3.TXT: Is a directory (Error 75 at pgm-ctr: 20)",
                                 {{"PAGE1.TXT", "1\r\n     (con't on page 2)\r\n"},
                                  {"PAGE2.TXT", "     (con't from page 1)\r\n2\r\n     (con't on page 3)\r\n"}}},
                    failure_case{"page file is the source",
                                 {},
                                 "page1.txt",
                                 "PAGE1.TXT: in use, write-protected, or the source itself (Error 70 at pgm-ctr: 20)",
                                 {{"PAGE1.TXT", "1\r\n"}}},
                    failure_case{"page directory not there",
                                 {"-d", "nodir"},
                                 "SOURCE.TXT",
                                 "nodir: No such file or directory (Error 76 at pgm-ctr: 13)",
                                 {}},
                    failure_case{"page directory is a file",
                                 {"-d", "plain"},
                                 "SOURCE.TXT",
                                 "plain: Not a directory (Error 76 at pgm-ctr: 13)",
                                 {}},
                    // An empty name names no directory, the working one no more than any.
                    failure_case{"page directory named empty",
                                 {"-d", ""},
                                 "SOURCE.TXT",
                                 "'': No such file or directory (Error 76 at pgm-ctr: 13)",
                                 {{"PAGE1.TXT", "1\r\n"}}},
                    failure_case{"page directory named empty by its long name",
                                 {"--directory="},
                                 "SOURCE.TXT",
                                 "'': No such file or directory (Error 76 at pgm-ctr: 13)",
                                 {{"PAGE1.TXT", "1\r\n"}}}),
    readable_names{});

// A death test's pattern for exactly `text`.
std::string whole_text(std::string_view text) {
  std::string pattern = "^";
  for (const char c : text) {
    if (std::string_view("()[]{}.*+?^$|\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// --view into a pipe whose reader has gone, with SIGPIPE as whoever started the program left
// it; ends with the run's status, in a child process of its own (a death test).
[[noreturn]] void view_into_closed_pipe(void (*sigpipe_at_start)(int)) {
  std::signal(SIGPIPE, sigpipe_at_start);
  interrupt::install();
  int ends[2];
  if (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) _exit(99);
  _exit(scripted_run::run(split_of("SOURCE.TXT", {"--view", "-l", "3"})));
}

// As a GNU tool ends at `| head`: by SIGPIPE, with nothing told, where that was the signal's
// default; where it was ignored, the write fails and is told. Either way the page holds
// every line written before, whole.
TEST_F(scripted_run_test, view_into_a_closed_pipe_ends_by_sigpipe_unless_it_was_ignored) {
  write_bytes("SOURCE.TXT", "line 1\r\nline 2\r\nline 3\r\nline 4\r\n");
  EXPECT_EXIT(view_into_closed_pipe(SIG_DFL), testing::KilledBySignal(SIGPIPE), "^$");
  EXPECT_EQ(page_files(), (std::map<std::string, std::string>{{"PAGE1.TXT", "line 1\r\n"}}));
  remove_page_files();
  EXPECT_EXIT(view_into_closed_pipe(SIG_IGN), testing::ExitedWithCode(1),
              whole_text(told::message("standard output: Broken pipe (Error 57 at pgm-ctr: 34)")));
  EXPECT_EQ(page_files(), (std::map<std::string, std::string>{{"PAGE1.TXT", "line 1\r\n"}}));
}

// A scripted run counts past the dialogue's 16 bits and copies a line of any length whole,
// a piece at a time, with its notice: the excess in bytes, or with --utf8 in columns, a
// character cut by the end of the reader's block counted once.
struct unbounded_case {
  const char* name;
  std::vector<std::string_view> options;
  std::string source;
  std::string summary;
  std::string notices;
  std::map<std::string, std::string> pages;
};

void PrintTo(const unbounded_case& c, std::ostream* os) { *os << c.name; }

class without_16_bit_limits : public scripted_run_test, public testing::WithParamInterface<unbounded_case> {};

TEST_P(without_16_bit_limits, splits_the_whole_source) {
  const unbounded_case& c = GetParam();
  write_bytes("SOURCE.TXT", c.source);
  const outcome run = captured([&] { return scripted_run::run(split_of("SOURCE.TXT", c.options)); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, c.summary);
  EXPECT_EQ(run.err, c.notices);
  for (const auto& [page, bytes] : c.pages) EXPECT_EQ(file_bytes(page), bytes) << page;
}

std::string times(int n, std::string_view text) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

constexpr std::size_t block = line_reader::block_size;
std::string a_block_less(std::size_t n) { return std::string(block - n, 'a'); }

// `bytes` of short lines of ASCII, the last of them maybe empty: a line count of bytes / 64 + 1.
std::string short_lines_of(std::size_t bytes) {
  std::string lines = times(static_cast<int>(bytes / 64), std::string(62, 'a') + "\r\n");
  return lines + std::string(bytes % 64 - 2, 'a') + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    scripted, without_16_bit_limits,
    testing::Values(unbounded_case{"line_32768",
                                   {"-l", "32767"},
                                   times(32768, "x\r"),
                                   told::summary(32768, 2),
                                   "",
                                   {{"PAGE2.TXT", "     (con't from page 1)\r\nx\r\n"}}},
                    unbounded_case{
                        "page_32768",
                        {"-l", "1"},
                        times(32768, "x\r\n"),
                        told::summary(32768, 32769),
                        "",
                        {{"PAGE32768.TXT", "     (con't from page 32767)\r\nx\r\n     (con't on page 32769)\r\n"},
                         {"PAGE32769.TXT", "     (con't from page 32768)\r\n"}}},
                    unbounded_case{"line_over_the_dialogues_longest",
                                   {},
                                   std::string(32751, 'y') + "\r\nnext",
                                   told::summary(2, 1),
                                   told::long_line_message("SOURCE.TXT", 1, 32751 - 72),
                                   {{"PAGE1.TXT", std::string(32751, 'y') + "\r\nnext\r\n"}}},
                    unbounded_case{"line_of_three_blocks_ended_by_the_data",
                                   {"-w", "25"},
                                   "\r\n" + std::string(3 * block, 'z'),
                                   told::summary(2, 1),
                                   told::long_line_message("SOURCE.TXT", 2, static_cast<std::int64_t>(3 * block) - 25),
                                   {{"PAGE1.TXT", "   \r\n" + std::string(3 * block, 'z') + "\r\n"}}},
                    unbounded_case{"unix_text_line_across_a_block_edge",
                                   {"--lf", "-l", "2"},
                                   a_block_less(2) + "bcd\n\nlast\n",
                                   told::summary(3, 3),
                                   told::long_line_message("SOURCE.TXT", 1, static_cast<std::int64_t>(block + 1 - 72)),
                                   {{"PAGE1.TXT", a_block_less(2) + "bcd\r\n   \r\n     (con't on page 2)\r\n"},
                                    {"PAGE2.TXT", "     (con't from page 1)\r\nlast\r\n     (con't on page 3)\r\n"},
                                    {"PAGE3.TXT", "     (con't from page 2)\r\n"}}},
                    unbounded_case{"utf8_two_bytes_across_a_block_edge",
                                   {"--utf8"},
                                   a_block_less(1) + "\xC3\xA9" + "\r\n",
                                   told::summary(1, 1),
                                   told::long_line_message("SOURCE.TXT", 1, static_cast<std::int64_t>(block - 72)),
                                   {}},
                    unbounded_case{"utf8_three_bytes_across_a_block_edge",
                                   {"--utf8"},
                                   a_block_less(2) + "\xE6\x97\xA5" + "b\r\n",
                                   told::summary(1, 1),
                                   told::long_line_message("SOURCE.TXT", 1, static_cast<std::int64_t>(block + 1 - 72)),
                                   {}},
                    unbounded_case{"utf8_four_bytes_across_a_block_edge",
                                   {"--utf8"},
                                   a_block_less(1) + "\xF0\x9F\x98\x80" + "\r\n",
                                   told::summary(1, 1),
                                   told::long_line_message("SOURCE.TXT", 1, static_cast<std::int64_t>(block + 1 - 72)),
                                   {}},
                    // 40 wide characters, 120 bytes in 80 columns, of which the block
                    // before holds 8 bytes: counted whole, though the first piece is short.
                    unbounded_case{"utf8_line_over_in_columns_across_a_block_edge",
                                   {"--utf8"},
                                   short_lines_of(block - 8) + times(40, "\xE6\x97\xA5") + "\r\n",
                                   told::summary(4097, 56),
                                   told::long_line_message("SOURCE.TXT", 4097, 8),
                                   {}},
                    // 73 bytes in 49 columns: over the limit in bytes alone.
                    unbounded_case{"utf8_line_over_in_bytes_within_in_columns",
                                   {"--utf8"},
                                   times(24, "\xE6\x97\xA5") + "a\r\n",
                                   told::summary(1, 1),
                                   "",
                                   {}},
                    unbounded_case{"utf8_sequence_cut_short_at_a_block_edge",
                                   {"--utf8"},
                                   a_block_less(1) + "\xE6\x97" + "b\r\n",
                                   told::summary(1, 1),
                                   told::long_line_message("SOURCE.TXT", 1, static_cast<std::int64_t>(block + 2 - 72)),
                                   {}}),
    readable_names{});

// The lines of a block go to their page together; a disk that takes part of them leaves the
// page holding its whole lines, and the run fails with 61 at the writing of source lines.
TEST_F(scripted_run_test, a_disk_that_takes_part_of_the_lines_held_keeps_the_whole_ones) {
  std::string source;
  for (int i = 0; i < 100; ++i) source += "line " + std::string(57, static_cast<char>('a' + i % 26)) + "\r\n";
  write_bytes("SOURCE.TXT", source);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit limit = before;
  limit.rlim_cur = 1000;
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  const outcome run = captured([&] { return scripted_run::run(split_of("SOURCE.TXT", {"-q"})); });
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, told::message("PAGE1.TXT: disk full: fewer bytes written than given (Error 61 at pgm-ctr: 24)"));
  EXPECT_EQ(file_bytes("PAGE1.TXT"), source.substr(0, 15 * 64));
}

enum class left_as { the_source, pipe, link, another_users_page };

struct spelt_case {
  const char* what;
  const char* stored;  // what stands for a page, spelt otherwise than the page
  left_as kind;
  std::vector<std::string_view> options;
  const char* file;
  const char* told;
};

void PrintTo(const spelt_case& c, std::ostream* os) { *os << c.what; }

class page_is_named_as_spelt_on_disk : public scripted_run_test, public testing::WithParamInterface<spelt_case> {};

// A message names the page file refused as its directory spells it, not as the page is
// spelt: it is that file the user will look for.
TEST_P(page_is_named_as_spelt_on_disk, in_the_message) {
  const spelt_case& c = GetParam();
  write_bytes("SOURCE.TXT", "1\r\n2\r\n3\r\n");
  fs::create_directory("out");
  fs::create_directory("shared");
  fs::permissions("shared", fs::perms(01777));
  if (c.kind == left_as::another_users_page && geteuid() != 0) GTEST_SKIP() << "leaving another user's file needs root";
  if (c.kind == left_as::link) {
    write_bytes("elsewhere", "1\r\n2\r\n");
    fs::create_symlink(fs::absolute("elsewhere"), c.stored);
  } else if (c.kind == left_as::pipe) {
    ASSERT_EQ(mkfifo(c.stored, 0666), 0);
  } else {
    write_bytes(c.stored, "1\r\n2\r\n");
  }
  if (c.kind == left_as::another_users_page) {
    ASSERT_EQ(chown(c.stored, 65534, 65534), 0);
  }

  const outcome run = captured([&] { return scripted_run::run(split_of(c.file, c.options)); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, told::message(c.told));
  if (c.kind == left_as::pipe)
    EXPECT_TRUE(fs::is_fifo(c.stored));
  else
    EXPECT_EQ(file_bytes(c.stored), "1\r\n2\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    names, page_is_named_as_spelt_on_disk,
    testing::Values(spelt_case{"a source that is its own page",
                               "page1.txt",
                               left_as::the_source,
                               {},
                               "page1.txt",
                               "page1.txt: in use, write-protected, or the source itself (Error 70 at pgm-ctr: 20)"},
                    spelt_case{
                        "a source that is its own page in the directory of -d",
                        "out/Page1.Txt",
                        left_as::the_source,
                        {"-d", "out"},
                        "out/Page1.Txt",
                        "out/Page1.Txt: in use, write-protected, or the source itself (Error 70 at pgm-ctr: 20)"},
                    spelt_case{"a pipe left as a page",
                               "Page1.txt",
                               left_as::pipe,
                               {},
                               "SOURCE.TXT",
                               "Page1.txt: access refused (Error 75 at pgm-ctr: 20)"},
                    // A name the user chose is checked as the default's are.
                    spelt_case{"a source that is its own page named by --page-name",
                               "p%1.txt",
                               left_as::the_source,
                               {"--page-name=p%%%d.txt"},
                               "p%1.txt",
                               "p%1.txt: in use, write-protected, or the source itself (Error 70 at pgm-ctr: 20)"},
                    spelt_case{"a link left as a page named by --page-name",
                               "out/p01",
                               left_as::link,
                               {"-d", "out", "--page-name=p%02d"},
                               "SOURCE.TXT",
                               "out/p01: access refused (Error 75 at pgm-ctr: 20)"},
                    spelt_case{"another user's page in a sticky directory",
                               "shared/page2.txt",
                               left_as::another_users_page,
                               {"-l", "2", "-d", "shared"},
                               "SOURCE.TXT",
                               "shared/page2.txt: access refused (Error 75 at pgm-ctr: 20)"}),
    readable_names{});

struct held_case {
  const char* what;
  std::vector<std::string_view> options;
  const char* held;  // the directory another run holds, as it opened it
  int how;           // its lock: LOCK_EX as a run takes it, LOCK_SH as a reader may
  const char* told;
};

// A directory another run holds is refused before any page is emptied, created or written;
// once that run has ended, the same split goes through.
TEST_F(scripted_run_test, a_directory_another_run_holds_is_refused_before_any_page) {
  write_bytes("SOURCE.TXT", "1\r\n2\r\n3\r\n");
  fs::create_directory("out");
  const held_case cases[] = {
      {"the working directory", {}, ".", LOCK_EX, ".: held by another sheafwork run (Error 70 at pgm-ctr: 15)"},
      {"the directory of -d",
       {"-d", "out"},
       "out",
       LOCK_EX,
       "out: held by another sheafwork run (Error 70 at pgm-ctr: 15)"},
      {"a reader's", {"-d", "out/"}, "out", LOCK_SH, "out/: held by another sheafwork run (Error 70 at pgm-ctr: 15)"},
  };
  for (const held_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string_view> options = c.options;
    options.insert(options.begin(), {"-q", "-l", "2"});
    const std::string stale = std::string(c.held) + "/PAGE1.TXT";
    write_bytes(stale, "stale\r\n");
    outcome run;
    {
      const directory_lock other(c.held, c.how);
      ASSERT_TRUE(other.taken());
      fresh_program();
      run = captured([&] { return scripted_run::run(split_of("SOURCE.TXT", options)); });
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, told::message(c.told));
    EXPECT_EQ(file_bytes(stale), "stale\r\n");
    EXPECT_FALSE(fs::exists(std::string(c.held) + "/PAGE2.TXT"));

    fresh_program();
    run = captured([&] { return scripted_run::run(split_of("SOURCE.TXT", options)); });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(file_bytes(stale), "1\r\n2\r\n     (con't on page 2)\r\n");
    fs::remove(stale);
    fs::remove(std::string(c.held) + "/PAGE2.TXT");
  }
}

// The files of a directory, by name.
std::map<std::string, std::string> files_in(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory))
    files[entry.path().filename().string()] = file_bytes(entry.path());
  return files;
}

// A page name given is used exactly as it stands: not raised to capitals, not found in
// another spelling (a stale page of another case stays as it was), naming no device; the
// pages are the default's under the new names.
TEST_F(scripted_run_test, a_page_name_given_is_used_exactly_as_it_stands) {
  write_bytes("SOURCE.TXT", "1\r\n2\r\n3\r\n");
  fs::create_directory("out");
  ASSERT_EQ(captured([] {
              return scripted_run::run(split_of("SOURCE.TXT", {"-q", "-l", "3", "-d", "out"}));
            }).status,
            0);
  const auto by_default = files_in("out");
  ASSERT_EQ(by_default.size(), 2u);
  fs::remove_all("out");
  fs::create_directory("out");
  write_bytes("out/PAGE01.TXT", "stale\r\n");
  write_bytes("out/Page02.txt", "stale\r\n");

  for (const char* format : {"page%02d.txt", "NULL:%d", "LPT1:%d"}) {
    SCOPED_TRACE(format);
    const std::string option = std::string("--page-name=") + format;
    fresh_program();
    const outcome run = captured([&] {
      return scripted_run::run(split_of("SOURCE.TXT", {"-q", "-l", "3", "-d", "out", option}));
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(files_in("out"), (std::map<std::string, std::string>{{"PAGE01.TXT", "stale\r\n"},
                                                                 {"Page02.txt", "stale\r\n"},
                                                                 {"page01.txt", by_default.at("PAGE1.TXT")},
                                                                 {"page02.txt", by_default.at("PAGE2.TXT")},
                                                                 {"NULL:1", by_default.at("PAGE1.TXT")},
                                                                 {"NULL:2", by_default.at("PAGE2.TXT")},
                                                                 {"LPT1:1", by_default.at("PAGE1.TXT")},
                                                                 {"LPT1:2", by_default.at("PAGE2.TXT")}}));
}

// The directory is held for a run with a page name given, as it is for the default names.
TEST_F(scripted_run_test, a_page_name_given_is_refused_a_directory_another_run_holds) {
  write_bytes("SOURCE.TXT", "1\r\n");
  fs::create_directory("out");
  const directory_lock other("out", LOCK_EX);
  ASSERT_TRUE(other.taken());
  const outcome held = captured([] {
    return scripted_run::run(split_of("SOURCE.TXT", {"-d", "out", "--page-name=new%d"}));
  });
  EXPECT_EQ(held.status, 1);
  EXPECT_EQ(held.err, told::message("out: held by another sheafwork run (Error 70 at pgm-ctr: 15)"));
  EXPECT_FALSE(fs::exists("out/new1"));
}

// Pages of an earlier, longer run are told after the split, in the directory the split wrote
// in, and left as they are; the status stays 0, and the directory is let go afterwards.
TEST_F(scripted_run_test, pages_left_from_an_earlier_run_are_told_and_kept) {
  std::string lines;
  for (int i = 1; i <= 20; ++i) lines += std::to_string(i) + "\r\n";
  write_bytes("SOURCE.TXT", lines);
  fs::create_directory("out");
  struct left_case {
    std::vector<std::string_view> options;
    std::string err;
  };
  const left_case cases[] = {
      {{"-l", "2"}, ""},
      {{"-l", "5"}, told::message(".: " + told::pages_left("PAGE6.TXT to PAGE20.TXT"))},
      {{"-l", "5", "--page-name=page%02d.txt"}, ""},
      {{"-l", "10", "--page-name=page%02d.txt"}, told::message(".: " + told::pages_left("page04.txt and page05.txt"))},
      {{"-l", "30", "-d", "out"}, ""},
  };
  for (const left_case& c : cases) {
    SCOPED_TRACE(c.err);
    fresh_program();
    std::vector<std::string_view> options = c.options;
    options.push_back("-q");
    const outcome run = captured([&] { return scripted_run::run(split_of("SOURCE.TXT", options)); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(could_be_locked("."));
  }
  EXPECT_EQ(file_bytes("PAGE20.TXT"), "     (con't from page 19)\r\n");
  // A stale page of another spelling is the same page, as the split would have written it.
  fs::rename("PAGE8.TXT", "page8.txt");
  fs::remove("PAGE9.TXT");
  // Only a plain file is a page: not a directory, nor a link, even one to a page.
  fs::create_directory("PAGE21.TXT");
  fs::create_symlink("PAGE20.TXT", "PAGE22.TXT");
  fs::create_symlink("missing", "PAGE23.TXT");
  fresh_program();
  const outcome run = captured([] { return scripted_run::run(split_of("SOURCE.TXT", {"-l", "5", "-q"})); });
  EXPECT_EQ(run.err, told::message(".: " + told::pages_left("PAGE6.TXT to page8.txt and PAGE10.TXT to PAGE20.TXT")));
}

// The name from the command line is the file system's own: an entry spelt exactly so wins,
// and only where none is does the look-up ignore case, as for a typed name.
TEST_F(scripted_run_test, source_name_is_taken_as_given_then_ignoring_case) {
  write_bytes("notes.txt", "small\r\n");
  write_bytes("NOTES.TXT", "capitals\r\n");
  write_bytes("Mixed.Txt", "mixed\r\n");
  struct name_case {
    const char* given;
    const char* first_line;
  };
  for (const name_case& c : {name_case{"notes.txt", "small"}, name_case{"NOTES.TXT", "capitals"},
                             name_case{"mixed.txt", "mixed"}, name_case{"./MIXED.TXT", "mixed"}}) {
    SCOPED_TRACE(c.given);
    fresh_program();
    EXPECT_EQ(captured([&] { return scripted_run::run(split_of(c.given)); }).status, 0);
    EXPECT_EQ(file_bytes("PAGE1.TXT"), std::string(c.first_line) + "\r\n");
  }
}

// -d puts the page files in another directory, with the same look-up and guards as in the
// working directory; the FILE is still found from the working directory.
TEST_F(scripted_run_test, directory_takes_the_page_files) {
  write_bytes("SOURCE.TXT", "1\r\n2\r\n3\r\n4\r\n");
  fs::create_directory("out");
  write_bytes("out/page2.txt", "stale and longer than the page\r\n");
  const outcome run = captured([] { return scripted_run::run(split_of("SOURCE.TXT", {"-l", "3", "-d", "out"})); });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, told::summary(4, 2));
  EXPECT_TRUE(page_files().empty());
  EXPECT_EQ(file_bytes("out/PAGE1.TXT"), "1\r\n2\r\n3\r\n     (con't on page 2)\r\n");
  EXPECT_EQ(file_bytes("out/page2.txt"), "     (con't from page 1)\r\n4\r\n");
  EXPECT_FALSE(fs::exists("out/PAGE2.TXT"));

  fresh_program();
  write_bytes("out/PAGE1.TXT", "1\r\n");
  const outcome into_source = captured([] { return scripted_run::run(split_of("out/PAGE1.TXT", {"-d", "out/"})); });
  EXPECT_EQ(into_source.status, 1);
  EXPECT_EQ(into_source.err,
            told::message("out/PAGE1.TXT: in use, write-protected, or the source itself (Error 70 at pgm-ctr: 20)"));
  EXPECT_EQ(file_bytes("out/PAGE1.TXT"), "1\r\n");
}

// -d may name a link to a directory: the pages go in the directory it points to, and the link
// stays a link.
TEST_F(scripted_run_test, directory_named_by_a_link_takes_the_page_files_where_it_points) {
  write_bytes("SOURCE.TXT", "1\r\n");
  fs::create_directory("pages");
  fs::create_directory_symlink("pages", "link");
  const outcome run = captured([] { return scripted_run::run(split_of("SOURCE.TXT", {"-q", "-d", "link"})); });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(file_bytes("pages/PAGE1.TXT"), "1\r\n");
  EXPECT_TRUE(fs::is_symlink("link"));
}

// Each message that names the source quotes it as the not-found one does; standard input is
// named in words.
TEST_F(scripted_run_test, every_message_names_the_source_quoted) {
  const std::string hostile = "\x1B]0;x\a.txt";
  const std::string hostile_told = "''$'\\e'']0;x'$'\\a''.txt'";
  write_bytes(hostile, "one\n" + std::string(80, 'x') + "\n");
  struct message_case {
    const char* what;
    std::vector<std::string_view> options;
    std::string file;
    std::string err;
  };
  const message_case cases[] = {
      {"the long-line notice", {"--lf"}, hostile, told::long_line_message(hostile_told, 2, 8)},
      {"the Unix-text hint",
       {"-w", "100"},
       hostile,
       told::message(hostile_told + ": line 1 holds LF line ends; give --lf to split Unix text")},
      {"a failure",
       {},
       hostile + ".d",
       told::message("''$'\\e'']0;x'$'\\a''.txt.d': Is a directory (Error 75 at pgm-ctr: 11)")},
      {"the long-line notice of standard input", {"--lf"}, "-", told::long_line_message("standard input", 2, 8)},
  };
  fs::create_directory(hostile + ".d");
  for (const message_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program();
    const int input = open(hostile.c_str(), O_RDONLY | O_CLOEXEC);
    const int saved_input = dup(STDIN_FILENO);
    dup2(input, STDIN_FILENO);
    const outcome run = captured([&] { return scripted_run::run(split_of(c.file, c.options)); });
    dup2(saved_input, STDIN_FILENO);
    for (const int fd : {input, saved_input}) close(fd);
    EXPECT_EQ(run.err, c.err);
    remove_page_files();
  }
}

// Unix text read without --lf is told once, and again by the next run; with --lf, or where a
// CR came first, it is not, even where a long line later asks for its notice.
TEST_F(scripted_run_test, unix_line_ends_without_lf_are_told_once_each_run) {
  write_bytes("UNIX.TXT", "one\ntwo\n");
  write_bytes("MIXED.TXT", "one\r\ntwo\nthree\r\n");
  write_bytes("STRAY.TXT", "one\r\ntwo\nthree\r\n" + std::string(80, 'x') + "\r\n");
  const std::string hint = told::message("UNIX.TXT: line 1 holds LF line ends; give --lf to split Unix text");
  struct notice_case {
    std::vector<std::string_view> options;
    const char* file;
    std::string err;
  };
  for (const notice_case& c :
       {notice_case{{}, "UNIX.TXT", hint}, notice_case{{}, "UNIX.TXT", hint}, notice_case{{"--lf"}, "UNIX.TXT", ""},
        notice_case{{}, "MIXED.TXT", ""}, notice_case{{}, "STRAY.TXT", told::long_line_message("STRAY.TXT", 3, 8)}}) {
    SCOPED_TRACE(c.file);
    fresh_program();
    const outcome run = captured([&] { return scripted_run::run(split_of(c.file, c.options)); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.err);
    remove_page_files();
  }
}

struct end_mark_case {
  const char* name;
  std::string source;
  std::vector<std::string_view> options;
  std::string where;        // where the mark stands, as told; "" for no mark
  std::uint64_t after = 0;  // the bytes after it
  std::string page;         // PAGE1.TXT
};

void PrintTo(const end_mark_case& c, std::ostream* os) { *os << c.name; }

class end_of_text_mark : public scripted_run_test, public testing::WithParamInterface<end_mark_case> {};

// Standard input as `input` for the length of the call.
template <class Call>
auto reading_from(int input, Call call) {
  const int saved_in = dup(STDIN_FILENO);
  dup2(input, STDIN_FILENO);
  const auto result = call();
  dup2(saved_in, STDIN_FILENO);
  close(saved_in);
  return result;
}

// Standard input as a pipe that a writer of its own fills with `bytes` and closes, for the
// length of the call. The writer stops where the pipe's reader has gone.
template <class Call>
auto reading_a_pipe_of(const std::string& bytes, Call call) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
    for (std::size_t put = 0; put < bytes.size();) {
      const ssize_t n = write(ends[1], bytes.data() + put, bytes.size() - put);
      if (n <= 0) break;
      put += static_cast<std::size_t>(n);
    }
    close(ends[1]);
  });
  const auto result = reading_from(ends[0], call);
  close(ends[0]);
  writer.join();
  return result;
}

// The mark still ends the data, and what it leaves unread is told once, after the split: from
// a file counted by its size, from a pipe, read no further, without a count.
TEST_P(end_of_text_mark, leaves_the_rest_unread_and_tells_it) {
  const end_mark_case& c = GetParam();
  write_bytes("SOURCE.TXT", c.source);
  std::vector<std::string_view> quiet = c.options;
  quiet.push_back("-q");
  const outcome from_file = captured([&] { return scripted_run::run(split_of("SOURCE.TXT", quiet)); });
  EXPECT_EQ(from_file.status, 0);
  EXPECT_EQ(from_file.err, c.after == 0 ? "" : told::message("SOURCE.TXT: " + told::end_mark(c.where, c.after)));
  EXPECT_EQ(file_bytes("PAGE1.TXT"), c.page);
  remove_page_files();

  fresh_program();
  const outcome from_pipe =
      reading_a_pipe_of(c.source, [&] { return captured([&] { return scripted_run::run(split_of("-", quiet)); }); });
  EXPECT_EQ(from_pipe.status, 0);
  EXPECT_EQ(from_pipe.err,
            c.where.empty() ? "" : told::message("standard input: " + told::end_mark(c.where, std::nullopt)));
  EXPECT_EQ(file_bytes("PAGE1.TXT"), c.page);
}

const std::string far_bytes(200000, 'z');  // past the block the mark is read in

INSTANTIATE_TEST_SUITE_P(
    where_it_stands, end_of_text_mark,
    testing::Values(end_mark_case{"in_a_line",
                                  "a\r\nb\x1A"
                                  "c\r\nd\r\n",
                                  {},
                                  told::end_mark_in_line(2),
                                  6,
                                  "a\r\nb\r\n"},
                    end_mark_case{"at_a_line_start",
                                  "a\r\nb\r\n\x1A"
                                  "cd",
                                  {},
                                  told::end_mark_after_line(2),
                                  2,
                                  "a\r\nb\r\n"},
                    end_mark_case{"after_a_lone_cr",
                                  "a\r\x1A"
                                  "c",
                                  {},
                                  told::end_mark_after_line(1),
                                  1,
                                  "a\r\n"},
                    end_mark_case{"after_an_lf_inside_a_line",
                                  "a\n\x1A"
                                  "c",
                                  {"--lf"},
                                  told::end_mark_after_line(1),
                                  1,
                                  "a\r\n"},
                    end_mark_case{"at_the_start",
                                  "\x1A"
                                  "abc\r\n",
                                  {},
                                  told::end_mark_first_byte(),
                                  5,
                                  ""},
                    end_mark_case{"with_more_after_it_than_a_block",
                                  "a\r\nb\x1A" + far_bytes,
                                  {},
                                  told::end_mark_in_line(2),
                                  200000,
                                  "a\r\nb\r\n"},
                    end_mark_case{
                        "as_the_last_byte", "a\r\nb\r\n\x1A", {}, told::end_mark_after_line(2), 0, "a\r\nb\r\n"},
                    end_mark_case{"none", "a\r\nb\r\n", {}, "", 0, "a\r\nb\r\n"}),
    readable_names{});

// A source without a size ends at the mark as its data does: nothing after it is waited for,
// though its writer goes on (a read past the mark of this pipe would fail, finding nothing).
TEST_F(scripted_run_test, end_of_text_mark_ends_the_reading_of_a_pipe_that_goes_on) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  const std::string bytes =
      "a\r\nb\x1A"
      "c\r\n";
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  const outcome run =
      reading_from(ends[0], [] { return captured([] { return scripted_run::run(split_of("-", {"-q"})); }); });
  for (const int fd : ends) close(fd);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, told::message("standard input: " + told::end_mark(told::end_mark_in_line(2), std::nullopt)));
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "a\r\nb\r\n");
}

// Standard input may be a file part read before the program started: the bytes after the
// mark are counted from where it was taken, not from the file's start.
TEST_F(scripted_run_test, end_of_text_mark_in_standard_input_part_read_counts_from_where_it_was_taken) {
  write_bytes("SOURCE.TXT",
              "XXXXXXXXXXa\r\nb\x1A"
              "c\r\nd\r\n");
  const int input = open("SOURCE.TXT", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(lseek(input, 10, SEEK_SET), 10);
  const outcome run =
      reading_from(input, [] { return captured([] { return scripted_run::run(split_of("-", {"-q"})); }); });
  close(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, told::message("standard input: " + told::end_mark(told::end_mark_in_line(2), 6)));
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "a\r\nb\r\n");
}

// A mark that opens a block: what stands before it is the end of the block before.
TEST_F(scripted_run_test, end_of_text_mark_at_a_block_start_is_placed_by_the_bytes_before_it) {
  const std::string line = std::string(62, 'y') + "\r\n";
  const std::size_t lines = line_reader::block_size / line.size();
  for (const std::string& line_end : {std::string("\r\n"), std::string("\r"), std::string("x")}) {
    SCOPED_TRACE(line_end);
    std::string source;
    for (std::size_t k = 1; k < lines; ++k) source += line;
    source += std::string(line_reader::block_size - source.size() - line_end.size(), 'y') + line_end +
              "\x1A"
              "tail";
    write_bytes("SOURCE.TXT", source);
    fresh_program();
    const outcome run = captured([] { return scripted_run::run(split_of("SOURCE.TXT", {"-q"})); });
    const auto last = static_cast<std::int64_t>(lines);
    const std::string where = line_end == "x" ? told::end_mark_in_line(last) : told::end_mark_after_line(last);
    EXPECT_EQ(run.err, told::message("SOURCE.TXT: " + told::end_mark(where, 4)));
    remove_page_files();
  }
}

TEST_F(scripted_run_test, usage_of_the_program_wide_values_matches_the_dialogue) {
  write_bytes("SOURCE.TXT", "a\r\n");
  EXPECT_EQ(captured([] { return scripted_run::run(split_of("SOURCE.TXT")); }).status, 0);
  EXPECT_EQ(program_values::program.lines_per_page, 75);
  EXPECT_EQ(program_values::program.max_line_chars, 72);
  EXPECT_EQ(program_values::program.view_output, 0);
  EXPECT_EQ(program_values::program.lines_read, 1);
  EXPECT_EQ(program_values::program.page_number, 1);
}

// Under the Unix-text rule, and with UTF-8 text, the dialogue asks and shows an ASCII source
// exactly as without them.
TEST_F(scripted_run_test, dialogue_screens_are_the_same_with_the_unix_text_rule) {
  write_bytes("SOURCE.TXT", "one\r\ntwo\r\n" + std::string(90, 'z') + "\r\n");
  const std::string keys =
      "\r"
      "source.txt\r"
      "y"
      "0\r"
      "2\r"
      "24\r"
      "\r"
      "\r"
      "\r"
      "\r"
      "\r";
  scripted::type(keys);
  ASSERT_EQ(flow::run({}), 0);
  const auto without = scripted::screens_at_waits;
  for (bool& rule : {std::ref(textfile::lone_line_feed_ends_line), std::ref(utf8_text::source_in_utf8)}) {
    remove_page_files();
    fresh_program();
    rule = true;
    scripted::type(keys);
    ASSERT_EQ(flow::run({}), 0);
    ASSERT_EQ(scripted::screens_at_waits.size(), without.size());
    for (std::size_t i = 0; i < without.size(); ++i)
      EXPECT_EQ(screen_text::dump(scripted::screens_at_waits[i]), screen_text::dump(without[i])) << "wait " << i;
  }
}

}  // namespace
