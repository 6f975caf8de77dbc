/*
 * Splits sources read as UTF-8 and checks that line length is measured in screen columns while the
 * bytes reach the page files unchanged. The fixture turns UTF-8 on and scripts spare keys, so a
 * test can let the split run to its end and then read the notices from the screens saved at each
 * wait. Two tables cover characters around a line's 128th byte and lines that take no columns; the
 * other tests cover the exact limit, the page notes and the echo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/program_values.hpp"
#include "pagination/splitter.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/textfile.hpp"
#include "support/program_test.hpp"
#include "support/readable_names.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"
#include "support/told.hpp"
#include "support/work_dir.hpp"

namespace {

using screen_text::trimmed_row;

// The long-line notices the split waited on, in order.
std::vector<std::string> notices() {
  // Reads row 21 of each saved screen, so the length of the result is also the number of times the
  // split waited for a key.
  std::vector<std::string> told;
  for (const terminal::screen& at_wait : scripted::screens_at_waits) told.push_back(trimmed_row(at_wait, 21));
  return told;
}

class utf8_split_test : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    program_values::program.lines_per_page = 75;
    program_values::program.max_line_chars = 72;
    // SetUp switches this on each time, so a test that wants bytes counted must switch it off
    // after SetUp and before split.
    utf8_text::source_in_utf8 = true;
  }

  static void split(const std::string& source_bytes) {
    write_bytes("source.txt", source_bytes);
    // Ten keys are more than these tests use. An unexpected notice then shows up in the comparison
    // of notices instead of stopping the split for want of a key.
    scripted::type(std::string(10, ' '));
    textfile::open_for_reading(1, "source.txt", errors::position::open_source);
    splitter::split_source(splitter::settings{});
  }
};

// A character at a line's 128th byte is counted once, and a sequence cut short by the line's
// end counts a column a byte.
struct block_edge_case {
  const char* name;
  std::string line;
  bool lone_line_feed;
  std::string notice;
};

void PrintTo(const block_edge_case& c, std::ostream* os) { *os << c.name; }

// The limit is 127 columns. After 127 letters, "é" makes 128 and "日", two columns wide, makes 129,
// so the excess is 1 and 2. After 126 letters, the wide four-byte character and the two bytes of a
// cut sequence each make 128, an excess of 1.
const block_edge_case block_edges[] = {
    {"two_bytes_across_the_edge", std::string(127, 'a') + "é", false, told::long_line_row(1, 1)},
    {"three_bytes_across_the_edge", std::string(127, 'a') + "日", false, told::long_line_row(1, 2)},
    {"four_bytes_across_the_edge", std::string(126, 'a') + "\xF0\x9F\x98\x80", false, told::long_line_row(1, 1)},
    {"truncated_at_the_edge_before_cr", std::string(126, 'a') + "\xE2\x82", false, told::long_line_row(1, 1)},
    {"truncated_at_the_edge_before_lf", std::string(126, 'a') + "\xE2\x82", true, told::long_line_row(1, 1)},
};

class at_block_edge : public utf8_split_test, public testing::WithParamInterface<block_edge_case> {};

TEST_P(at_block_edge, counts_the_line_once_and_copies_it_unchanged) {
  const block_edge_case& c = GetParam();
  // Must be set before the split, as the case that ends its line with a bare LF depends on it. The
  // page is expected to have CR LF whichever ending the source used.
  textfile::lone_line_feed_ends_line = c.lone_line_feed;
  program_values::program.max_line_chars = 127;
  split(c.line + (c.lone_line_feed ? "\n" : "\r") + "next\r\n");
  EXPECT_EQ(notices(), std::vector<std::string>{c.notice});
  EXPECT_EQ(file_bytes("PAGE1.TXT"), c.line + "\r\nnext\r\n");
}

INSTANTIATE_TEST_SUITE_P(utf8, at_block_edge, testing::ValuesIn(block_edges), readable_names{});

// A line that takes no columns still holds bytes, and is copied as it is, after an empty line
// that becomes the three blanks; its length, counted where its bytes are over the limit, is
// still 0 columns.
struct zero_column_case {
  const char* name;
  std::string line;
};

void PrintTo(const zero_column_case& c, std::ostream* os) { *os << c.name; }

const zero_column_case zero_column_lines[] = {
    {"byte_order_mark", "\xEF\xBB\xBF"},
    {"zero_width_space", "\xE2\x80\x8B"},
    {"combining_marks_alone", "\xCC\x81\xCC\x88"},
    {"byte_order_mark_and_zero_width_space", "\xEF\xBB\xBF\xE2\x80\x8B"},
};

class zero_columns : public utf8_split_test, public testing::WithParamInterface<zero_column_case> {};

TEST_P(zero_columns, line_is_copied_as_it_is) {
  const std::string& line = GetParam().line;
  // Each line in the table has at least 3 bytes, so a limit of 2 is exceeded in bytes but not in
  // columns. The three blanks written for the empty line are wider than 2 as well, and they must
  // not raise a notice either.
  program_values::program.max_line_chars = 2;
  split("\r\n" + line + "\r\n");
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "   \r\n" + line + "\r\n");
  // Holds the length of the last line read, which is the one under test.
  EXPECT_EQ(program_values::program.line_length, 0);
  EXPECT_TRUE(notices().empty());
}

INSTANTIATE_TEST_SUITE_P(utf8, zero_columns, testing::ValuesIn(zero_column_lines), readable_names{});

// 23 ASCII characters and a wide one are 25 columns in 26 bytes.
TEST_F(utf8_split_test, width_limit_falls_exactly_after_a_wide_character) {
  program_values::program.max_line_chars = 25;
  const std::string fits = std::string(23, 'a') + "日";
  // 24 letters and a wide character make 26 columns, one over the limit.
  const std::string over = std::string(24, 'a') + "日";
  split(fits + "\r\n" + over + "\r\n");
  EXPECT_EQ(notices(), std::vector<std::string>{told::long_line_row(2, 1)});
  EXPECT_EQ(file_bytes("PAGE1.TXT"), fits + "\r\n" + over + "\r\n");

  textfile::close_all_quietly();
  // Starts afresh within the same test, after the files are closed so that the source can be
  // written and opened again. The later comparison expects two notices in all, so the one from the
  // first split must be gone. SetUp also restores UTF-8 and the limit of 72, which is why both are
  // set again after it.
  SetUp();
  utf8_text::source_in_utf8 = false;
  program_values::program.max_line_chars = 25;
  split(fits + "\r\n" + over + "\r\n");
  // With UTF-8 off each byte counts as a column: 23 + 3 = 26 is 1 over the limit, and 24 + 3 = 27
  // is 2 over.
  EXPECT_EQ(notices(), (std::vector<std::string>{told::long_line_row(1, 1), told::long_line_row(2, 2)}));
}

TEST_F(utf8_split_test, page_files_are_the_source_lines_byte_for_byte_with_the_notes) {
  program_values::program.lines_per_page = 3;
  // The second line begins with a sequence that breaks off in mid-line, and its two bytes must
  // come through without repair or replacement.
  const std::vector<std::string> lines = {"Über café", "\xE2\x82 cut", "", "日本語"};
  split(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n");
  EXPECT_EQ(file_bytes("PAGE1.TXT"), lines[0] + "\r\n" + lines[1] + "\r\n   \r\n     (con't on page 2)\r\n");
  EXPECT_EQ(file_bytes("PAGE2.TXT"), "     (con't from page 1)\r\n" + lines[3] + "\r\n");
  EXPECT_TRUE(notices().empty());
}

TEST_F(utf8_split_test, echo_shows_the_characters_and_the_notes_as_before) {
  program_values::program.view_output = 1;
  program_values::program.lines_per_page = 1;
  console::move_cursor(12, 1);
  split("Über café\r\n");
  // Nine characters are read from nine cells, although the text has eleven bytes, so the echo must
  // put each character in one cell.
  EXPECT_TRUE(screen_text::shown(console::now.shown, 12, 1, 9) == U"Über café");
  EXPECT_EQ(trimmed_row(console::now.shown, 13), "     (con't on page 2)");
  EXPECT_EQ(trimmed_row(console::now.shown, 14), "     (con't from page 1)");
  EXPECT_EQ(console::now.shown.at(12, 1).foreground, 7);
}

}  // namespace
