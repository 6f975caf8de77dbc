/*
 * Drives the console through its calls and checks the resulting cells, cursor, colours, returned
 * text and errors on a screen of 25 rows by 80 columns. The console and the scripted terminal keep
 * their state between calls, so the shared fixture resets both before each test. Tests of input
 * queue their keys first and then read. What the console holds is looked up in console::now, what
 * reached the display in scripted::last_drawn. Much of it turns on rows 24 and 25: filling one to
 * column 80 leaves a scroll owed, which the next output carries out and a cursor move or a clear
 * drops.
 */
#include "runtime/console/console.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/common/error_numbers.hpp"
#include "runtime/common/errors.hpp"
#include "runtime/console/terminal.hpp"
#include "support/case_names.hpp"
#include "support/failure_check.hpp"
#include "support/readable_names.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace {

using namespace std::string_literals;

// The suites with parameters derive from this and from WithParamInterface rather than
// TestWithParam, which would bring in testing::Test a second time.
class console_test : public ::testing::Test {
 protected:
  // Both states outlive a test within one process; without the resets an owed scroll, a colour or
  // an unread key would carry over into the next.
  void SetUp() override {
    console::reset();
    scripted::reset();
  }

  // A reference to the live screen: after a further console call it shows the new state.
  static const terminal::screen& screen() { return console::now.shown; }
  // Trailing blanks are cut off and leading ones kept, so an empty row reads "" and the prompt
  // "Name? " alone reads "Name?".
  static std::string row(int r) { return screen_text::trimmed_row(screen(), r); }
  // Keeps the blanks, for checks where they count, such as " 75 ".
  static std::string cells(int r, int first, int last) { return screen_text::row(screen(), r, first, last); }
  static const terminal::cell& cell(int r, int c) { return screen().at(r, c); }

  // Puts "row N" at the start of every row, so that scrolling shows which row went where.
  static void label_rows() {
    // The labels end in column 6 or before, so no row is filled and no scroll is owed. The cursor
    // is left on row 25, and tests that go on to write move it first.
    for (int r = 1; r <= terminal::rows; ++r) {
      console::move_cursor(r, 1);
      console::print_text("row " + std::to_string(r));
    }
  }

  static void expect_cursor(int r, int c) {
    EXPECT_EQ(screen().cursor_row, r);
    EXPECT_EQ(screen().cursor_column, c);
  }
};

// A text whose characters tell their place in it.
std::string counted(int length) {
  // The letters repeat every 26, and 80 is no multiple of that: the second row of a long text
  // starts with "c" (80 % 26 = 2), so rows in the wrong order would show.
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The codes of `length` cells from (r, c) on, read on across row ends.
std::string read_on(const terminal::screen& shown, int r, int c, int length) {
  std::string text;
  // The wrap is done before a cell is read, so a text ending in column 80 never touches the next
  // row. From row 5 column 70, 81 cells are 11 on row 5 and 70 on row 6.
  for (int i = 0; i < length; ++i, ++c) {
    if (c > terminal::columns) {
      c = 1;
      ++r;
    }
    text += static_cast<char>(shown.at(r, c).code);
  }
  return text;
}

// ---- writing and the fit rule ----

struct fit_case {
  // Where the cursor stands before the write, and how long the text is.
  int row, column, length;
  int start_row, start_column;  // where the text's first character lands
  int end_row, end_column;      // the cursor afterwards
};

void PrintTo(const fit_case& c, std::ostream* out) {
  *out << "row " << c.row << " column " << c.column << " length " << c.length;
}

class fit_rule : public console_test, public ::testing::WithParamInterface<fit_case> {};

// A text of at most 80 characters that does not fit in the rest of the row starts on the next one;
// a longer text could not fit on any row and wraps from where the cursor is.
TEST_P(fit_rule, text_starts_where_it_fits_or_wraps_when_longer) {
  const fit_case& c = GetParam();
  const std::string text = counted(c.length);
  console::move_cursor(c.row, c.column);
  console::print_text(text);
  EXPECT_EQ(read_on(screen(), c.start_row, c.start_column, c.length), text);
  if (c.start_row != c.row) {
    EXPECT_EQ(row(c.row), "") << "the row it did not fit on stays blank";
  }
  expect_cursor(c.end_row, c.end_column);
}

// From column 10 there is room for 80 - 10 + 1 = 71 characters. 71 stay and leave the cursor at
// the start of row 22; 72 move down and leave it in column 73. The 200 characters from row 3
// column 40 take 41 cells there, 80 on row 4 and 79 on row 5, so the cursor ends in column 80.
INSTANTIATE_TEST_SUITE_P(console, fit_rule,
                         ::testing::Values(fit_case{21, 10, 71, 21, 10, 22, 1},  // ends exactly in column 80
                                           fit_case{21, 10, 72, 22, 1, 22, 73},  // one too many: next row
                                           fit_case{5, 1, 80, 5, 1, 6, 1},
                                           fit_case{5, 5, 80, 6, 1, 7, 1},  // a full row moves to a row of its own
                                           fit_case{5, 80, 1, 5, 80, 6, 1}, fit_case{5, 80, 2, 6, 1, 6, 3},
                                           fit_case{5, 70, 81, 5, 70, 6, 71},  // over 80: wraps in place
                                           fit_case{3, 40, 200, 3, 40, 5, 80}),
                         readable_names{});

TEST_F(console_test, empty_text_writes_nothing_and_keeps_the_cursor) {
  console::move_cursor(5, 80);
  console::print_text("");
  expect_cursor(5, 80);
  // A blank screen dumps as 25 line feeds, one for each row with its trailing blanks cut off.
  EXPECT_EQ(screen_text::dump(screen()), std::string(25, '\n'));
}

TEST_F(console_test, control_codes_are_written_as_one_cell_each) {
  // The s suffix takes the length from the literal; without it the string would stop at the zero
  // and hold three codes instead of eight.
  const std::string codes = "\r\n\t\0\x1a\b\a\xff"s;
  console::move_cursor(3, 5);
  console::print_text(codes);
  EXPECT_EQ(cells(3, 5, 12), codes);
  expect_cursor(3, 13);
  EXPECT_EQ(row(4), "");
}

struct number_case {
  int number;
  const char* text;
};

void PrintTo(const number_case& c, std::ostream* out) { *out << c.number; }

class print_number : public console_test, public ::testing::WithParamInterface<number_case> {};

// The first cell is a blank or the minus sign, so 75 takes four cells, " 75 ", and leaves the
// cursor in column 5.
TEST_P(print_number, has_sign_position_digits_and_one_blank) {
  console::print_number(GetParam().number);
  const std::string expected = GetParam().text;
  EXPECT_EQ(cells(1, 1, static_cast<int>(expected.size())), expected);
  expect_cursor(1, static_cast<int>(expected.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(console, print_number,
                         ::testing::Values(number_case{0, " 0 "}, number_case{75, " 75 "}, number_case{-3, "-3 "},
                                           number_case{32767, " 32767 "}, number_case{-32768, "-32768 "}),
                         readable_names{});

// Three cells are left from column 78 and " 75 " needs four, so it moves to row 9 whole, its
// leading blank included.
TEST_F(console_test, number_follows_the_fit_rule) {
  console::move_cursor(8, 78);
  console::print_number(75);
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(cells(9, 1, 4), " 75 ");
}

// ---- row ends, scrolling and the owed scroll ----

struct end_line_case {
  // Where the cursor stands before end_line, the row it goes to, and whether rows 1 to 24 move up
  // on the way.
  int row, column;
  int end_row;
  bool scrolls;
};

void PrintTo(const end_line_case& c, std::ostream* out) { *out << "from row " << c.row << " column " << c.column; }

class end_line : public console_test, public ::testing::WithParamInterface<end_line_case> {};

TEST_P(end_line, goes_to_column_one_of_the_next_row_scrolling_from_rows_24_and_25) {
  const end_line_case& c = GetParam();
  label_rows();
  // A cursor merely placed in column 80 has filled nothing and owes no scroll: from row 24 column
  // 80 there is one scroll, not two.
  console::move_cursor(c.row, c.column);
  console::end_line();
  expect_cursor(c.end_row, 1);
  EXPECT_EQ(row(1), c.scrolls ? "row 2" : "row 1");
  EXPECT_EQ(row(24), c.scrolls ? "" : "row 24");
  EXPECT_EQ(row(25), "row 25");
}

INSTANTIATE_TEST_SUITE_P(console, end_line,
                         ::testing::Values(end_line_case{1, 1, 2, false}, end_line_case{5, 40, 6, false},
                                           end_line_case{23, 80, 24, false}, end_line_case{24, 1, 24, true},
                                           end_line_case{24, 80, 24, true}, end_line_case{25, 17, 24, true}),
                         readable_names{});

// The 80th character already takes the cursor to row 6, and end_line then goes on from there to
// row 7.
TEST_F(console_test, text_ending_in_column_80_is_followed_by_one_empty_row) {
  console::move_cursor(5, 1);
  console::print_text(counted(80));
  console::end_line();
  expect_cursor(7, 1);
  EXPECT_EQ(row(6), "");
}

TEST_F(console_test, scroll_moves_rows_2_to_24_up_and_blanks_row_24_in_the_current_colours) {
  label_rows();
  // Set after the labels are written, so that they keep the start colours and the blank row
  // brought in by the scroll stands out as 14 on 1.
  console::set_colour(14, 1);
  console::move_cursor(24, 1);
  console::end_line();
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), "row " + std::to_string(r + 1));
  for (int c = 1; c <= terminal::columns; ++c) {
    const terminal::cell& blank = cell(24, c);
    EXPECT_EQ(blank.code, ' ');
    EXPECT_EQ(blank.foreground, 14);
    EXPECT_EQ(blank.background, 1);
  }
  EXPECT_EQ(row(25), "row 25");
  EXPECT_EQ(cell(25, 1).foreground, 7) << "row 25 keeps the cells it had";
}

// Ten digits from column 71 end in column 80 of row 24. Scrolling at once would lose row 1
// although nothing more may be written, so the scroll waits; the "x" carries it out first and then
// lands in column 1.
TEST_F(console_test, filling_row_24_scrolls_nothing_until_more_output_follows) {
  label_rows();
  console::move_cursor(24, 71);
  console::print_text("0123456789");
  EXPECT_TRUE(console::now.wrap_pending);
  // The column reported is already the one where the next character will go, although the rows
  // have not moved yet.
  EXPECT_EQ(console::cursor_column(), 1);
  EXPECT_EQ(row(1), "row 1");
  EXPECT_EQ(cells(24, 71, 80), "0123456789");

  console::print_text("x");
  EXPECT_FALSE(console::now.wrap_pending);
  EXPECT_EQ(row(1), "row 2");
  EXPECT_EQ(cells(23, 71, 80), "0123456789");
  EXPECT_EQ(row(24), "x");
  expect_cursor(24, 2);
}

// The owed scroll comes first and end_line's own second, which takes the digits from row 24 to row
// 22. As higher up the screen, a full row followed by end_line leaves an empty row behind it.
TEST_F(console_test, end_line_after_filling_row_24_scrolls_twice) {
  label_rows();
  console::move_cursor(24, 71);
  console::print_text("0123456789");
  console::end_line();
  EXPECT_EQ(row(1), "row 3");
  EXPECT_EQ(cells(22, 71, 80), "0123456789");
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), "");
  expect_cursor(24, 1);
}

// Both calls set the cursor anew, so the row that was to follow the full one is no longer wanted.
// The rows stay put after the "x", and the "z" lands in the top left corner.
TEST_F(console_test, owed_scroll_is_dropped_by_move_cursor_and_clear_screen) {
  label_rows();
  console::move_cursor(24, 71);
  console::print_text("0123456789");
  console::move_cursor(10, 5);
  EXPECT_FALSE(console::now.wrap_pending);
  EXPECT_EQ(console::cursor_column(), 5);
  console::print_text("x");
  EXPECT_EQ(row(1), "row 1");
  EXPECT_EQ(cells(24, 71, 80), "0123456789");

  console::move_cursor(24, 80);
  console::print_text("y");
  console::clear_screen();
  EXPECT_FALSE(console::now.wrap_pending);
  console::print_text("z");
  EXPECT_EQ(screen_text::dump(screen()), "z" + std::string(25, '\n'));
}

// The 80 characters count as starting in column 1, where they just fit. Measured from column 80
// they would be given a further row, and the "a" would end up on row 22 instead of 23.
TEST_F(console_test, while_a_scroll_is_owed_the_fit_rule_inserts_nothing) {
  console::move_cursor(24, 80);
  console::print_text("a");
  console::print_text(counted(80));
  EXPECT_EQ(row(23), std::string(79, ' ') + "a");
  EXPECT_EQ(row(24), counted(80));
  EXPECT_TRUE(console::now.wrap_pending);
}

// Output of no characters must not carry out the scroll: the "a" is still on row 24.
TEST_F(console_test, empty_text_leaves_the_scroll_owed) {
  console::move_cursor(24, 80);
  console::print_text("a");
  console::print_text("");
  EXPECT_TRUE(console::now.wrap_pending);
  EXPECT_EQ(cell(24, 80).code, 'a');
}

// There is a row below to go to, so the cursor moves as soon as row 23 is full and nothing has to
// wait.
TEST_F(console_test, rows_above_24_move_on_at_once_without_owing_a_scroll) {
  console::move_cursor(23, 80);
  console::print_text("a");
  EXPECT_FALSE(console::now.wrap_pending);
  expect_cursor(24, 1);
  EXPECT_EQ(cell(23, 80).code, 'a');
}

// 200 characters are 80, 80 and 40: two scrolls, the text on rows 22 to 24, and the cursor in
// column 41.
TEST_F(console_test, long_text_scrolls_once_for_each_row_it_passes_on_24) {
  label_rows();
  const std::string text = counted(200);
  console::move_cursor(24, 1);
  console::print_text(text);
  EXPECT_EQ(row(1), "row 3");
  EXPECT_EQ(read_on(screen(), 22, 1, 200), text);
  expect_cursor(24, 41);
  EXPECT_EQ(row(25), "row 25");
}

// Filling row 25 owes a scroll of rows 1 to 24, and the next character goes to row 24. The label
// and the digits on row 25 stay where they were written.
TEST_F(console_test, row_25_is_written_but_never_scrolls) {
  label_rows();
  console::move_cursor(25, 71);
  console::print_text("0123456789");
  EXPECT_TRUE(console::now.wrap_pending);
  EXPECT_EQ(row(1), "row 1");
  console::print_text("x");
  EXPECT_EQ(row(1), "row 2");
  EXPECT_EQ(row(23), "row 24");
  EXPECT_EQ(row(24), "x");
  EXPECT_EQ(cells(25, 1, 6), "row 25");
  EXPECT_EQ(cells(25, 71, 80), "0123456789");
  expect_cursor(24, 2);
}

// The dump holds characters without colours, so those are checked cell by cell.
TEST_F(console_test, clear_screen_blanks_every_cell_in_the_current_colours) {
  label_rows();
  console::set_colour(10, 3);
  console::clear_screen();
  EXPECT_EQ(screen_text::dump(screen()), std::string(25, '\n'));
  for (int r = 1; r <= terminal::rows; ++r)
    for (int c = 1; c <= terminal::columns; ++c) {
      // ASSERT ends the test at the first wrong cell rather than reporting up to 2000 of them.
      ASSERT_EQ(cell(r, c).foreground, 10);
      ASSERT_EQ(cell(r, c).background, 3);
    }
  expect_cursor(1, 1);
}

// ---- colours ----

struct colour_call {
  // An empty optional is an argument left out, which keeps the setting as it was.
  int foreground;
  std::optional<int> background, border;
};

void PrintTo(const colour_call& call, std::ostream* out) {
  *out << call.foreground;
  if (call.background) *out << ' ' << *call.background;
  if (call.border) *out << ' ' << *call.border;
}

struct colour_case {
  // The calls are made in this order, and the values below are expected after the last one.
  std::vector<colour_call> calls;
  int foreground, background;
  bool blink;
  int border;
};

void PrintTo(const colour_case& c, std::ostream* out) {
  // The case without calls would otherwise print as nothing.
  if (c.calls.empty()) *out << "start colours";
  for (std::size_t i = 0; i < c.calls.size(); ++i) {
    *out << (i == 0 ? "colours " : " then ");
    PrintTo(c.calls[i], out);
  }
}

class colour_setting : public console_test, public ::testing::WithParamInterface<colour_case> {};

// The colours are read back from a written cell, the border from the screen, which has one for the
// whole display.
TEST_P(colour_setting, cells_are_written_in_the_colours_set) {
  const colour_case& c = GetParam();
  for (const colour_call& call : c.calls) console::set_colour(call.foreground, call.background, call.border);
  console::print_text("A");
  EXPECT_EQ(cell(1, 1).foreground, c.foreground);
  EXPECT_EQ(cell(1, 1).background, c.background);
  EXPECT_EQ(cell(1, 1).blink, c.blink);
  EXPECT_EQ(screen().border, c.border);
}

// A foreground from 16 on is the colour 16 lower, blinking: 30 gives 14 with blink. The background
// wraps, 9 to 1 and 15 to 7, while the border is kept as given. Blink goes with the foreground, so
// 12 after 20 clears it and leaves background 4 and border 9 alone.
INSTANTIATE_TEST_SUITE_P(
    console, colour_setting,
    ::testing::Values(colour_case{{}, 7, 0, false, 0},  // start colours
                      colour_case{{{14, {}, {}}}, 14, 0, false, 0},
                      colour_case{{{30, {}, {}}}, 14, 0, true, 0},  // 16-31 blink
                      colour_case{{{16, 9, 5}}, 0, 1, true, 5},     // background modulo 8
                      colour_case{{{10, 0, 3}}, 10, 0, false, 3}, colour_case{{{2, 15, {}}}, 2, 7, false, 0},
                      colour_case{{{2, 4, {}}, {20, {}, {}}}, 4, 4, true, 0},     // foreground alone keeps the rest
                      colour_case{{{20, 4, 9}, {12, {}, {}}}, 12, 4, false, 9}),  // and clears the blink
    readable_names{});

struct bad_colour_case {
  colour_call call;
  int foreground, background, border;  // afterwards: the arguments before the bad one took effect
};

void PrintTo(const bad_colour_case& c, std::ostream* out) {
  *out << "colours ";
  PrintTo(c.call, out);
}

class bad_colour : public console_test, public ::testing::WithParamInterface<bad_colour_case> {};

// The arguments are taken in the order foreground, background, border. Starting from 1, 2, 3, the
// call 10, 16, 0 sets the foreground to 10 and fails at the background, so 2 and 3 remain and the
// 0 is never reached.
TEST_P(bad_colour, fails_with_5_after_the_earlier_arguments_took_effect) {
  console::set_colour(1, 2, 3);
  const colour_call& call = GetParam().call;
  EXPECT_TRUE(fails_with([&] { console::set_colour(call.foreground, call.background, call.border); },
                         error_numbers::bad_argument, errors::position::set_colour));
  EXPECT_EQ(console::now.foreground, GetParam().foreground);
  EXPECT_EQ(console::now.background, GetParam().background);
  EXPECT_EQ(screen().border, GetParam().border);
}

// The bad values are -1 and the first one too high: 32 for the foreground, 16 for the background
// and for the border.
INSTANTIATE_TEST_SUITE_P(console, bad_colour,
                         ::testing::Values(bad_colour_case{{32, 0, 0}, 1, 2, 3}, bad_colour_case{{-1, 0, 0}, 1, 2, 3},
                                           bad_colour_case{{10, 16, 0}, 10, 2, 3},
                                           bad_colour_case{{10, -1, 0}, 10, 2, 3},
                                           bad_colour_case{{10, 4, 16}, 10, 4, 3},
                                           bad_colour_case{{10, 4, -1}, 10, 4, 3}),
                         readable_names{});

// ---- cursor ----

struct position_case {
  int row, column;
};

void PrintTo(const position_case& c, std::ostream* out) { *out << "row " << c.row << " column " << c.column; }

class bad_cursor_position : public console_test, public ::testing::WithParamInterface<position_case> {};

// Unlike with colours, nothing takes effect before the failure: with row 1 and column 0 the row is
// good, yet the cursor stays on row 7.
TEST_P(bad_cursor_position, fails_with_5_and_the_cursor_stays) {
  console::move_cursor(7, 9);
  EXPECT_TRUE(fails_with([c = GetParam()] { console::move_cursor(c.row, c.column); }, error_numbers::bad_argument,
                         errors::position::move_cursor));
  expect_cursor(7, 9);
}

INSTANTIATE_TEST_SUITE_P(console, bad_cursor_position,
                         ::testing::Values(position_case{0, 1}, position_case{26, 1}, position_case{1, 0},
                                           position_case{1, 81}, position_case{-5, -5}),
                         readable_names{});

TEST_F(console_test, cursor_reaches_the_corners_of_the_screen) {
  console::move_cursor(25, 80);
  expect_cursor(25, 80);
  // A cursor placed in column 80 reports 80; after writing a character there it would report 1.
  EXPECT_EQ(console::cursor_column(), 80);
  console::move_cursor(1, 1);
  expect_cursor(1, 1);
}

// ---- repeat_char ----

struct repeat_case {
  // The code is an int so that -1 and 256, which no character can hold, can be passed.
  int count, code;
  int error_number;  // 0: no failure
};

void PrintTo(const repeat_case& c, std::ostream* out) { *out << "count " << c.count << " code " << c.code; }

class repeat_char : public console_test, public ::testing::WithParamInterface<repeat_case> {};

TEST_P(repeat_char, gives_count_copies_or_fails) {
  const repeat_case& c = GetParam();
  if (c.error_number == 0) {
    // The conversion is made for good counts alone: -1 as a std::size_t would ask for an enormous
    // string.
    EXPECT_EQ(console::repeat_char(c.count, c.code),
              std::string(static_cast<std::size_t>(c.count), static_cast<char>(c.code)));
  } else {
    EXPECT_TRUE(
        fails_with([&] { console::repeat_char(c.count, c.code); }, c.error_number, errors::position::repeat_char));
  }
}

// 32750 is the longest text given. One more fails with a different number from the one for a
// negative count or a code outside 0 to 255.
INSTANTIATE_TEST_SUITE_P(console, repeat_char,
                         ::testing::Values(repeat_case{0, 32, 0}, repeat_case{79, 32, 0}, repeat_case{3, 'x', 0},
                                           repeat_case{2, 0, 0}, repeat_case{2, 255, 0}, repeat_case{32750, 32, 0},
                                           repeat_case{-1, 32, error_numbers::bad_argument},
                                           repeat_case{1, 256, error_numbers::bad_argument},
                                           repeat_case{1, -1, error_numbers::bad_argument},
                                           repeat_case{32751, 32, error_numbers::line_too_long}),
                         readable_names{});

// ---- read_line ----

struct read_line_case {
  // The keys are ints, since an arrow key is given by a constant of its own beside the character
  // codes. The result is a std::string so that it can hold code 0.
  const char* name;
  std::string prompt;
  std::vector<int> keys;
  std::string result;
  std::string row_after;  // row 10, where the prompt was written
};

void PrintTo(const read_line_case& c, std::ostream* out) { *out << c.name; }

// Meant for plain ASCII: where char is signed, a code such as 255 would turn negative here, so the
// table gives it as a number.
std::vector<int> keys_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class read_line : public console_test, public ::testing::WithParamInterface<read_line_case> {};

TEST_P(read_line, takes_keys_up_to_enter) {
  const read_line_case& c = GetParam();
  // The keys have to be queued before the read, which would otherwise find the script empty and
  // throw.
  for (int key : c.keys) scripted::press(key);
  console::move_cursor(10, 1);
  EXPECT_EQ(console::read_line(c.prompt), c.result);
  EXPECT_EQ(row(10), c.row_after);
  // The cursor shows while read_line waits and is hidden again once it returns.
  EXPECT_FALSE(screen().cursor_visible);
  expect_cursor(11, 1);
}

const std::vector<int> enter{13};
const std::vector<int> backspace{8};
const std::vector<int> left{terminal::key_left};
const std::vector<int> escape{27};

// Enter ends the line without becoming part of the result. After "ab" four backspaces erase two
// characters and the other two do nothing, which leaves the prompt whole. Codes such as tab or 3
// have no editing effect and are stored and shown like letters.
INSTANTIATE_TEST_SUITE_P(
    console, read_line,
    ::testing::Values(
        read_line_case{"typed", "Name? ", keys_of("abc") + enter, "abc", "Name? abc"},
        read_line_case{"enter_alone", "Name? ", enter, "", "Name?"},
        read_line_case{"no_prompt", "", keys_of("x y") + enter, "x y", "x y"},
        read_line_case{"backspace", "Name? ", keys_of("abc") + backspace + keys_of("d") + enter, "abd", "Name? abd"},
        read_line_case{"left_arrow_erases_too", "Name? ", keys_of("abc") + left + left + enter, "a", "Name? a"},
        read_line_case{"backspace_never_erases_the_prompt", "Name? ",
                       keys_of("ab") + backspace + backspace + backspace + backspace + keys_of("c") + enter, "c",
                       "Name? c"},
        read_line_case{"esc_erases_all", "Name? ", keys_of("abc") + escape + keys_of("de") + enter, "de", "Name? de"},
        read_line_case{"esc_with_nothing_typed", "Name? ", escape + keys_of("a") + enter, "a", "Name? a"},
        read_line_case{"codes_kept_as_typed", "", std::vector<int>{9, 3, 0, 255} + enter, "\t\x03\0\xff"s,
                       "\t\x03\0\xff"s}),
    readable_names{});

// With 255 characters held, "y" and "z" are dropped. The backspace therefore takes the last "x",
// and "w" fits in its place; had they been kept, it would have taken the "z".
TEST_F(console_test, read_line_holds_at_most_255_characters) {
  scripted::type(std::string(255, 'x') + "yz");
  scripted::press(8);
  scripted::type("w\r");
  console::move_cursor(1, 1);
  EXPECT_EQ(console::read_line(), std::string(254, 'x') + "w");
}

// These leave the script without Enter, so that the last screen drawn is the one shown while
// read_line waited and nothing drawn after it can stand in its place.
TEST_F(console_test, read_line_shows_the_cursor_while_waiting) {
  scripted::type("ab");
  EXPECT_THROW(console::read_line("? "), scripted::script_exhausted);
  // One wait for each of the two letters, and a third that finds no key left.
  EXPECT_EQ(scripted::key_waits, 3);
  EXPECT_TRUE(scripted::last_drawn.cursor_visible);
  EXPECT_EQ(scripted::last_drawn.cursor_row, 1);
  // Two cells of prompt and two of typed text put the cursor in column 5.
  EXPECT_EQ(scripted::last_drawn.cursor_column, 5);
}

// "a" and "b" take columns 79 and 80, which puts the cursor at the start of row 11. The backspace
// has to return to row 10 to blank the "b".
TEST_F(console_test, erase_crosses_back_to_column_80_of_the_row_above) {
  scripted::type("ab");
  scripted::press(8);
  console::move_cursor(10, 79);
  EXPECT_THROW(console::read_line(), scripted::script_exhausted);
  EXPECT_EQ(scripted::last_drawn.cursor_row, 10);
  EXPECT_EQ(scripted::last_drawn.cursor_column, 80);
  EXPECT_EQ(screen_text::trimmed_row(scripted::last_drawn, 10), std::string(78, ' ') + "a");
  EXPECT_EQ(screen_text::trimmed_row(scripted::last_drawn, 11), "");
}

// The "b" fills row 24 and leaves a scroll owed. The backspace carries it out before erasing, so
// the "b" is blanked on row 23, where the typed row now is.
TEST_F(console_test, erase_does_the_owed_scroll_first) {
  label_rows();
  scripted::type("ab");
  scripted::press(8);
  console::move_cursor(24, 79);
  EXPECT_THROW(console::read_line(), scripted::script_exhausted);
  // The typed row went up to 23 and its column 80 was blanked there; row 25 never moved.
  const terminal::screen& waited = scripted::last_drawn;
  EXPECT_EQ(screen_text::trimmed_row(waited, 1), "row 2");
  EXPECT_EQ(screen_text::trimmed_row(waited, 23), "row 24" + std::string(72, ' ') + "a");
  EXPECT_EQ(screen_text::trimmed_row(waited, 24), "");
  EXPECT_EQ(screen_text::trimmed_row(waited, 25), "row 25");
  EXPECT_EQ(waited.cursor_row, 23);
  EXPECT_EQ(waited.cursor_column, 80);
}

// The prompt has twelve characters and six cells are left. print_text would move it to row 6
// whole; here it is split across the two rows.
TEST_F(console_test, read_line_prompt_is_written_without_the_fit_rule) {
  scripted::type("\r");
  console::move_cursor(5, 75);
  console::read_line("Long prompt ");
  EXPECT_EQ(cells(5, 75, 80), "Long p");
  EXPECT_EQ(cells(6, 1, 6), "rompt ");
}

// The four letters end on row 11, so Esc has to erase back over the row end to column 78, where
// the "e" then goes.
TEST_F(console_test, esc_erases_across_rows) {
  scripted::type("abcd");
  scripted::press(27);
  scripted::type("e\r");
  console::move_cursor(10, 78);
  EXPECT_EQ(console::read_line(), "e");
  EXPECT_EQ(row(10), std::string(77, ' ') + "e");
  EXPECT_EQ(row(11), "");
}

// Enter ends the row as end_line does: the owed scroll, then one more, which takes the typed text
// from row 24 to row 22.
TEST_F(console_test, enter_after_filling_row_24_scrolls_twice) {
  label_rows();
  scripted::type("ab\r");
  console::move_cursor(24, 79);
  EXPECT_EQ(console::read_line(), "ab");
  EXPECT_EQ(row(1), "row 3");
  EXPECT_EQ(row(22), "row 24" + std::string(72, ' ') + "ab");
  expect_cursor(24, 1);
}

// read_line stops at the first Enter and leaves the later keys for the reads that follow, where
// Enter itself comes back as "\r".
TEST_F(console_test, keys_typed_ahead_are_taken_in_order) {
  scripted::type("ab\rc\r");
  EXPECT_EQ(console::read_line(), "ab");
  EXPECT_EQ(console::read_key(), "c");
  EXPECT_EQ(console::read_key(), "\r");
}

// ---- read_key ----

struct key_case {
  int key;
  int code;
};

void PrintTo(const key_case& c, std::ostream* out) { *out << "key " << case_names::key(c.key); }

class read_key : public console_test, public ::testing::WithParamInterface<key_case> {};

// The cursor stays hidden and nothing is written, so the screen remains blank and the cursor where
// it was.
TEST_P(read_key, gives_the_keys_code_as_one_character_without_echo) {
  scripted::press(GetParam().key);
  console::move_cursor(4, 4);
  const std::string key = console::read_key();
  ASSERT_EQ(key.size(), 1U);
  // Compared as unsigned, since 255 held in a signed char would read as -1.
  EXPECT_EQ(static_cast<unsigned char>(key[0]), GetParam().code);
  EXPECT_FALSE(scripted::last_drawn.cursor_visible);
  expect_cursor(4, 4);
  EXPECT_EQ(screen_text::dump(screen()), std::string(25, '\n'));
}

// The left arrow has no character code and gives 0, the same as a key of code 0.
INSTANTIATE_TEST_SUITE_P(console, read_key,
                         ::testing::Values(key_case{13, 13}, key_case{27, 27}, key_case{8, 8},
                                           key_case{terminal::key_left, 0}, key_case{0, 0}, key_case{'y', 'y'},
                                           key_case{255, 255}),
                         readable_names{});

// ---- showing ----

TEST_F(console_test, show_draws_the_screen_as_it_is) {
  // Text, colour and border are read from the copy the terminal received, not from the console's
  // own state.
  console::set_colour(12, 1, 4);
  console::print_text("hello");
  console::show();
  EXPECT_EQ(screen_text::trimmed_row(scripted::last_drawn, 1), "hello");
  EXPECT_EQ(scripted::last_drawn.at(1, 1).foreground, 12);
  EXPECT_EQ(scripted::last_drawn.border, 4);
}

TEST_F(console_test, output_is_not_drawn_on_every_write) {
  // 4000 lines make 8000 calls, so drawing at each of them would exceed the bound of 400 twenty
  // times over.
  constexpr int lines = 4000;
  for (int i = 0; i < lines; ++i) {
    console::print_text(counted(72));
    console::end_line();
  }
  // At most one draw per 40 ms: 400 draws would take 16 seconds of writing.
  EXPECT_LT(scripted::draws, lines / 10);
}

}  // namespace
