#include "runtime/common/utf8_text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/common/utf8_codec.hpp"
#include "runtime/console/console.hpp"
#include "runtime/console/terminal.hpp"
#include "support/case_names.hpp"
#include "support/readable_names.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace {

struct line_case {
  const char* name;
  std::string bytes;
  int columns;
  std::u32string echoed;  // what the cells show after the echo, right halves adding nothing
};

void PrintTo(const line_case& c, std::ostream* os) { *os << c.name; }

template <class Char>
std::basic_string<Char> times(int n, const Char* text) {
  std::basic_string<Char> all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

const line_case lines[] = {
    {"empty", "", 0, U""},
    {"ascii", "plain text, 1-2-3", 17, U"plain text, 1-2-3"},
    {"latin_accents", "Über café, naïve", 16, U"Über café, naïve"},
    {"accent_after_a_full_word_of_ascii", "abcdefghijklmnopé", 17, U"abcdefghijklmnopé"},
    {"greek", "αβγ Ωμέγα", 9, U"αβγ Ωμέγα"},
    {"cyrillic", "Привет, мир", 11, U"Привет, мир"},
    {"cjk", "日本語のテキスト", 16, U"日本語のテキスト"},
    {"cjk_between_ascii", "a日b", 4, U"a日b"},
    {"combining_accent", "e\xCC\x81t\xCC\x81", 2, U"e\u0301t\u0301"},
    {"emoji", "\xF0\x9F\x98\x80!", 3, U"\U0001F600!"},
    {"lone_continuation_byte",
     "a\x80"
     "b",
     3, U"a\u00C7b"},
    {"truncated_sequence", "\xE2\x82", 2, U"\u0393\u00E9"},
    {"truncated_sequence_before_ascii", "\xE2\x82x", 3, U"\u0393\u00E9x"},
    {"overlong_form", "\xC0\xAF", 2, U"\u2514\u00BB"},
    {"surrogate", "\xED\xA0\x80", 3, U"\u03C6\u00E1\u00C7"},
    {"past_the_last_character", "\xF4\x90\x80\x80", 4, U"\u2320\u00C9\u00C7\u00C7"},
    {"control_codes", "\t\x01\x1A", 3, U"\u25CB\u263A\u2192"},
    {"c1_control_code", "\xC2\x85", 1, U"\u0085"},
    {"seventy_x_and_seventy_e_acute", std::string(70, 'x') + times(70, "é"), 140,
     std::u32string(70, U'x') + times(70, U"é")},
};

class counted_line : public testing::TestWithParam<line_case> {
 protected:
  void SetUp() override {
    console::reset();
    scripted::reset();
  }
};

TEST_P(counted_line, has_the_columns_a_terminal_gives_it) {
  EXPECT_EQ(utf8_text::columns(GetParam().bytes), GetParam().columns);
}

// The echo starts at row 1, column 1 and may go on to row 2; the cursor ends as many columns on
// as the line was counted.
TEST_P(counted_line, echo_shows_each_character_as_itself) {
  const line_case& c = GetParam();
  console::print_utf8(c.bytes);
  std::u32string shown = screen_text::shown(console::now.shown, 1) + screen_text::shown(console::now.shown, 2);
  shown.erase(shown.find_last_not_of(U' ') + 1);
  EXPECT_TRUE(shown == c.echoed);
  EXPECT_EQ(console::now.shown.cursor_row, 1 + c.columns / terminal::columns);
  EXPECT_EQ(console::now.shown.cursor_column, 1 + c.columns % terminal::columns);
}

INSTANTIATE_TEST_SUITE_P(utf8_text, counted_line, testing::ValuesIn(lines), readable_names{});

// A character at a time, as the echo takes the line: the count is the sum of those.
int columns_one_by_one(const std::string& line) {
  int width = 0;
  for (std::size_t at = 0; at < line.size();) {
    const utf8_codec::character c = utf8_codec::decode(line, at);
    width += c.valid ? utf8_text::columns_of(c.code) : 1;
    at += c.bytes;
  }
  return width;
}

// Random lines made of pieces, each line held to the count a character at a time.
struct random_lines {
  const char* name;
  std::vector<std::string> pieces;
  std::size_t common;  // the first `common` pieces are taken `rare` times in `rare` + 1
  unsigned rare;
  bool ascii_runs;  // now and then up to 19 ASCII letters, which may start a line
  std::size_t longest;
  int lines;
};

void PrintTo(const random_lines& c, std::ostream* os) { *os << c.name; }

const random_lines random_line_kinds[] = {
    // Bytes that make and break sequences of every length: leads whose sequences are cut short,
    // continuation bytes on their own, overlong forms, surrogates, across the ends of stretches.
    {"broken_sequences",
     {"a",    " ",    "\x00", "\x1A", "\x80", "\x8F", "\x90", "\x9F", "\xA0", "\xBF", "\xC0",
      "\xC1", "\xC3", "\xCC", "\xDF", "\xE0", "\xE3", "\xE4", "\xED", "\xEF", "\xF0", "\xF4",
      "\xF5", "\xF8", "\xFF", "\x81", "\x82", "\xA9", "\xB8", "\x9A", "\x99"},
     31,
     1,
     true,
     300,
     20000},
    // The same in lines long enough for more than one group of 1024 bytes.
    {"broken_sequences_in_long_lines",
     {"a", "\x80", "\xA0", "\xC1", "\xC3", "\xCC", "\xE0", "\xE3", "\xED", "\xF0", "\xF4", "\xF8", "\x81", "\x99"},
     14,
     1,
     true,
     3000,
     2000},
    // Text of the common scripts, whose characters are counted without a look-up, with the
    // characters at the ends of their blocks and in them that are not common, and what breaks
    // a sequence.
    {"common_scripts_and_what_breaks_them",
     {"日",     "本",     "の",     "ア",     "、",         "é",        "ж",        "ω",      "나",
      "\u3099", "\u303F", "\u302A", "\u3040", "\u3029",     "\u3041",   "\u3096",   "\u309B", "\u02FF",
      "\u0300", "\u037F", "\u0380", "\u047F", "\u0483",     "\uAC00",   "\uAFFF",   "\uD7A3", "\u3FFF",
      "\u9FFF", "\uA000", "\uFEFF", "a",      "\U0001F600", "\xE3\x81", "\xEB\xB0", "\xC3",   "\x81",
      "\u3000", "\u3097", "\u309A", "\u30FF", "\u3100"},
     9,
     60,
     false,
     3000,
     2000},
};

class random_line : public testing::TestWithParam<random_lines> {};

void make_line(const random_lines& kind, std::mt19937& random, std::string& line) {
  line.clear();
  for (std::size_t length = random() % kind.longest; line.size() < length;) {
    if (kind.ascii_runs && random() % 8 == 0)
      line.append(random() % 20, 'a');
    else if (random() % (kind.rare + 1) != 0)
      line += kind.pieces[random() % kind.common];
    else
      line += kind.pieces[random() % kind.pieces.size()];
  }
}

TEST_P(random_line, has_the_columns_of_its_characters_one_by_one) {
  const random_lines& kind = GetParam();
  std::mt19937 random(23);
  std::string line;
  for (int n = 0; n < kind.lines; ++n) {
    make_line(kind, random, line);
    ASSERT_EQ(utf8_text::columns(line), columns_one_by_one(line)) << case_names::spelled(line);
  }
}

// A line too long to be held is counted a piece at a time, as the reader's blocks cut it:
// anywhere, a sequence included, into pieces of a byte or of none.
TEST_P(random_line, has_the_same_columns_counted_in_pieces) {
  const random_lines& kind = GetParam();
  std::mt19937 random(29);
  std::string line;
  for (int n = 0; n < kind.lines / 4; ++n) {
    make_line(kind, random, line);
    utf8_text::column_count count;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t piece = random() % 4 == 0 ? random() % 3 : random() % 40;
      utf8_text::add(count, std::string_view(line).substr(at, piece));
      at += piece;
    }
    ASSERT_EQ(utf8_text::columns_of(count), static_cast<std::uint64_t>(utf8_text::columns(line)))
        << case_names::spelled(line);
  }
}

INSTANTIATE_TEST_SUITE_P(utf8_text, random_line, testing::ValuesIn(random_line_kinds), readable_names{});

class utf8_echo : public counted_line {};

TEST_F(utf8_echo, characters_outside_the_code_page_fill_cells_of_their_own) {
  console::print_utf8("ж日é");
  const auto& s = console::now.shown;
  EXPECT_EQ(s.at(1, 1).character, U'ж');
  EXPECT_EQ(s.at(1, 1).shows, terminal::part::whole);
  EXPECT_EQ(s.at(1, 1).code, '?');
  EXPECT_EQ(s.at(1, 2).character, U'日');
  EXPECT_EQ(s.at(1, 2).shows, terminal::part::left_half);
  EXPECT_EQ(s.at(1, 3).character, U'日');
  EXPECT_EQ(s.at(1, 3).shows, terminal::part::right_half);
  // A character the code page has goes in by its code, as without UTF-8.
  EXPECT_EQ(s.at(1, 4).code, 0x82);
  EXPECT_EQ(s.at(1, 4).character, 0u);
}

// At column 80 a wide character goes to the next row, the last cell left blank; on row 24 the
// rows scroll first.
TEST_F(utf8_echo, wide_character_at_the_row_end_goes_to_the_next_row) {
  for (const int row : {1, 24}) {
    SCOPED_TRACE(row);
    console::reset();
    console::move_cursor(row, 1);
    console::print_text("*");
    console::move_cursor(row, 1);
    console::print_utf8(std::string(79, 'a') + "日");
    const int first = row == 24 ? 23 : row;
    EXPECT_EQ(screen_text::row(console::now.shown, first, 79, 80), "a ");
    EXPECT_TRUE(screen_text::shown(console::now.shown, first + 1, 1, 3) == U"日 ");
    EXPECT_EQ(console::now.shown.cursor_row, first + 1);
    EXPECT_EQ(console::now.shown.cursor_column, 3);
  }
}

TEST_F(utf8_echo, wide_character_filling_column_80_of_row_24_owes_the_scroll) {
  console::move_cursor(24, 79);
  console::print_utf8("日");
  EXPECT_EQ(console::now.shown.at(24, 80).shows, terminal::part::right_half);
  EXPECT_TRUE(console::now.wrap_pending);
  EXPECT_EQ(console::cursor_column(), 1);
}

TEST_F(utf8_echo, fit_rule_counts_columns) {
  console::move_cursor(5, 76);
  console::print_utf8("日本語");  // 6 columns: 76 + 6 - 1 passes 80
  EXPECT_EQ(console::now.shown.cursor_row, 6);
  EXPECT_TRUE(screen_text::shown(console::now.shown, 6, 1, 6) == U"日本語");
  console::move_cursor(10, 76);
  console::print_utf8("ééééé");  // 5 columns in 10 bytes: fits
  EXPECT_TRUE(screen_text::shown(console::now.shown, 10, 76, 80) == U"ééééé");
}

TEST_F(utf8_echo, mark_with_nothing_before_it_shows_over_a_blank) {
  console::print_utf8("\xCC\x81x");
  EXPECT_TRUE(screen_text::shown(console::now.shown, 1, 1, 2) == U" \u0301x");
}

}  // namespace
