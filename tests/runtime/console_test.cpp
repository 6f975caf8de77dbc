/*
 * Checks the text screen the console keeps in console::now.shown: where written text lands, when
 * rows scroll, which colours cells get, and how typed keys become lines. Tests place the cursor,
 * call the console, then read cells and cursor back from that in-memory screen. Tests of input
 * queue their keys in the scripted terminal before they read, because a read with no key left
 * throws script_exhausted. What was actually drawn is looked up apart from this, in
 * scripted::last_drawn and scripted::draws. Console and script are global, so the fixture resets
 * both before a test and the order of tests does not matter.
 */
#include "runtime/console.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/failure.hpp"
#include "runtime/terminal.hpp"
#include "support/scripted_terminal.hpp"
#include "support/screen_text.hpp"

namespace {

using namespace std::string_literals;

class Console : public ::testing::Test {
 protected:
  // Tests rely on the state this leaves: cursor at row 1, column 1, colour 7 on 0, border 0 and a
  // blank screen. NumberText and the first Colours case write without setting any of it
  // themselves.
  void SetUp() override {
    console::reset();
    scripted::reset();
  }

  // A reference to the live screen, not a copy: what is read through it changes with the next
  // console call.
  static const terminal::screen& screen() { return console::now.shown; }
  // Blanks at the right end are cut off, so a blank row equals "". Use cells() where trailing
  // blanks matter; it takes first and last column, both included.
  static std::string row(int r) { return screen_text::trimmed_row(screen(), r); }
  static std::string cells(int r, int first, int last) { return screen_text::row(screen(), r, first, last); }
  static const terminal::cell& cell(int r, int c) { return screen().at(r, c); }

  // Puts "row N" at the start of every row, so that scrolling shows which row went where.
  static void label_rows() {
    // Labels are at most 6 characters from column 1, so they neither wrap nor scroll, not even on
    // row 25. The cursor is left behind the last label, at row 25, column 7, so a test has to move
    // it before writing.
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
  std::string text;
  // The letters repeat every 26 places while a row has 80, so neighbouring rows differ: place 80,
  // the first of a second full row, is 80 % 26 = 2, a 'c'. A row written twice or a shift by a few
  // cells therefore shows.
  for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The codes of `length` cells from (r, c) on, read on across row ends.
std::string read_on(const terminal::screen& shown, int r, int c, int length) {
  std::string text;
  for (int i = 0; i < length; ++i, ++c) {
    // The step to the next row comes before a read, not after it, so a stretch ending exactly in
    // column 80 does not touch the following row. Nothing stops at row 25: the caller's stretch
    // has to end on the screen.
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
  int row, column, length;
  int start_row, start_column;  // where the text's first character lands
  int end_row, end_column;      // the cursor afterwards
};

class FitRule : public Console, public ::testing::WithParamInterface<fit_case> {};

// Text stays where the cursor is if column + length - 1 is at most 80. Otherwise text of up to 80
// characters starts in column 1 of the next row, and longer text, which no row could hold, starts
// in place and wraps.
TEST_P(FitRule, TextStartsWhereItFitsOrWrapsWhenLonger) {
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

// From column 10, 71 characters end at 10 + 71 - 1 = 80 and stay, while 72 would reach 81 and
// move. In the last case 200 characters from column 40 take 41 cells of row 3, 80 of row 4 and 79
// of row 5, which leaves the cursor in column 80.
INSTANTIATE_TEST_SUITE_P(Console, FitRule,
                         ::testing::Values(fit_case{21, 10, 71, 21, 10, 22, 1},   // ends exactly in column 80
                                           fit_case{21, 10, 72, 22, 1, 22, 73},   // one too many: next row
                                           fit_case{5, 1, 80, 5, 1, 6, 1},
                                           fit_case{5, 5, 80, 6, 1, 7, 1},        // a full row moves to a row of its own
                                           fit_case{5, 80, 1, 5, 80, 6, 1},
                                           fit_case{5, 80, 2, 6, 1, 6, 3},
                                           fit_case{5, 70, 81, 5, 70, 6, 71},     // over 80: wraps in place
                                           fit_case{3, 40, 200, 3, 40, 5, 80}));

// Column 80 is the place where a single character would already move the cursor to the next row,
// so an empty text treated as output would show here.
TEST_F(Console, EmptyTextWritesNothingAndKeepsTheCursor) {
  console::move_cursor(5, 80);
  console::print_text("");
  expect_cursor(5, 80);
  EXPECT_EQ(screen_text::dump(screen()), std::string(25, '\n'));
}

TEST_F(Console, ControlCodesAreWrittenAsOneCellEach) {
  // The s suffix keeps the \0 inside the string; as a plain literal the text would end there. The
  // eight codes fill columns 5 to 12, and carriage return, line feed and backspace do not move the
  // cursor otherwise.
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

class NumberText : public Console, public ::testing::WithParamInterface<number_case> {};

// A number of zero or more has a blank where a negative one has its minus, and one blank follows
// either: 75 takes the four cells " 75 " and leaves the cursor in column 5.
TEST_P(NumberText, HasSignPositionDigitsAndOneBlank) {
  console::print_number(GetParam().number);
  const std::string expected = GetParam().text;
  EXPECT_EQ(cells(1, 1, static_cast<int>(expected.size())), expected);
  expect_cursor(1, static_cast<int>(expected.size()) + 1);
}

// The last two are the ends of the signed 16-bit range.
INSTANTIATE_TEST_SUITE_P(Console, NumberText,
                         ::testing::Values(number_case{0, " 0 "}, number_case{75, " 75 "}, number_case{-3, "-3 "},
                                           number_case{32767, " 32767 "}, number_case{-32768, "-32768 "}));

// The blank after the digits counts for the fit: " 75 " from column 78 would end at 78 + 4 - 1 =
// 81, so all of it moves to row 9. Without that blank it would end in column 80 and stay.
TEST_F(Console, NumberFollowsTheFitRule) {
  console::move_cursor(8, 78);
  console::print_number(75);
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(cells(9, 1, 4), " 75 ");
}

// ---- row ends, scrolling and the owed scroll ----

struct end_line_case {
  int row, column;
  int end_row;
  bool scrolls;
};

class EndLine : public Console, public ::testing::WithParamInterface<end_line_case> {};

// Rows 1 to 24 scroll and row 25 stands still. From row 24 or 25 the rows above move up one and
// the cursor goes to row 24, so ending a line on row 25 also leads back into the scrolling part.
TEST_P(EndLine, GoesToColumnOneOfTheNextRowScrollingFromRows24And25) {
  const end_line_case& c = GetParam();
  label_rows();
  console::move_cursor(c.row, c.column);
  console::end_line();
  expect_cursor(c.end_row, 1);
  EXPECT_EQ(row(1), c.scrolls ? "row 2" : "row 1");
  EXPECT_EQ(row(24), c.scrolls ? "" : "row 24");
  EXPECT_EQ(row(25), "row 25");
}

// In the cases at column 80 the cursor was moved there, not written there, so no scroll is owed:
// row 24 scrolls once, not twice as it does after text has filled it.
INSTANTIATE_TEST_SUITE_P(Console, EndLine,
                         ::testing::Values(end_line_case{1, 1, 2, false}, end_line_case{5, 40, 6, false},
                                           end_line_case{23, 80, 24, false}, end_line_case{24, 1, 24, true},
                                           end_line_case{24, 80, 24, true}, end_line_case{25, 17, 24, true}));

// The 80th character already takes the cursor to row 6, column 1. end_line then goes on from
// there, which leaves row 6 empty between the text and whatever comes next.
TEST_F(Console, TextEndingInColumn80IsFollowedByOneEmptyRow) {
  console::move_cursor(5, 1);
  console::print_text(counted(80));
  console::end_line();
  expect_cursor(7, 1);
  EXPECT_EQ(row(6), "");
}

TEST_F(Console, ScrollMovesRows2To24UpAndBlanksRow24InTheCurrentColours) {
  label_rows();
  // Set after the labels are written, so that they keep colour 7 and the new colours can come from
  // the scroll alone.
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

// Text that fills column 80 of row 24 leaves the scroll owed in wrap_pending, so a full last row
// stays in view. cursor_column() already gives 1, the column where the next character will go.
TEST_F(Console, FillingRow24ScrollsNothingUntilMoreOutputFollows) {
  label_rows();
  console::move_cursor(24, 71);
  console::print_text("0123456789");
  EXPECT_TRUE(console::now.wrap_pending);
  EXPECT_EQ(console::cursor_column(), 1);
  EXPECT_EQ(row(1), "row 1");
  EXPECT_EQ(cells(24, 71, 80), "0123456789");

  // The owed scroll is done before the character is written: the digits move up to row 23 and the
  // x starts a fresh row 24.
  console::print_text("x");
  EXPECT_FALSE(console::now.wrap_pending);
  EXPECT_EQ(row(1), "row 2");
  EXPECT_EQ(cells(23, 71, 80), "0123456789");
  EXPECT_EQ(row(24), "x");
  expect_cursor(24, 2);
}

// Two scrolls add up, the one owed by the full row and the one end_line makes itself. The digits
// go from row 24 to 22, and rows 23 and 24 are blank.
TEST_F(Console, EndLineAfterFillingRow24ScrollsTwice) {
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

// Placing the cursor or clearing says where output goes on, so the scroll is forgotten rather than
// done. Row 1 still reading "row 1" after the x shows that nothing moved later either.
TEST_F(Console, OwedScrollIsDroppedByMoveCursorAndClearScreen) {
  label_rows();
  console::move_cursor(24, 71);
  console::print_text("0123456789");
  console::move_cursor(10, 5);
  EXPECT_FALSE(console::now.wrap_pending);
  EXPECT_EQ(console::cursor_column(), 5);
  console::print_text("x");
  EXPECT_EQ(row(1), "row 1");
  EXPECT_EQ(cells(24, 71, 80), "0123456789");

  // Owes a scroll a second time, now for clear_screen to drop. The z has to land on row 1, column
  // 1, with no other cell filled.
  console::move_cursor(24, 80);
  console::print_text("y");
  console::clear_screen();
  EXPECT_FALSE(console::now.wrap_pending);
  console::print_text("z");
  EXPECT_EQ(screen_text::dump(screen()), "z" + std::string(25, '\n'));
}

// While a scroll is owed the text is taken to start in column 1 of a fresh row, so 80 characters
// fit exactly. Measured from column 80 they would reach 80 + 80 - 1 = 159 and be sent on one more
// row, and the "a" would end up above row 23.
TEST_F(Console, WhileAScrollIsOwedTheFitRuleInsertsNothing) {
  console::move_cursor(24, 80);
  console::print_text("a");
  console::print_text(counted(80));
  EXPECT_EQ(row(23), std::string(79, ' ') + "a");
  EXPECT_EQ(row(24), counted(80));
  EXPECT_TRUE(console::now.wrap_pending);
}

// Empty text is not output, so it does not set off the owed scroll: the "a" is still on row 24.
TEST_F(Console, EmptyTextLeavesTheScrollOwed) {
  console::move_cursor(24, 80);
  console::print_text("a");
  console::print_text("");
  EXPECT_TRUE(console::now.wrap_pending);
  EXPECT_EQ(cell(24, 80).code, 'a');
}

// Below row 23 there is still a row to go to without scrolling, so the cursor moves on at once and
// wrap_pending stays false.
TEST_F(Console, RowsAbove24MoveOnAtOnceWithoutOwingAScroll) {
  console::move_cursor(23, 80);
  console::print_text("a");
  EXPECT_FALSE(console::now.wrap_pending);
  expect_cursor(24, 1);
  EXPECT_EQ(cell(23, 80).code, 'a');
}

// 200 characters from column 1 are 80 + 80 + 40. The end of row 24 is passed twice, so there are
// two scrolls: the text starts on row 22 and the cursor stops in column 41 of row 24.
TEST_F(Console, LongTextScrollsOnceForEachRowItPassesOn24) {
  label_rows();
  const std::string text = counted(200);
  console::move_cursor(24, 1);
  console::print_text(text);
  EXPECT_EQ(row(1), "row 3");
  EXPECT_EQ(read_on(screen(), 22, 1, 200), text);
  expect_cursor(24, 41);
  EXPECT_EQ(row(25), "row 25");
}

// Filling column 80 of row 25 owes a scroll just as on row 24. The next character scrolls rows 1
// to 24 and is written on row 24, not 25, while row 25 keeps its label and its digits.
TEST_F(Console, Row25IsWrittenButNeverScrolls) {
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

TEST_F(Console, ClearScreenBlanksEveryCellInTheCurrentColours) {
  label_rows();
  console::set_colour(10, 3);
  console::clear_screen();
  EXPECT_EQ(screen_text::dump(screen()), std::string(25, '\n'));
  for (int r = 1; r <= terminal::rows; ++r)
    for (int c = 1; c <= terminal::columns; ++c) {
      // ASSERT ends the test at the first wrong cell; with EXPECT a wrong colour could be reported
      // for all 25 * 80 = 2000 of them.
      ASSERT_EQ(cell(r, c).foreground, 10);
      ASSERT_EQ(cell(r, c).background, 3);
    }
  expect_cursor(1, 1);
}

// ---- colours ----

struct colour_call {
  // An empty background or border stands for an argument left out, which keeps the value set
  // before.
  int foreground;
  std::optional<int> background, border;
};

struct colour_case {
  std::vector<colour_call> calls;
  int foreground, background;
  bool blink;
  int border;
};

class Colours : public Console, public ::testing::WithParamInterface<colour_case> {};

// The calls run in order and one character is then written. Foreground, background and blink are
// read from its cell, while the border belongs to the screen as a whole.
TEST_P(Colours, CellsAreWrittenInTheColoursSet) {
  const colour_case& c = GetParam();
  for (const colour_call& call : c.calls) console::set_colour(call.foreground, call.background, call.border);
  console::print_text("A");
  EXPECT_EQ(cell(1, 1).foreground, c.foreground);
  EXPECT_EQ(cell(1, 1).background, c.background);
  EXPECT_EQ(cell(1, 1).blink, c.blink);
  EXPECT_EQ(screen().border, c.border);
}

// A foreground of 16 to 31 is the colour 16 lower, blinking: 30 gives 14 with blink. The
// background is taken modulo 8, so 9 gives 1 and 15 gives 7, but the border is kept whole, as 9
// is. Blink follows the latest foreground, so 12 after 20 turns it off.
INSTANTIATE_TEST_SUITE_P(
    Console, Colours,
    ::testing::Values(colour_case{{}, 7, 0, false, 0},                                  // start colours
                      colour_case{{{14, {}, {}}}, 14, 0, false, 0},
                      colour_case{{{30, {}, {}}}, 14, 0, true, 0},                      // 16-31 blink
                      colour_case{{{16, 9, 5}}, 0, 1, true, 5},                         // background modulo 8
                      colour_case{{{10, 0, 3}}, 10, 0, false, 3},
                      colour_case{{{2, 15, {}}}, 2, 7, false, 0},
                      colour_case{{{2, 4, {}}, {20, {}, {}}}, 4, 4, true, 0},          // foreground alone keeps the rest
                      colour_case{{{20, 4, 9}, {12, {}, {}}}, 12, 4, false, 9}));       // and clears the blink

struct bad_colour_case {
  colour_call call;
  int foreground, background, border;  // afterwards: the arguments before the bad one took effect
};

class BadColour : public Console, public ::testing::WithParamInterface<bad_colour_case> {};

// Arguments are checked and applied from left to right, so a failure leaves those before the bad
// one changed. The three starting values differ from one another and from the new ones, so each
// value afterwards tells whether its argument was applied.
TEST_P(BadColour, FailsWith5AfterTheEarlierArgumentsTookEffect) {
  console::set_colour(1, 2, 3);
  const colour_call& call = GetParam().call;
  try {
    console::set_colour(call.foreground, call.background, call.border);
    ADD_FAILURE() << "no failure raised";
  } catch (const errors::failure& failed) {
    EXPECT_EQ(failed.error_number, 5);
    EXPECT_EQ(failed.error_position, static_cast<int>(errors::position::set_colour));
  }
  EXPECT_EQ(console::now.foreground, GetParam().foreground);
  EXPECT_EQ(console::now.background, GetParam().background);
  EXPECT_EQ(screen().border, GetParam().border);
}

// The cases stand just outside the ranges: foreground 0 to 31, background and border 0 to 15. With
// {10, 16, 0} the 10 is kept, the background stays 2, and the border, though valid, is not reached
// and stays 3.
INSTANTIATE_TEST_SUITE_P(Console, BadColour,
                         ::testing::Values(bad_colour_case{{32, 0, 0}, 1, 2, 3}, bad_colour_case{{-1, 0, 0}, 1, 2, 3},
                                           bad_colour_case{{10, 16, 0}, 10, 2, 3},
                                           bad_colour_case{{10, -1, 0}, 10, 2, 3},
                                           bad_colour_case{{10, 4, 16}, 10, 4, 3},
                                           bad_colour_case{{10, 4, -1}, 10, 4, 3}));

// ---- cursor ----

struct position_case {
  int row, column;
};

class BadCursorPosition : public Console, public ::testing::WithParamInterface<position_case> {};

// Unlike set_colour, a bad call here changes nothing: both arguments are checked before either is
// used. In {1, 0} the row is valid, yet the cursor stays on row 7.
TEST_P(BadCursorPosition, FailsWith5AndTheCursorStays) {
  console::move_cursor(7, 9);
  try {
    console::move_cursor(GetParam().row, GetParam().column);
    ADD_FAILURE() << "no failure raised";
  } catch (const errors::failure& failed) {
    EXPECT_EQ(failed.error_number, 5);
    EXPECT_EQ(failed.error_position, static_cast<int>(errors::position::move_cursor));
  }
  expect_cursor(7, 9);
}

INSTANTIATE_TEST_SUITE_P(Console, BadCursorPosition,
                         ::testing::Values(position_case{0, 1}, position_case{26, 1}, position_case{1, 0},
                                           position_case{1, 81}, position_case{-5, -5}));

// Moving to column 80 owes no scroll, so cursor_column() gives 80 here and not the 1 it gives
// after text has filled the row.
TEST_F(Console, CursorReachesTheCornersOfTheScreen) {
  console::move_cursor(25, 80);
  expect_cursor(25, 80);
  EXPECT_EQ(console::cursor_column(), 80);
  console::move_cursor(1, 1);
  expect_cursor(1, 1);
}

// ---- repeat_char ----

struct repeat_case {
  int count, code;
  int error_number;  // 0: no failure
};

class RepeatChar : public Console, public ::testing::WithParamInterface<repeat_case> {};

// One body serves both outcomes. For a case with error_number 0 any failure raised is caught and
// does not match 0; for the others, returning a text fails the first check.
TEST_P(RepeatChar, GivesCountCopiesOrFails) {
  const repeat_case& c = GetParam();
  try {
    const std::string text = console::repeat_char(c.count, c.code);
    EXPECT_EQ(c.error_number, 0) << "no failure raised";
    EXPECT_EQ(text, std::string(static_cast<std::size_t>(c.count), static_cast<char>(c.code)));
  } catch (const errors::failure& failed) {
    EXPECT_EQ(failed.error_number, c.error_number);
    EXPECT_EQ(failed.error_position, static_cast<int>(errors::position::repeat_char));
  }
}

// Codes run from 0 to 255 and counts from 0 to 32750. A negative count or a code out of range
// fails with 5, one copy too many, 32751, with 15.
INSTANTIATE_TEST_SUITE_P(Console, RepeatChar,
                         ::testing::Values(repeat_case{0, 32, 0}, repeat_case{79, 32, 0}, repeat_case{3, 'x', 0},
                                           repeat_case{2, 0, 0}, repeat_case{2, 255, 0}, repeat_case{32750, 32, 0},
                                           repeat_case{-1, 32, 5}, repeat_case{1, 256, 5}, repeat_case{1, -1, 5},
                                           repeat_case{32751, 32, 15}));

// ---- read_line ----

struct read_line_case {
  const char* name;
  std::string prompt;
  std::vector<int> keys;
  std::string result;
  std::string row_after;  // row 10, where the prompt was written
};

// Characters become ints by value, so a code above 127 would turn negative where char is signed.
// Such keys are given as numbers instead, like the 255 in CodesKeptAsTyped.
std::vector<int> keys_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ReadLine : public Console, public ::testing::WithParamInterface<read_line_case> {};

// The keys are queued first, since read_line takes them until Enter. Enter itself is not part of
// the result, but it ends the line on the screen, so the cursor is on row 11 and hidden again.
TEST_P(ReadLine, TakesKeysUpToEnter) {
  const read_line_case& c = GetParam();
  for (int key : c.keys) scripted::press(key);
  console::move_cursor(10, 1);
  EXPECT_EQ(console::read_line(c.prompt), c.result);
  EXPECT_EQ(row(10), c.row_after);
  EXPECT_FALSE(screen().cursor_visible);
  expect_cursor(11, 1);
}

const std::vector<int> enter{13};
const std::vector<int> backspace{8};
const std::vector<int> left{terminal::key_left};
const std::vector<int> escape{27};

// Backspace and the left arrow both erase the last character: "abc" and two left arrows leave "a".
// Esc erases all that was typed. Erasing stops at the start of the typed text, so four backspaces
// after "ab" leave the prompt whole. Other codes, 0 and 255 among them, go into the result and
// into cells unchanged.
INSTANTIATE_TEST_SUITE_P(
    Console, ReadLine,
    ::testing::Values(
        read_line_case{"Typed", "Name? ", keys_of("abc") + enter, "abc", "Name? abc"},
        read_line_case{"EnterAlone", "Name? ", enter, "", "Name?"},
        read_line_case{"NoPrompt", "", keys_of("x y") + enter, "x y", "x y"},
        read_line_case{"Backspace", "Name? ", keys_of("abc") + backspace + keys_of("d") + enter, "abd", "Name? abd"},
        read_line_case{"LeftArrowErasesToo", "Name? ", keys_of("abc") + left + left + enter, "a", "Name? a"},
        read_line_case{"BackspaceNeverErasesThePrompt", "Name? ",
                       keys_of("ab") + backspace + backspace + backspace + backspace + keys_of("c") + enter, "c",
                       "Name? c"},
        read_line_case{"EscErasesAll", "Name? ", keys_of("abc") + escape + keys_of("de") + enter, "de", "Name? de"},
        read_line_case{"EscWithNothingTyped", "Name? ", escape + keys_of("a") + enter, "a", "Name? a"},
        read_line_case{"CodesKeptAsTyped", "", std::vector<int>{9, 3, 0, 255} + enter, "\t\x03\0\xff"s,
                       "\t\x03\0\xff"s}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The y and z find the line full and are dropped, so Backspace removes the 255th x and not the z.
// The w takes the free place, which makes 254 + 1 characters.
TEST_F(Console, ReadLineHoldsAtMost255Characters) {
  scripted::type(std::string(255, 'x') + "yz");
  scripted::press(8);
  scripted::type("w\r");
  console::move_cursor(1, 1);
  EXPECT_EQ(console::read_line(), std::string(254, 'x') + "w");
}

// These leave the script without Enter, so that the last screen drawn is the one shown while
// read_line waited and nothing drawn after it can stand in its place.
TEST_F(Console, ReadLineShowsTheCursorWhileWaiting) {
  scripted::type("ab");
  EXPECT_THROW(console::read_line("? "), scripted::script_exhausted);
  // Two waits are answered by a and b, and the third finds the script empty and throws. The
  // prompt's two cells and the two typed ones put the cursor in column 5.
  EXPECT_EQ(scripted::key_waits, 3);
  EXPECT_TRUE(scripted::last_drawn.cursor_visible);
  EXPECT_EQ(scripted::last_drawn.cursor_row, 1);
  EXPECT_EQ(scripted::last_drawn.cursor_column, 5);
}

// The a goes to column 79 and the b to column 80, which moves the cursor to row 11. Backspace has
// to step back over the row end to blank the b, and the cursor stays in column 80 of row 10.
TEST_F(Console, EraseCrossesBackToColumn80OfTheRowAbove) {
  scripted::type("ab");
  scripted::press(8);
  console::move_cursor(10, 79);
  EXPECT_THROW(console::read_line(), scripted::script_exhausted);
  EXPECT_EQ(scripted::last_drawn.cursor_row, 10);
  EXPECT_EQ(scripted::last_drawn.cursor_column, 80);
  EXPECT_EQ(screen_text::trimmed_row(scripted::last_drawn, 10), std::string(78, ' ') + "a");
  EXPECT_EQ(screen_text::trimmed_row(scripted::last_drawn, 11), "");
}

TEST_F(Console, EraseDoesTheOwedScrollFirst) {
  label_rows();
  scripted::type("ab");
  scripted::press(8);
  console::move_cursor(24, 79);
  EXPECT_THROW(console::read_line(), scripted::script_exhausted);
  // The typed row went up to 23 and its column 80 was blanked there; row 25 never moved.
  const terminal::screen& waited = scripted::last_drawn;
  EXPECT_EQ(screen_text::trimmed_row(waited, 1), "row 2");
  // The label's 6 cells and 72 blanks come before the a in column 79; column 80, where the b was,
  // is blank and so cut off.
  EXPECT_EQ(screen_text::trimmed_row(waited, 23), "row 24" + std::string(72, ' ') + "a");
  EXPECT_EQ(screen_text::trimmed_row(waited, 24), "");
  EXPECT_EQ(screen_text::trimmed_row(waited, 25), "row 25");
  EXPECT_EQ(waited.cursor_row, 23);
  EXPECT_EQ(waited.cursor_column, 80);
}

// By the fit rule the 12 characters would move to row 6, since 75 + 12 - 1 = 86. A prompt starts
// at the cursor all the same: 6 cells on row 5 and 6 on row 6.
TEST_F(Console, ReadLinePromptIsWrittenWithoutTheFitRule) {
  scripted::type("\r");
  console::move_cursor(5, 75);
  console::read_line("Long prompt ");
  EXPECT_EQ(cells(5, 75, 80), "Long p");
  EXPECT_EQ(cells(6, 1, 6), "rompt ");
}

// The letters a to c fill columns 78 to 80 of row 10 and d starts row 11. Esc goes back over both
// rows to where typing began, so the e lands in column 78.
TEST_F(Console, EscErasesAcrossRows) {
  scripted::type("abcd");
  scripted::press(27);
  scripted::type("e\r");
  console::move_cursor(10, 78);
  EXPECT_EQ(console::read_line(), "e");
  EXPECT_EQ(row(10), std::string(77, ' ') + "e");
  EXPECT_EQ(row(11), "");
}

// The b fills column 80 of row 24 and owes a scroll, and Enter adds its own, as end_line does
// after printed text. The typed row ends up on row 22.
TEST_F(Console, EnterAfterFillingRow24ScrollsTwice) {
  label_rows();
  scripted::type("ab\r");
  console::move_cursor(24, 79);
  EXPECT_EQ(console::read_line(), "ab");
  EXPECT_EQ(row(1), "row 3");
  EXPECT_EQ(row(22), "row 24" + std::string(72, ' ') + "ab");
  expect_cursor(24, 1);
}

// read_line takes nothing past its own Enter, so the c and the second Enter are left for read_key,
// which hands Enter over as an ordinary character.
TEST_F(Console, KeysTypedAheadAreTakenInOrder) {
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

class ReadKey : public Console, public ::testing::WithParamInterface<key_case> {};

// The left arrow comes back as code 0, the same as key 0, so a caller cannot tell the two apart.
// Unlike read_line, the wait shows no cursor and writes nothing to the screen.
TEST_P(ReadKey, GivesTheKeysCodeAsOneCharacterWithoutEcho) {
  scripted::press(GetParam().key);
  console::move_cursor(4, 4);
  const std::string key = console::read_key();
  ASSERT_EQ(key.size(), 1U);
  // Without the cast, code 255 would compare as -1 where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(key[0]), GetParam().code);
  EXPECT_FALSE(scripted::last_drawn.cursor_visible);
  expect_cursor(4, 4);
  EXPECT_EQ(screen_text::dump(screen()), std::string(25, '\n'));
}

INSTANTIATE_TEST_SUITE_P(Console, ReadKey,
                         ::testing::Values(key_case{13, 13}, key_case{27, 27}, key_case{8, 8},
                                           key_case{terminal::key_left, 0}, key_case{0, 0}, key_case{'y', 'y'},
                                           key_case{255, 255}));

// ---- showing ----

TEST_F(Console, ShowDrawsTheScreenAsItIs) {
  console::set_colour(12, 1, 4);
  console::print_text("hello");
  console::show();
  EXPECT_EQ(screen_text::trimmed_row(scripted::last_drawn, 1), "hello");
  EXPECT_EQ(scripted::last_drawn.at(1, 1).foreground, 12);
  EXPECT_EQ(scripted::last_drawn.border, 4);
}

// A draw for every line would make at least 4000, ten times the limit, so the test fails if
// writing draws each time.
TEST_F(Console, OutputIsNotDrawnOnEveryWrite) {
  constexpr int lines = 4000;
  for (int i = 0; i < lines; ++i) {
    console::print_text(counted(72));
    console::end_line();
  }
  // At most one draw per 40 ms: 400 draws would take 16 seconds of writing.
  EXPECT_LT(scripted::draws, lines / 10);
}

}  // namespace
