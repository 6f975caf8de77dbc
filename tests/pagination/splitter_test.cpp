/*
 * Runs the splitter on small source files in a work directory and compares the page files, the
 * counters in program_values and the scripted screen with what the layout rules demand. A test
 * sets its limits and scripted keys first, then calls split, which writes the source, opens it and
 * runs split_source; results are read from disk and from the shared state afterwards. The
 * parameterized layout test checks pages against a model written here, and the remaining tests
 * spell out their bytes, covering notes, long-line notices, echo and 16-bit overflow.
 */
#include "pagination/splitter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

std::string on_note(int next) { return "     (con't on page " + std::to_string(next) + ")"; }
std::string from_note(int previous) { return "     (con't from page " + std::to_string(previous) + ")"; }

std::string page_name(int n) { return "PAGE" + std::to_string(n) + ".TXT"; }

// Each line gets its own CR LF, the last one too, so an empty list gives no bytes at all. It
// serves both to build sources and to state what a page file must hold.
std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Splits with the dialogue's defaults unless a test sets its own.
class splitter_test : public program_test {
 protected:
  // The base set-up runs first, so that these values stand whatever it does to the shared program
  // state.
  void SetUp() override {
    program_test::SetUp();
    program_values::program.lines_per_page = 75;
    program_values::program.max_line_chars = 72;
  }

  // The line count and the view switch are overwritten from the arguments on each call, so setting
  // them in a test beforehand has no effect. The limit max_line_chars is left alone and must be
  // set before the call.
  static void split(const std::string& source_bytes, int lines_per_page, int view_output = 0) {
    write_bytes("source.txt", source_bytes);
    program_values::program.lines_per_page = static_cast<std::int16_t>(lines_per_page);
    program_values::program.view_output = static_cast<std::int16_t>(view_output);
    // The source has to be open before the split starts, since split_source is handed nothing but
    // default settings.
    textfile::open_for_reading(1, "source.txt", errors::position::open_source);
    splitter::split_source(splitter::settings{});
  }

  // Splits a source that must overflow a 16-bit counter at the given place, and closes the
  // files as the report would.
  static void split_until_overflow(const std::string& source_bytes, int lines_per_page, errors::position at) {
    EXPECT_TRUE(fails_with([&] { split(source_bytes, lines_per_page); }, error_numbers::overflow, at));
    textfile::close_all_quietly();
  }
};

// The pages as the rules lay them out: page 1 takes L source lines, each later page its note
// and L - 1 lines; with L of 1 or less every page takes one. A page that got all it could take
// is followed by another.
std::vector<std::vector<std::string>> expected_pages(const std::vector<std::string>& lines, int lines_per_page) {
  std::vector<std::vector<std::string>> pages;
  std::size_t next = 0;
  for (int page = 1;; ++page) {
    std::vector<std::string> content;
    // With 3 per page and 5 lines, page 1 takes 3, page 2 takes its note and 2, and page 3 has its
    // note and nothing left to take, which ends the loop.
    std::size_t takes = lines_per_page >= 2 ? static_cast<std::size_t>(lines_per_page) : 1;
    if (page > 1) {
      content.push_back(from_note(page - 1));
      // The opening note uses up one of the page's lines. With a limit of 1 or less it does not,
      // or a later page would take no source line and the loop would never end.
      if (lines_per_page >= 2) --takes;
    }
    std::size_t taken = 0;
    for (; taken < takes && next < lines.size(); ++taken) content.push_back(lines[next++]);
    // Judged by what the page took, not by whether lines remain: a source that ends exactly at a
    // full page still gets a closing note and one more page, holding only its opening note.
    const bool full = taken == takes;
    if (full) content.push_back(on_note(page + 1));
    pages.push_back(content);
    if (!full) return pages;
  }
}

// A second way to the page count, which guards expected_pages against its own mistakes. For n = 5
// and l = 3 it gives 2 + (5 - 3) / 2 = 3. The first return also keeps l = 1 away from the
// division, where l - 1 would be zero.
int pages_by_formula(int n, int l) {
  if (l <= 1) return n + 1;
  return n < l ? 1 : 2 + (n - l) / (l - 1);
}

struct layout_case {
  int lines_per_page;
  int source_lines;
};

void PrintTo(const layout_case& c, std::ostream* out) {
  *out << c.lines_per_page << " per page, " << c.source_lines << " lines";
}

class page_layout : public splitter_test, public testing::WithParamInterface<layout_case> {};

TEST_P(page_layout, pages_hold_their_lines_and_notes_byte_for_byte) {
  const auto [l, n] = GetParam();
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  split(crlf_lines(lines), l);

  const auto pages = expected_pages(lines, l);
  // An ASSERT, so that the files are compared only once the model and the formula agree on the
  // number of pages.
  ASSERT_EQ(static_cast<int>(pages.size()), pages_by_formula(n, l));
  EXPECT_EQ(program_values::program.page_number, static_cast<int>(pages.size()));
  EXPECT_EQ(program_values::program.lines_read, n);
  for (std::size_t p = 0; p < pages.size(); ++p)
    EXPECT_EQ(file_bytes(page_name(static_cast<int>(p) + 1)), crlf_lines(pages[p])) << "page " << p + 1;
  // The split must stop at the last page and not leave an extra file behind it.
  EXPECT_FALSE(std::filesystem::exists(page_name(static_cast<int>(pages.size()) + 1)));
}

std::vector<layout_case> layout_cases() {
  std::vector<layout_case> cases;
  for (int l : {75, 3, 2}) {
    // The counts lie around the points where a page fills: l fills page 1, and 2 * l - 1 fills
    // page 2 (for 75 lines, 75 + 74 = 149). The set drops repeats, such as l - 1 = 1 when l is 2,
    // which would give two tests the same name.
    for (int n : std::set<int>{0, 1, l - 1, l, l + 1, 2 * l - 2, 2 * l - 1, 2 * l, 3 * l + 1}) cases.push_back({l, n});
  }
  for (int l : {1, -5})
    for (int n : {0, 1, 3}) cases.push_back({l, n});
  return cases;
}

// GoogleTest takes only letters, digits and underscores in these names, so a negative limit is
// spelled out: -5 becomes "minus5_per_page_0_lines".
INSTANTIATE_TEST_SUITE_P(lines_per_page, page_layout, testing::ValuesIn(layout_cases()), [](const auto& param_info) {
  const int l = param_info.param.lines_per_page;
  return (l < 0 ? "minus" + std::to_string(-l) : std::to_string(l)) + "_per_page_" +
         std::to_string(param_info.param.source_lines) + "_lines";
});

TEST_F(splitter_test, five_lines_three_per_page) {
  // The source ends its lines with a bare CR, while the pages are written with CR LF.
  split("A\rB\rC\rD\rE\r", 3);
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "A\r\nB\r\nC\r\n     (con't on page 2)\r\n");
  EXPECT_EQ(file_bytes("PAGE2.TXT"), "     (con't from page 1)\r\nD\r\nE\r\n     (con't on page 3)\r\n");
  EXPECT_EQ(file_bytes("PAGE3.TXT"), "     (con't from page 2)\r\n");
  EXPECT_EQ(program_values::program.page_number, 3);
}

TEST_F(splitter_test, tenth_page_is_named_in_both_notes) {
  // Ten lines at one a page make eleven pages, so the number 10 appears in the closing note of
  // page 9 and the opening note of page 11.
  split(crlf_lines(std::vector<std::string>(10, "x")), 1);
  EXPECT_EQ(file_bytes("PAGE9.TXT"), "     (con't from page 8)\r\nx\r\n     (con't on page 10)\r\n");
  EXPECT_EQ(file_bytes("PAGE10.TXT"), "     (con't from page 9)\r\nx\r\n     (con't on page 11)\r\n");
  EXPECT_EQ(file_bytes("PAGE11.TXT"), "     (con't from page 10)\r\n");
}

TEST_F(splitter_test, empty_source_gives_one_empty_page) {
  split("", 75);
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "");
  EXPECT_EQ(program_values::program.lines_read, 0);
  EXPECT_EQ(program_values::program.page_number, 1);
}

TEST_F(splitter_test, empty_lines_become_three_blanks_and_count) {
  // The five lines are "a", an empty one, two blanks, an empty one and "b". Only the empty ones
  // turn into three blanks; the line of two blanks keeps its length.
  split("a\r\r  \r\rb\r", 3);
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "a\r\n   \r\n  \r\n     (con't on page 2)\r\n");
  EXPECT_EQ(file_bytes("PAGE2.TXT"), "     (con't from page 1)\r\n   \r\nb\r\n     (con't on page 3)\r\n");
  EXPECT_EQ(program_values::program.lines_read, 5);
  EXPECT_EQ(scripted::key_waits, 0);
}

TEST_F(splitter_test, stale_page_is_rewritten_and_higher_ones_left_alone) {
  // The old text is longer than the new, so any tail left over from it would show up in the
  // comparison.
  write_bytes("PAGE1.TXT", "an old first page that was longer\r\n");
  write_bytes("PAGE3.TXT", "keep me\r\n");
  split("new\r", 75);
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "new\r\n");
  EXPECT_EQ(file_bytes("PAGE3.TXT"), "keep me\r\n");
}

TEST_F(splitter_test, long_lines_are_told_by_number_and_excess_and_copied_unchanged) {
  program_values::program.max_line_chars = 25;
  const std::vector<std::string> lines = {std::string(25, 'a'), std::string(26, 'b'), "", std::string(30, 'c')};
  // One key for each of the two long lines; a wait with no key left throws script_exhausted.
  scripted::type("xy");
  split(crlf_lines(lines), 75);

  ASSERT_EQ(scripted::screens_at_waits.size(), 2U);
  EXPECT_EQ(trimmed_row(scripted::screens_at_waits[0], 21), told::long_line_row(2, 1));
  EXPECT_EQ(trimmed_row(scripted::screens_at_waits[1], 21), told::long_line_row(4, 5));
  EXPECT_EQ(scripted::screens_at_waits[1].at(21, 6).foreground, 12);
  EXPECT_EQ(file_bytes("PAGE1.TXT"), crlf_lines({lines[0], lines[1], "   ", lines[3]}));
}

TEST_F(splitter_test, viewing_echoes_lines_and_notes_in_the_order_written) {
  console::move_cursor(12, 1);
  split("one\rtwo\rthree\r", 2, 1);
  // At two lines a page, "three" alone fills page 2 after its opening note, hence the third page
  // with its note. The seven rows run from 12 to 18, which leaves the cursor on row 19.
  const std::vector<std::string> expected = {"one", "two", on_note(2), from_note(1), "three", on_note(3), from_note(2)};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(trimmed_row(console::now.shown, 12 + static_cast<int>(i)), expected[i]);
    EXPECT_EQ(console::now.shown.at(12 + static_cast<int>(i), 1).foreground, 7);
  }
  EXPECT_EQ(console::now.shown.cursor_row, 19);
}

TEST_F(splitter_test, without_viewing_the_screen_stays_as_it_was) {
  split("one\rtwo\rthree\r", 2, 0);
  EXPECT_EQ(screen_text::dump(console::now.shown), std::string(25, '\n'));
}

TEST_F(splitter_test, echo_goes_on_below_a_long_line_notice) {
  program_values::program.max_line_chars = 25;
  console::move_cursor(12, 1);
  scripted::type(" ");
  split(std::string(26, 'L') + "\rnext\r", 75, 1);
  EXPECT_EQ(trimmed_row(console::now.shown, 12), std::string(26, 'L'));
  // After the key is pressed the echo goes on at row 21, where the notice is shown, and not at row
  // 13 under the long line.
  EXPECT_EQ(trimmed_row(console::now.shown, 21), "next");
}

TEST_F(splitter_test, long_line_notice_comes_before_the_page_break_it_fills) {
  const std::string source = "a\r" + std::string(26, 'L') + "\r";
  program_values::program.max_line_chars = 25;
  // No key is scripted, so the split stops where the notice waits, with the files as they stand.
  EXPECT_THROW(split(source, 2, 1), scripted::script_exhausted);
  // The long line is the second of two and so fills page 1. At the wait it is already in the file,
  // but neither the screen nor the file has the closing note yet.
  const auto& notice = scripted::screens_at_waits.at(0);
  EXPECT_EQ(trimmed_row(notice, 21), told::long_line_row(2, 1));
  EXPECT_EQ(screen_text::dump(notice).find("con't"), std::string::npos) << screen_text::dump(notice);
  EXPECT_EQ(file_bytes("PAGE1.TXT"), crlf_lines({"a", std::string(26, 'L')}));
}

TEST_F(splitter_test, page_break_follows_the_long_line_notice_once_a_key_is_pressed) {
  const std::string source = "a\r" + std::string(26, 'L') + "\r";
  program_values::program.max_line_chars = 25;
  scripted::type(" ");
  split(source, 2, 1);
  EXPECT_EQ(trimmed_row(console::now.shown, 21), on_note(2));
  EXPECT_EQ(trimmed_row(console::now.shown, 22), from_note(1));
}

TEST_F(splitter_test, line_32768_overflows_before_it_is_written) {
  std::string source;
  for (int i = 1; i <= 32768; ++i) source += std::to_string(i) + "\r\n";
  // The source holds one line more than a signed 16-bit counter can count, so the failure must
  // come from counting the line and not from a page number.
  split_until_overflow(source, 75, errors::position::count_source_line);
  // 75 lines on page 1, 74 on each later one: line 32767 is the 58th of page 443.
  const std::string last = file_bytes("PAGE443.TXT");
  EXPECT_TRUE(last.starts_with(from_note(442) + "\r\n32710\r\n"));
  EXPECT_TRUE(last.ends_with("\r\n32767\r\n")) << last.substr(last.size() - 30);
  EXPECT_TRUE(file_bytes("PAGE442.TXT").ends_with("32709\r\n" + on_note(443) + "\r\n"));
  EXPECT_FALSE(std::filesystem::exists("PAGE444.TXT"));
}

TEST_F(splitter_test, page_32768_overflows_in_its_note) {
  std::string source;
  for (int i = 1; i <= 32767; ++i) source += "x\r";
  split_until_overflow(source, 1, errors::position::next_page_in_note);
  EXPECT_EQ(file_bytes("PAGE32767.TXT"), from_note(32766) + "\r\nx\r\n");
  EXPECT_EQ(program_values::program.page_number, 32767);
}

TEST(number_text, is_the_bare_digits) {
  EXPECT_EQ(splitter::number_text(1), "1");
  EXPECT_EQ(splitter::number_text(10), "10");
  EXPECT_EQ(splitter::number_text(32767), "32767");
}

}  // namespace
