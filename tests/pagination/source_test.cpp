/*
 * Checks how the source file is opened as file 1 and how a failed run ends. The name goes in
 * through program_values, keys are scripted beforehand, and results are read from the console, the
 * recorded screens and the file table. A name that is not found leads to a notice, one key wait
 * and a false return, while other opening errors leave open_source as failures. The stopping
 * report is tested for its place, its colours and the closing of files.
 */
#include "pagination/source.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogue/program_values.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/textfile.hpp"
#include "support/failure_check.hpp"
#include "support/program_test.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"
#include "support/told.hpp"
#include "support/work_dir.hpp"

namespace {

using screen_text::trimmed_row;

class source_test : public program_test {};

TEST_F(source_test, existing_source_opens_as_file_1) {
  write_bytes("NOTES.TXT", "x\r\n");
  program_values::program.source_name = "notes.txt";
  EXPECT_TRUE(source::open_source());
  EXPECT_EQ(textfile::at_end_of_file(1, errors::position::end_of_source_test), 0);
  EXPECT_EQ(scripted::key_waits, 0);
}

TEST_F(source_test, missing_source_is_told_as_typed_and_leaves_file_1_free) {
  program_values::program.source_name = "Missing.txt";
  scripted::type("q");
  EXPECT_FALSE(source::open_source());
  ASSERT_EQ(scripted::screens_at_waits.size(), 1U);
  const auto& notice = scripted::screens_at_waits[0];
  EXPECT_EQ(trimmed_row(notice, 21), "         " + told::not_found("Missing.txt"));
  EXPECT_EQ(notice.at(21, 10).foreground, 14);
  EXPECT_EQ(trimmed_row(console::now.shown, 21), "");
  EXPECT_EQ(program_values::program.response, "q");

  // An empty file is enough to open, and it is found although its name differs in case. Had the
  // failed attempt kept file 1 in use, this second opening could not succeed.
  write_bytes("MISSING.TXT", "");
  EXPECT_TRUE(source::open_source());
}

// A key without a character (an arrow) or a character the screen lacks stands in the name as
// code 0, which no name on disk holds.
TEST_F(source_test, name_holding_code_0_is_not_found) {
  write_bytes("NOTES.TXT", "x\r\n");
  // The length is given because a plain literal would end at code 0 and leave just "notes".
  program_values::program.source_name = std::string("notes\0.txt", 10);
  scripted::type("q");
  EXPECT_FALSE(source::open_source());
  ASSERT_EQ(scripted::screens_at_waits.size(), 1U);
  // Shown as typed: code 0 is a blank cell.
  EXPECT_EQ(trimmed_row(scripted::screens_at_waits[0], 21),
            "         " + told::not_found(std::string("notes\0.txt", 10)));
}

TEST_F(source_test, other_failures_of_the_opening_are_not_recovered) {
  std::filesystem::create_directory("FOLDER");
  struct opening_case {
    const char* name;
    int error_number;
  };
  for (const auto [name, error_number] : {opening_case{"folder", error_numbers::access_refused},
                                          opening_case{"nodir/notes.txt", error_numbers::no_such_directory}}) {
    program_values::program.source_name = name;
    // The error must carry both its number and the position of the opening, and the wait count
    // below proves that no notice was shown for it.
    EXPECT_TRUE(fails_with([] { source::open_source(); }, error_number, errors::position::open_source)) << name;
  }
  EXPECT_EQ(scripted::key_waits, 0);
}

TEST_F(source_test, report_stands_on_the_next_row_in_light_grey_on_black) {
  struct report_case {
    int row, column;
    int report_row;
  };
  // The report moves down one row even from column 1. From row 24 there is no row below within the
  // scrolling area, so the text moves up and the report stays on 24.
  for (const auto [row, column, report_row] : {report_case{10, 1, 11}, report_case{5, 40, 6}, report_case{24, 7, 24}}) {
    fresh_program();
    console::set_colour(12, 1);
    console::clear_screen();
    console::move_cursor(24, 1);
    console::print_text("last row");
    console::move_cursor(row, column);
    EXPECT_EQ(source::stop_with_report({76, 10}), 1);
    EXPECT_EQ(trimmed_row(console::now.shown, report_row), "Error 76 at pgm-ctr: 10") << row;
    EXPECT_EQ(console::now.shown.at(report_row, 1).foreground, 7);
    EXPECT_EQ(console::now.shown.at(report_row, 1).background, 0);
    // Past the report's text the old blue background remains, except on row 24, where the row that
    // scrolled in is black.
    EXPECT_EQ(console::now.shown.at(report_row, 40).background, report_row == 24 ? 0 : 1);
    EXPECT_EQ(console::now.shown.cursor_row, report_row);
    // The report has 23 characters, so the cursor rests on column 24 of the same row.
    EXPECT_EQ(console::now.shown.cursor_column, 24);
  }
  EXPECT_EQ(trimmed_row(console::now.shown, 23), "last row");
}

TEST_F(source_test, report_closes_every_file) {
  write_bytes("A.TXT", "x\r\n");
  textfile::open_for_reading(1, "a.txt", errors::position::open_source);
  textfile::open_for_writing(2, "b.txt", errors::position::open_page_file);
  source::stop_with_report({61, 24});
  for (int file : {1, 2}) {
    // Asking for the end of a closed file fails with not_open, which shows the state of both the
    // reading and the writing file.
    EXPECT_TRUE(fails_with([&] { textfile::at_end_of_file(file, errors::position::end_of_source_test); },
                           error_numbers::not_open, errors::position::end_of_source_test))
        << "file " << file << " still open";
  }
}

}  // namespace
