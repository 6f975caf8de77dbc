/*
 * Checks the routines that blank parts of the screen, pause for a key and show notices. The screen
 * is first filled with x, so that blanked cells and untouched ones can be told apart. The notices
 * end in the pause, which blanks rows 21 to 23 afterwards; their text is therefore read from the
 * screen recorded at the wait.
 */
#include "dialogue/screen_areas.hpp"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/program_values.hpp"
#include "runtime/console/console.hpp"
#include "support/program_test.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"
#include "support/told.hpp"

namespace {

using screen_text::row;
using screen_text::trimmed_row;

class screen_areas_test : public program_test {
 protected:
  // Fills rows 1-24 with 'x' so that what a routine blanks shows.
  static void fill_screen() {
    for (int r = 1; r <= 24; ++r) {
      console::move_cursor(r, 1);
      console::print_text(std::string(80, 'x'));
    }
  }

  static std::string xs(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }
  static std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
};

TEST_F(screen_areas_test, clear_to_line_end_blanks_from_the_column_through_79) {
  fill_screen();
  // Nine x stay before column 10, columns 10 to 79 give 70 blanks, and column 80 keeps its x. The
  // cursor ends where the blanking began.
  screen_areas::clear_to_line_end(5, 10);
  EXPECT_EQ(row(console::now.shown, 5), xs(9) + blanks(70) + "x");
  EXPECT_EQ(row(console::now.shown, 6), xs(80));
  EXPECT_EQ(console::now.shown.cursor_row, 5);
  EXPECT_EQ(console::now.shown.cursor_column, 10);
}

TEST_F(screen_areas_test, clear_area_blanks_the_rows_down_to_23_but_never_column_80) {
  fill_screen();
  // The column does not limit the blanking, which covers columns 1 to 79 of each row; it just says
  // where the cursor is left.
  screen_areas::clear_area(9, 10);
  EXPECT_EQ(row(console::now.shown, 8), xs(80));
  for (int r = 9; r <= 23; ++r) EXPECT_EQ(row(console::now.shown, r), blanks(79) + "x") << "row " << r;
  EXPECT_EQ(row(console::now.shown, 24), xs(80));
  EXPECT_EQ(console::now.shown.cursor_row, 9);
  EXPECT_EQ(console::now.shown.cursor_column, 10);
}

TEST_F(screen_areas_test, clear_area_below_the_band_blanks_nothing) {
  fill_screen();
  // Row 24 lies past the last row to blank, yet the cursor is still moved.
  screen_areas::clear_area(24, 3);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(row(console::now.shown, r), xs(80));
  EXPECT_EQ(console::now.shown.cursor_row, 24);
  EXPECT_EQ(console::now.shown.cursor_column, 3);
}

TEST_F(screen_areas_test, pause_goes_on_at_any_key_and_leaves_the_band_blank_in_light_grey) {
  for (int key : {13, int{'a'}, 27, 0, terminal::key_left}) {
    // Starts each key with no recorded waits, so that the single screen counted below belongs to
    // this key.
    fresh_program();
    fill_screen();
    console::set_colour(13);
    scripted::press(key);
    screen_areas::pause_for_key();

    ASSERT_EQ(scripted::screens_at_waits.size(), 1U);
    const auto& waiting = scripted::screens_at_waits.front();
    // The 27 characters of the text and one blank cover columns 40 to 67; the 13 x up to column 80
    // show that the row is not cleared before the wait.
    EXPECT_EQ(row(waiting, 23, 40, 80), "Press  <ENTER>  to continue x" + xs(12)) << key;
    EXPECT_EQ(waiting.at(23, 40).foreground, 7);
    EXPECT_FALSE(waiting.cursor_visible);
    // Even 0 and the left arrow are stored as a response of one character.
    EXPECT_EQ(program_values::program.response.size(), 1U);

    for (int r = 21; r <= 23; ++r) EXPECT_EQ(row(console::now.shown, r), blanks(79) + "x");
    EXPECT_EQ(console::now.shown.cursor_row, 21);
    EXPECT_EQ(console::now.shown.cursor_column, 1);
    EXPECT_EQ(console::now.foreground, 7);
  }
}

TEST_F(screen_areas_test, invalid_response_notice_leaves_row_21_until_the_pause) {
  fill_screen();
  scripted::press('a');
  screen_areas::notice_invalid_response();

  const auto& waiting = scripted::screens_at_waits.at(0);
  EXPECT_EQ(row(waiting, 21), xs(80));
  const std::string notice = "     Not a valid response.";
  // The notice is 26 characters long, so 53 blanks follow it up to column 79.
  EXPECT_EQ(row(waiting, 22), notice + blanks(79 - static_cast<int>(notice.size())) + "x");
  EXPECT_EQ(waiting.at(22, 6).foreground, 12);
  EXPECT_EQ(row(console::now.shown, 21), blanks(79) + "x");
  EXPECT_EQ(row(console::now.shown, 22), blanks(79) + "x");
  EXPECT_EQ(console::now.foreground, 7);
}

TEST_F(screen_areas_test, long_line_notice_names_the_line_and_its_excess) {
  struct notice_case {
    int line_no;
    int excess;
    std::string row;
  };
  // The last case is the extreme one: a line of 32750 characters, the longest that is read,
  // against the smallest accepted maximum of 25 exceeds it by 32725.
  for (const auto& [line_no, excess, text] :
       {notice_case{57, 3, told::long_line_row(57, 3)}, notice_case{1, 2, told::long_line_row(1, 2)},
        notice_case{32767, 32725, told::long_line_row(32767, 32725)}}) {
    fresh_program();
    scripted::press(13);
    screen_areas::notice_long_line(line_no, excess);
    const auto& waiting = scripted::screens_at_waits.at(0);
    EXPECT_EQ(trimmed_row(waiting, 21), text);
    EXPECT_EQ(waiting.at(21, 6).foreground, 12);
    EXPECT_EQ(trimmed_row(console::now.shown, 21), "");
  }
}

}  // namespace
