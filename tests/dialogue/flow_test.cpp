/*
 * Runs the whole dialogue through flow::run on scripted keys and checks the screens shown, the
 * values kept and the page files left behind. The screen is recorded at each wait for a key, so a
 * test picks its moment by counting keys, while the state after the program has ended is read from
 * console::now. Rows and columns count from 1 throughout. The parameterized suites cover the
 * answers to the questions, and the tests after them turn to the reports, the summary, the page
 * files and the directory lock.
 */
#include "dialogue/flow.hpp"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/program_values.hpp"
#include "pagination/page_names.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/console/console.hpp"
#include "support/case_names.hpp"
#include "support/directory_lock.hpp"
#include "support/program_test.hpp"
#include "support/readable_names.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"
#include "support/told.hpp"
#include "support/work_dir.hpp"

namespace {

using screen_text::dump;
using screen_text::trimmed_row;

constexpr int enter = 13;

// Column 10 puts nine spaces before the text and column 1 none. A column below 1 would turn into a
// huge unsigned count, so callers must pass at least 1.
std::string at_column(int column, const std::string& text) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

// Expected screens are written as their rows; unlisted rows are empty.
std::string screen_of(const std::vector<std::pair<int, std::string>>& rows) {
  std::vector<std::string> all(terminal::rows);
  // The index is not checked, so a row must lie between 1 and terminal::rows; a row listed twice
  // keeps its later text.
  for (const auto& [r, text] : rows) all[static_cast<std::size_t>(r - 1)] = text;
  std::string text;
  for (const auto& line : all) text += line + '\n';
  return text;
}

const std::string pause_row = at_column(40, "Press  <ENTER>  to continue");

class flow_test : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    write_bytes("notes.txt", "one\r\ntwo\r\nthree\r\n");
  }

  // Runs the program on the scripted keys, its pages named by `pages`. Gives its exit status,
  // or nothing when it was still waiting for a key as the script ran out.
  static std::optional<int> run_with(const std::string& keys, const page_names::naming& pages = {}) {
    scripted::type(keys);
    try {
      return flow::run(pages);
    } catch (const scripted::script_exhausted&) {
      // An empty optional is unequal to every exit status, so a program still waiting cannot pass
      // for one that ended with 0.
      return std::nullopt;
    }
  }

  // Screen n is the one shown while key n + 1 was awaited: wait(0) is the title, and for the keys
  // " ab" wait(3) is the screen after b, where the script ran out. A wait that did not occur makes
  // at() throw.
  static const terminal::screen& wait(std::size_t n) { return scripted::screens_at_waits.at(n); }
};

TEST_F(flow_test, title_screen_shows_the_help_text_until_a_key) {
  EXPECT_EQ(run_with(""), std::nullopt);
  const auto& title = wait(0);
  EXPECT_EQ(dump(title), screen_of({{3, at_column(30, "SHEAFWORK")},
                                    {5, "       This program splits an ASCII file into pages, appending a"},
                                    {6, "    (con't on page .) and prefacing a (con't from page .) to each"},
                                    {7, "    page."},
                                    {9, "       It also replaces blank lines with three spaces, and notes"},
                                    {10, "    whether a line is longer than the number of characters you specify."},
                                    {11, "    However, it does not edit those lines.  You have to do it yourself."},
                                    {13, "       The pages are output as page[n].txt"},
                                    {23, pause_row}}));
  // Colours are read at the first letter of a text: seven spaces open the paragraph on row 5, so
  // its T is in column 8.
  EXPECT_EQ(title.at(3, 30).foreground, 14);
  EXPECT_EQ(title.at(5, 8).foreground, 10);
  EXPECT_EQ(title.at(13, 8).foreground, 10);
  EXPECT_EQ(title.at(23, 40).foreground, 7);
  EXPECT_EQ(title.at(3, 30).background, 0);
  EXPECT_EQ(title.border, 3);
  EXPECT_FALSE(title.cursor_visible);
}

TEST_F(flow_test, file_name_prompt_echoes_the_name_in_light_magenta) {
  EXPECT_EQ(run_with(" ab"), std::nullopt);
  const auto& prompt = wait(3);
  EXPECT_EQ(dump(prompt), screen_of({{5, at_column(10, "Name of file to be paginated ab")}}));
  EXPECT_EQ(prompt.at(5, 10).foreground, 13);
  // The question and the space after it take 29 columns from column 10, so a stands in column 39,
  // b in 40 and the cursor in 41.
  EXPECT_EQ(prompt.at(5, 40).foreground, 13);
  EXPECT_TRUE(prompt.cursor_visible);
  EXPECT_EQ(prompt.cursor_row, 5);
  EXPECT_EQ(prompt.cursor_column, 41);
}

TEST_F(flow_test, empty_name_ends_at_once_on_a_blank_light_grey_screen) {
  EXPECT_EQ(run_with(" \r"), 0);
  EXPECT_EQ(dump(console::now.shown), screen_of({}));
  EXPECT_EQ(console::now.shown.cursor_row, 1);
  EXPECT_EQ(console::now.shown.cursor_column, 1);
  EXPECT_EQ(console::now.foreground, 7);
  EXPECT_EQ(console::now.background, 0);
  EXPECT_EQ(console::now.shown.border, 0);
  EXPECT_EQ(console::now.shown.at(12, 40).foreground, 7);
  EXPECT_FALSE(std::filesystem::exists("PAGE1.TXT"));
}

TEST_F(flow_test, missing_file_is_told_and_asked_for_again_as_often_as_needed) {
  EXPECT_EQ(run_with(" nope.txt\r gone\r \r"), 0);
  // The title takes one key, nope.txt eight and Enter the tenth, so the notice is up at wait(10).
  // A space dismisses it; the four letters of gone and Enter then bring the second notice at
  // wait(16).
  const auto& first_notice = wait(10);
  EXPECT_EQ(trimmed_row(first_notice, 5), at_column(10, "Name of file to be paginated nope.txt"));
  EXPECT_EQ(trimmed_row(first_notice, 21), at_column(10, told::not_found("nope.txt")));
  EXPECT_EQ(trimmed_row(first_notice, 23), pause_row);
  EXPECT_EQ(first_notice.at(21, 10).foreground, 14);

  const auto& asked_again = wait(11);
  EXPECT_EQ(dump(asked_again), screen_of({{5, at_column(10, "Name of file to be paginated")}}));
  EXPECT_EQ(asked_again.at(5, 10).foreground, 13);
  EXPECT_EQ(trimmed_row(wait(16), 21), at_column(10, told::not_found("gone")));
  EXPECT_EQ(program_values::program.source_name, "");
}

// 100 box-drawing characters are 300 bytes in UTF-8, more than a file system takes for one part
// of a name: no file can have it, so it is not found and asked for again.
TEST_F(flow_test, name_too_long_for_the_file_system_is_not_found) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale here";
  const std::optional<int> status = run_with(" " + std::string(100, '\xC4') + "\r \r");
  // Set back before anything is checked, so that a failing assertion cannot leave the other locale
  // to later tests.
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(status, 0);
  // The first wait is the title screen's.
  ASSERT_FALSE(scripted::screens_at_waits.empty());
  // The title has the pause text on row 23 as well, so a search from the first wait would stop
  // there and not at a notice.
  const auto notice = std::find_if(scripted::screens_at_waits.begin() + 1, scripted::screens_at_waits.end(),
                                   [](const terminal::screen& s) { return trimmed_row(s, 23) == pause_row; });
  ASSERT_NE(notice, scripted::screens_at_waits.end()) << "no notice waited on";
  // The long name carries the notice over from row 21 to row 22, so the end of that row is
  // compared with the wording alone.
  EXPECT_TRUE(trimmed_row(*notice, 22).ends_with(told::not_found(""))) << dump(*notice);
}

TEST_F(flow_test, source_in_a_missing_directory_stops_with_the_report) {
  EXPECT_EQ(run_with(" nodir/notes.txt\r"), exit_status::failed);
  // Unlike a missing file, a missing directory is not asked about again: the run ends with the
  // report two rows under the question.
  EXPECT_EQ(trimmed_row(console::now.shown, 7), "Error 76 at pgm-ctr: 10");
  EXPECT_EQ(trimmed_row(console::now.shown, 21), "");
  EXPECT_TRUE(scripted::keys.empty());
}

struct view_case {
  int key;
  int view_output;
};

void PrintTo(const view_case& c, std::ostream* out) { *out << "key " << case_names::key(c.key); }

class view_question : public flow_test, public testing::WithParamInterface<view_case> {};

TEST_P(view_question, key_sets_viewing_without_being_shown) {
  scripted::type(" notes.txt\r");
  scripted::press(GetParam().key);
  // The name and the key are queued already; this adds no keys and plays what is there.
  EXPECT_EQ(run_with(""), std::nullopt);
  EXPECT_EQ(program_values::program.view_output, GetParam().view_output);
  // The view key has been taken, so the last wait belongs to the next question, and row 7 must
  // still end at the bracket.
  const auto& next = scripted::screens_at_waits.back();
  EXPECT_EQ(trimmed_row(next, 7), at_column(10, "Do you want to view the output ? [n/Y]"));
  EXPECT_EQ(next.at(7, 10).foreground, 13);
}

// Enter counts as yes, the capital in [n/Y]. Keys that are neither yes nor no, such as x, are
// taken as no rather than refused.
INSTANTIATE_TEST_SUITE_P(keys, view_question,
                         testing::Values(view_case{'Y', 1}, view_case{'y', 1}, view_case{enter, 1}, view_case{'n', 0},
                                         view_case{'N', 0}, view_case{'x', 0}, view_case{27, 0}, view_case{0, 0}),
                         readable_names{});

struct answers_case {
  std::string keys;  // after the view key: the answers to both questions, pauses included
  int lines_per_page;
  int max_line_chars;
  int notices;
};

void PrintTo(const answers_case& c, std::ostream* out) { *out << case_names::spelled(c.keys); }

class numeric_questions : public flow_test, public testing::WithParamInterface<answers_case> {};

TEST_P(numeric_questions, accept_their_answers_and_refuse_the_invalid_ones) {
  EXPECT_EQ(run_with(" notes.txt\rn" + GetParam().keys + " "), 0);
  EXPECT_EQ(program_values::program.lines_per_page, GetParam().lines_per_page);
  EXPECT_EQ(program_values::program.max_line_chars, GetParam().max_line_chars);
  int notices = 0;
  // One key dismisses a notice, so each notice is on the screen at a single wait and counting
  // waits counts refusals.
  for (const auto& shown : scripted::screens_at_waits)
    if (trimmed_row(shown, 22) == "     Not a valid response.") ++notices;
  EXPECT_EQ(notices, GetParam().notices);
}

INSTANTIATE_TEST_SUITE_P(answers, numeric_questions,
                         testing::Values(answers_case{"\r\r", 75, 72, 0}, answers_case{"-4\r\r", -4, 72, 0},
                                         answers_case{"0.6\r25\r", 1, 25, 0}, answers_case{"&H4B\r24.6\r", 75, 25, 0},
                                         answers_case{"abc\r 30\r\r", 30, 72, 1}, answers_case{"0.4\r \r\r", 75, 72, 1},
                                         answers_case{"0\r 0\r 7\r24\r 24.5\r 100\r", 7, 100, 4},
                                         answers_case{"\r-5\r 25.4\r", 75, 25, 1}),
                         readable_names{});

TEST_F(flow_test, question_after_a_notice_is_shown_in_light_grey) {
  EXPECT_EQ(run_with(" notes.txt\rnabc\r "), std::nullopt);
  const auto& waits = scripted::screens_at_waits;
  // The script ends in c, Enter and a space, so the last three waits are the one for Enter with
  // abc typed, the one under the notice, and the one after its dismissal.
  const auto& first = waits.at(waits.size() - 3);
  const auto& notice = waits.at(waits.size() - 2);
  const auto& again = waits.back();
  EXPECT_EQ(trimmed_row(first, 9), at_column(10, "Number of lines per page [75] abc"));
  EXPECT_EQ(first.at(9, 10).foreground, 13);
  EXPECT_EQ(trimmed_row(notice, 9), at_column(10, "Number of lines per page [75] abc"));
  EXPECT_EQ(trimmed_row(notice, 21), "");
  EXPECT_EQ(notice.at(22, 6).foreground, 12);
  EXPECT_EQ(trimmed_row(again, 9), at_column(10, "Number of lines per page [75]"));
  EXPECT_EQ(again.at(9, 10).foreground, 7);
  EXPECT_EQ(trimmed_row(again, 22), "");
}

TEST_F(flow_test, answer_outside_sixteen_bits_stops_with_the_report_under_it) {
  // 40000 is a number, but above 32767, the largest signed 16-bit value, so it ends the run
  // instead of bringing the notice that abc does.
  EXPECT_EQ(run_with(" notes.txt\rn40000\r"), 1);
  EXPECT_EQ(trimmed_row(console::now.shown, 9), at_column(10, "Number of lines per page [75] 40000"));
  EXPECT_EQ(trimmed_row(console::now.shown, 10), "");
  EXPECT_EQ(trimmed_row(console::now.shown, 11), "Error 6 at pgm-ctr: 1");
  EXPECT_EQ(console::now.shown.at(11, 1).foreground, 7);
  EXPECT_FALSE(std::filesystem::exists("PAGE1.TXT"));
}

TEST_F(flow_test, maximum_outside_sixteen_bits_reports_its_own_place) {
  EXPECT_EQ(run_with(" notes.txt\rn\r1e9\r"), 1);
  EXPECT_EQ(trimmed_row(console::now.shown, 13), "Error 6 at pgm-ctr: 2");
}

TEST_F(flow_test, summary_counts_source_lines_and_pages) {
  // Three lines fill page 1 just as the source runs out, yet page 2 is still begun: it counts in
  // the summary and holds nothing but its continued-from note.
  EXPECT_EQ(run_with(" notes.txt\rn3\r\r"), std::nullopt);
  EXPECT_EQ(dump(scripted::screens_at_waits.back()),
            screen_of({{5, at_column(10, "Name of file to be paginated notes.txt")},
                       {7, at_column(10, "Do you want to view the output ? [n/Y]")},
                       {9, at_column(10, "Number of lines per page [75] 3")},
                       {11, at_column(10, "Maximum number of characters per line [72]")},
                       {13, told::lines_read_row(3)},
                       {14, told::pages_written_row(2)},
                       {23, pause_row}}));
  EXPECT_EQ(scripted::screens_at_waits.back().at(13, 4).foreground, 14);
  EXPECT_EQ(file_bytes("PAGE2.TXT"), "     (con't from page 1)\r\n");
}

TEST_F(flow_test, viewing_echoes_what_is_written_before_the_summary) {
  EXPECT_EQ(run_with(" notes.txt\ry2\r\r "), 0);
  // With two lines per page, the continued-from note uses up one line of page 2, so the line
  // "three" fills it and page 3 gets just a note: three pages from three lines.
  const auto& summary = scripted::screens_at_waits.back();
  EXPECT_EQ(trimmed_row(summary, 12), "one");
  EXPECT_EQ(trimmed_row(summary, 13), "two");
  EXPECT_EQ(trimmed_row(summary, 14), "     (con't on page 2)");
  EXPECT_EQ(trimmed_row(summary, 15), "     (con't from page 1)");
  EXPECT_EQ(trimmed_row(summary, 16), "three");
  EXPECT_EQ(trimmed_row(summary, 17), "     (con't on page 3)");
  EXPECT_EQ(trimmed_row(summary, 18), "     (con't from page 2)");
  EXPECT_EQ(trimmed_row(summary, 19), "");
  EXPECT_EQ(trimmed_row(summary, 20), told::lines_read_row(3));
  EXPECT_EQ(trimmed_row(summary, 21), told::pages_written_row(3));
  EXPECT_EQ(summary.at(12, 1).foreground, 7);
  EXPECT_EQ(summary.at(14, 6).foreground, 7);
}

// With a page name given, the dialogue shows the same screens and writes the same pages, under
// the names given, used as they stand.
TEST_F(flow_test, a_page_name_given_changes_the_names_of_the_pages_only) {
  // The 80 characters exceed the offered maximum of 72, and the script has one Enter more than the
  // viewing test, whose lines are short.
  write_bytes("notes.txt", "one\r\n" + std::string(80, 'x') + "\r\nthree\r\n");
  const std::string keys = " notes.txt\ry2\r\r\r ";
  ASSERT_EQ(run_with(keys), 0);
  const std::vector<terminal::screen> screens = scripted::screens_at_waits;
  const std::string pages[] = {file_bytes("PAGE1.TXT"), file_bytes("PAGE2.TXT"), file_bytes("PAGE3.TXT")};
  for (const char* page : {"PAGE1.TXT", "PAGE2.TXT", "PAGE3.TXT"}) std::filesystem::remove(page);
  // Differs from page01.txt in case alone. It must keep its bytes, which shows that a given name
  // is not matched to an existing file regardless of case.
  write_bytes("Page01.txt", "stale\r\n");

  fresh_program();
  std::string why;
  ASSERT_EQ(run_with(keys, *page_names::from_format("page%02d.txt", why)), 0);
  ASSERT_EQ(scripted::screens_at_waits.size(), screens.size());
  for (std::size_t k = 0; k < screens.size(); ++k)
    EXPECT_EQ(dump(scripted::screens_at_waits[k]), dump(screens[k])) << k;
  EXPECT_EQ(file_bytes("page01.txt"), pages[0]);
  EXPECT_EQ(file_bytes("page02.txt"), pages[1]);
  EXPECT_EQ(file_bytes("page03.txt"), pages[2]);
  EXPECT_EQ(file_bytes("Page01.txt"), "stale\r\n");
  EXPECT_FALSE(std::filesystem::exists("PAGE1.TXT"));
}

// The end-of-text mark ends the data in the dialogue as in a scripted run, and nothing after it
// is read: a source that is a pipe is not read on to its end, as a scripted run reads it to
// tell what was left.
TEST_F(flow_test, end_of_text_mark_ends_the_data_and_nothing_after_it_is_read) {
  write_bytes("notes.txt",
              "one\r\ntwo\x1A"
              "three\r\n");
  EXPECT_EQ(run_with(" notes.txt\rn\r\r "), 0);
  EXPECT_EQ(trimmed_row(scripted::screens_at_waits.back(), 13), told::lines_read_row(2));
  // The second line ends at the mark without a line end of its own, yet it is counted and written
  // with one.
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "one\r\ntwo\r\n");
  EXPECT_FALSE(textfile::end_mark_found);
}

TEST_F(flow_test, source_that_is_also_a_page_file_is_never_emptied) {
  write_bytes("PAGE2.TXT", "one\r\ntwo\r\nthree\r\n");
  // Typed in small letters, the name still finds PAGE2.TXT. Page 1 is finished before the split
  // comes to open page 2, where the run stops, so PAGE1.TXT stays behind complete with its note.
  EXPECT_EQ(run_with(" page2.txt\rn2\r\r"), 1);
  EXPECT_EQ(trimmed_row(console::now.shown, 13), "Error 70 at pgm-ctr: 20");
  EXPECT_EQ(file_bytes("PAGE2.TXT"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "one\r\ntwo\r\n     (con't on page 2)\r\n");
}

// A directory another run holds stops the dialogue with the report before any page is
// emptied, created or written.
TEST_F(flow_test, a_directory_another_run_holds_stops_the_dialogue_before_any_page) {
  write_bytes("PAGE1.TXT", "stale\r\n");
  // An flock lock belongs to one opening of the directory, not to the process, so this one, held
  // until the test returns, also stops flow::run in the same process.
  const directory_lock other(".", LOCK_EX);
  ASSERT_TRUE(other.taken());
  EXPECT_EQ(run_with(" notes.txt\rn\r\r"), exit_status::failed);
  EXPECT_EQ(trimmed_row(console::now.shown, 13), "Error 70 at pgm-ctr: 15");
  EXPECT_EQ(file_bytes("PAGE1.TXT"), "stale\r\n");
}

}  // namespace
