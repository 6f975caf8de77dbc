/*
 * Checks command_line::parse by table: each row pairs the arguments of one command line with the
 * settings they must give. Helpers build the expected settings from default-built ones, changing
 * just what a row is about, and wrap each other where several options meet. One parameterised test
 * runs parse on every row and compares field by field, or by the reason alone where the row
 * expects a usage error. Two helpers hold the wording of the refusals for -l and -w, so many rows
 * share it. A separate test at the end reads the help text itself, for its usage line, option
 * names, defaults and line lengths.
 */
#include "command/command_line.hpp"
#include "command/options.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/readable_names.hpp"
#include "support/told.hpp"

namespace {

using command_line::action;

// One row of the table. The arguments start at the first one after the program's name, and are
// views, so what they point to has to outlive the run; the rows use string literals, which do.
struct parse_case {
  const char* name;
  std::vector<std::string_view> arguments;
  command_line::settings expected;  // for a usage error only `what` and `reason` count
};

// Starts from default-built settings, so each field left alone here stands for its default when
// the test compares it: a parse that leaves a stray value behind fails even a row such as
// {"--lf"}. The Unix-text rule is a parameter because --lf is accepted with the dialogue as well
// as with a FILE.
command_line::settings giving(action what, bool unix_text = false) {
  command_line::settings s;
  s.what = what;
  s.unix_text = unix_text;
  return s;
}

// The settings of a run with a FILE. 75 and 72 are what parse must fill in when -l and -w are not
// given, so a change of either default has to be made here too. The order of the parameters means
// that a row for --view alone spells out the three before it: split_of("a", 75, 72, false, true).
command_line::settings split_of(std::string file, int lines_per_page = 75, int max_line_chars = 72,
                                bool unix_text = false, bool view = false) {
  command_line::settings s = giving(action::scripted_run, unix_text);
  s.file = std::move(file);
  // The settings hold 16 bits, the parameters are int so that rows can pass plain literals. Values
  // have to lie from -32768 to 32767, as the rows for both ends do; 32768 would turn into -32768
  // here and the row would expect the wrong number.
  s.lines_per_page = static_cast<std::int16_t>(lines_per_page);
  s.max_line_chars = static_cast<std::int16_t>(max_line_chars);
  s.view = view;
  return s;
}

// Takes the settings by value and hands them back, as the next helpers do, so that they nest:
// {"-qud", "out", "a"} expects in_directory(quietly(split_of("a", 75, 72, true)), "out").
command_line::settings in_directory(command_line::settings s, std::string directory) {
  s.directory = std::move(directory);
  return s;
}
// Wrapped around split_of and not around giving, since --quiet without a FILE is a usage error.
command_line::settings quietly(command_line::settings s) {
  s.quiet = true;
  return s;
}
// Fits the dialogue as well as a split: --utf8 needs no FILE, so {"--utf8"} alone expects
// as_utf8(giving(action::dialogue)).
command_line::settings as_utf8(command_line::settings s) {
  s.utf8 = true;
  return s;
}

// The page name a format is taken apart into: the text before the number, the text after it, and
// the least count of digits. "page%03d.txt" gives "page", ".txt" and 3; a plain "%d" gives two
// empty texts and 0.
command_line::settings named(command_line::settings s, std::string before, std::string after, std::size_t width) {
  s.page_names = {std::move(before), std::move(after), width, true};
  return s;
}

// Just the action and the reason matter here. The other fields keep their defaults even where the
// row's arguments set some, as in {"--lf", "-d", "out"}, because the test does not look at them.
command_line::settings usage(std::string reason) {
  command_line::settings s = giving(action::usage_error);
  s.reason = std::move(reason);
  return s;
}

// Puts the value between plain quotes, which is right only for text that needs no escaping. Rows
// whose value holds control bytes therefore write the whole message out, with the value as the
// shell would read it.
std::string bad_lines(const std::string& value) {
  return "invalid lines per page: '" + value + "' (a whole number from -32768 to 32767, not 0)";
}
// One wording for both ends of the range: 24 and 40000 are refused in the same words, while 25,
// even typed as "+0025", is accepted.
std::string bad_width(const std::string& value) {
  return "invalid width: '" + value + "' (a whole number from 25 to 32767)";
}

// GoogleTest finds this by the argument's type and prints a failing row by its name; without it
// the row would be shown as raw bytes.
void PrintTo(const parse_case& c, std::ostream* os) { *os << c.name; }

class command_line_parse : public testing::TestWithParam<parse_case> {};

// Runs once for each row of the table, as a test of its own, so one failing row does not hide the
// others.
TEST_P(command_line_parse, gives_the_settings_or_the_reason) {
  const command_line::settings& want = GetParam().expected;
  const command_line::settings got = command_line::parse(GetParam().arguments);
  // Compared before anything else, since it decides which of the other fields mean something.
  EXPECT_EQ(got.what, want.what);
  // Ends here for a refused command line: the settings gathered before the error are no part of
  // what parse promises, and comparing them would fail rows such as {"--lf=1"} or {"-uz", "a"}
  // over details.
  if (want.what == action::usage_error) {
    EXPECT_EQ(got.reason, want.reason);
    return;
  }
  // Reached for the dialogue, --help and --version as well as for a split, so options that were
  // not given are checked to have left their fields at the defaults.
  EXPECT_EQ(got.unix_text, want.unix_text);
  EXPECT_EQ(got.utf8, want.utf8);
  EXPECT_EQ(got.view, want.view);
  EXPECT_EQ(got.lines_per_page, want.lines_per_page);
  EXPECT_EQ(got.max_line_chars, want.max_line_chars);
  EXPECT_EQ(got.file, want.file);
  EXPECT_EQ(got.directory, want.directory);
  EXPECT_EQ(got.quiet, want.quiet);
  EXPECT_EQ(got.utf8, want.utf8);
  EXPECT_TRUE(got.page_names == want.page_names);
}

// Rows of one kind stand together, and their names must differ, as GoogleTest refuses two tests of
// one name. The grouped letters show how a value is found: in "-ul3" the u is a flag and the rest
// after l is its value, while in "-ul" the value is the next argument, whatever it looks like, so
// {"-l", "--lf", "a"} is a bad number and not the --lf option. A literal is broken after
// "\xC2\x9B" because the 2 that follows would be read as a further hex digit.
const parse_case cases[] = {
    // The dialogue, with or without the Unix-text rule.
    {"nothing_is_the_dialogue", {}, giving(action::dialogue)},
    {"lf_alone_is_the_dialogue", {"--lf"}, giving(action::dialogue, true)},
    {"short_u_is_lf", {"-u"}, giving(action::dialogue, true)},
    {"utf8_and_lf_with_a_file", {"--lf", "--utf8", "a"}, as_utf8(split_of("a", 75, 72, true))},

    // A scripted run and its settings.
    {"a_file_alone_takes_the_defaults", {"notes.txt"}, split_of("notes.txt")},
    {"dash_is_standard_input", {"-"}, split_of("-")},
    {"short_lines_apart", {"-l", "3", "a"}, split_of("a", 3)},
    {"short_lines_joined", {"-l3", "a"}, split_of("a", 3)},
    {"negative_lines_apart", {"-l", "-5", "a"}, split_of("a", -5)},
    {"negative_lines_joined", {"-l-5", "a"}, split_of("a", -5)},
    {"long_lines_with_equals", {"--lines=-32768", "a"}, split_of("a", -32768)},
    {"long_width_apart", {"--width", "100", "a"}, split_of("a", 75, 100)},
    {"plus_sign_and_leading_zeros", {"-w", "+0025", "a"}, split_of("a", 75, 25)},
    {"largest_values", {"-l", "32767", "-w", "32767", "a"}, split_of("a", 32767, 32767)},
    {"grouped_u_and_l_apart", {"-ul", "3", "a"}, split_of("a", 3, 72, true)},
    {"grouped_u_and_l_joined", {"-ul3", "a"}, split_of("a", 3, 72, true)},
    {"grouped_u_twice", {"-uu", "a"}, split_of("a", 75, 72, true)},
    {"view", {"--view", "a"}, split_of("a", 75, 72, false, true)},
    {"view_by_a_start_of_its_name", {"--vi", "a"}, split_of("a", 75, 72, false, true)},
    {"lines_by_a_start_of_its_name", {"--lin=9", "a"}, split_of("a", 9)},
    {"options_after_the_file", {"a", "-l", "3", "--lf"}, split_of("a", 3, 72, true)},
    {"the_last_value_counts", {"-l", "3", "-l", "4", "a"}, split_of("a", 4)},
    {"double_dash_ends_options", {"--", "-l"}, split_of("-l")},
    {"dash_after_double_dash", {"-u", "--", "-"}, split_of("-", 75, 72, true)},
    {"double_dash_after_double_dash_is_the_file", {"--", "--"}, split_of("--")},
    {"a_value_is_taken_even_if_it_looks_like_an_option", {"-l", "--lf", "a"}, usage(bad_lines("--lf"))},

    // Where the pages go, the summary left out, UTF-8 text.
    {"directory_apart", {"-d", "out", "a"}, in_directory(split_of("a"), "out")},
    {"directory_joined", {"-dout", "a"}, in_directory(split_of("a"), "out")},
    {"directory_long_with_equals", {"--directory=../pages", "a"}, in_directory(split_of("a"), "../pages")},
    {"directory_by_a_start_of_its_name", {"a", "--dir", "out"}, in_directory(split_of("a"), "out")},
    {"directory_named_like_an_option", {"-d", "-q", "a"}, in_directory(split_of("a"), "-q")},
    {"quiet_short", {"-q", "a"}, quietly(split_of("a"))},
    {"quiet_long_after_the_file", {"a", "--quiet"}, quietly(split_of("a"))},
    {"grouped_q_u_and_d", {"-qud", "out", "a"}, in_directory(quietly(split_of("a", 75, 72, true)), "out")},
    {"utf8_alone_is_the_dialogue", {"--utf8"}, as_utf8(giving(action::dialogue))},
    {"utf8_with_lf_is_the_dialogue", {"-u", "--utf8"}, as_utf8(giving(action::dialogue, true))},
    {"utf8_by_a_start_of_its_name", {"--ut", "a"}, as_utf8(split_of("a"))},

    // The page names, in a scripted run and in the dialogue.
    {"page_name_with_equals", {"--page-name=page%03d.txt", "a"}, named(split_of("a"), "page", ".txt", 3)},
    {"page_name_apart_by_a_start_of_its_name", {"a", "--pa", "%d"}, named(split_of("a"), "", "", 0)},
    {"page_name_is_the_dialogue", {"--page-name=p%d", "-u"}, named(giving(action::dialogue, true), "p", "", 0)},
    {"page_name_refused",
     {"--page-name=page.txt", "a"},
     usage(told::invalid_page_name("page.txt", "no %d for the page number"))},
    {"page_name_refused_in_the_dialogue",
     {"--page-name=a/%d"},
     usage(told::invalid_page_name("a/%d", "a '/', which no page name may hold: -d names the directory"))},
    {"page_name_missing", {"a", "--page-name"}, usage("option '--page-name' requires an argument")},

    // --help and --version win where they stand, as in the GNU tools.
    {"help", {"--help"}, giving(action::help)},
    {"help_before_anything_else", {"--help", "--no-such"}, giving(action::help)},
    {"version", {"--version"}, giving(action::version)},
    {"version_by_a_start_of_its_name", {"--vers"}, giving(action::version)},
    {"an_error_before_help_counts", {"--no-such", "--help"}, usage("unrecognized option '--no-such'")},

    // Usage errors, each with its reason.
    {"unknown_long_option", {"--pages=3", "a"}, usage("unrecognized option '--pages'")},
    {"unknown_short_option", {"-x", "a"}, usage("invalid option -- 'x'")},
    {"unknown_letter_in_a_group", {"-uz", "a"}, usage("invalid option -- 'z'")},
    {"unknown_letter_inside_a_group_after_a_long_option", {"--lf", "-zu", "a"}, usage("invalid option -- 'z'")},
    {"ambiguous_start", {"--l=3", "a"}, usage("option '--l' is ambiguous; possibilities: '--lines' '--lf'")},
    {"ambiguous_v", {"--v"}, usage("option '--v' is ambiguous; possibilities: '--view' '--version'")},
    {"long_value_missing", {"a", "--lines"}, usage("option '--lines' requires an argument")},
    {"short_value_missing", {"a", "-w"}, usage("option requires an argument -- 'w'")},
    {"value_for_a_flag", {"--view=yes", "a"}, usage("option '--view' doesn't allow an argument")},
    {"value_for_lf", {"--lf=1"}, usage("option '--lf' doesn't allow an argument")},
    {"value_for_quiet", {"--qu=1", "a"}, usage("option '--quiet' doesn't allow an argument")},
    {"value_for_utf8", {"--utf8=yes"}, usage("option '--utf8' doesn't allow an argument")},
    {"directory_missing_by_its_long_name", {"a", "--directory"}, usage("option '--directory' requires an argument")},
    {"directory_missing_by_its_letter", {"a", "-qd"}, usage("option requires an argument -- 'd'")},
    {"lines_zero_refused", {"-l", "0", "a"}, usage(bad_lines("0"))},
    {"lines_minus_zero_refused", {"-l", "-0", "a"}, usage(bad_lines("-0"))},
    {"lines_not_a_number", {"-l", "abc", "a"}, usage(bad_lines("abc"))},
    {"lines_with_a_fraction", {"-l", "7.5", "a"}, usage(bad_lines("7.5"))},
    {"lines_in_another_base", {"-l", "&H4B", "a"}, usage(bad_lines("&H4B"))},
    {"lines_with_a_blank", {"-l", "7 5", "a"}, usage(bad_lines("7 5"))},
    {"lines_empty", {"--lines=", "a"}, usage(bad_lines(""))},
    {"lines_value_holding_equals", {"--lines=3=4", "a"}, usage(bad_lines("3=4"))},
    {"lines_a_sign_alone", {"-l", "-", "a"}, usage(bad_lines("-"))},
    {"lines_over_16_bits", {"-l", "32768", "a"}, usage(bad_lines("32768"))},
    {"lines_under_16_bits", {"-l", "-32769", "a"}, usage(bad_lines("-32769"))},
    {"lines_far_over", {"-l", "99999999999999999999", "a"}, usage(bad_lines("99999999999999999999"))},
    {"width_below_25_refused", {"-w", "24", "a"}, usage(bad_width("24"))},
    {"width_negative_refused", {"-w", "-100", "a"}, usage(bad_width("-100"))},
    {"width_over_16_bits", {"--width=40000", "a"}, usage(bad_width("40000"))},
    {"two_files", {"a", "b"}, usage("extra operand 'b'")},
    {"three_files_name_the_first_too_many", {"a", "b", "c"}, usage("extra operand 'b'")},
    {"extra_operand_with_control_bytes_escaped",
     {"a", "\x1B]0;PWNED\a.txt"},
     usage("extra operand ''$'\\e'']0;PWNED'$'\\a''.txt'")},
    {"extra_operand_of_backslashes_told_apart",
     {"a", "\\e]0;PWNED\\a.txt"},
     usage("extra operand '\\e]0;PWNED\\a.txt'")},
    {"extra_operand_with_a_quote", {"a", "it's"}, usage("extra operand 'it'\\''s'")},
    {"value_with_control_bytes_escaped",
     {"-l", "\x1B]0;X\a", "a"},
     usage("invalid lines per page: ''$'\\e'']0;X'$'\\a' (a whole number from -32768 to 32767, not 0)")},
    {"width_with_c1_escaped",
     {"-w",
      "\xC2\x9B"
      "2J",
      "a"},
     usage("invalid width: ''$'\\302\\233''2J' (a whole number from 25 to 32767)")},
    {"unknown_long_option_with_control_bytes_escaped",
     {"--\x1B[2J", "a"},
     usage("unrecognized option '--'$'\\e''[2J'")},
    {"unknown_letter_a_control_byte_escaped", {"-\x1B", "a"}, usage("invalid option -- ''$'\\e'")},
    {"unknown_letter_a_byte_outside_ascii_escaped", {"-\xC3\xA9", "a"}, usage("invalid option -- ''$'\\303'")},
    {"lines_without_a_file", {"-l", "3"}, usage("option '-l' is for a split of a FILE named on the command line")},
    // Named as typed: each long option by its long name (the first in the list too), a letter
    // by its letter even after a long option.
    {"lines_without_a_file_by_its_long_name",
     {"--lines=3"},
     usage("option '--lines' is for a split of a FILE named on the command line")},
    {"directory_without_a_file_by_its_long_name",
     {"--directory", "out"},
     usage("option '--directory' is for a split of a FILE named on the command line")},
    {"a_letter_after_a_long_option_by_its_letter",
     {"--lf", "-d", "out"},
     usage("option '-d' is for a split of a FILE named on the command line")},
    {"the_first_option_needing_a_file_is_named",
     {"-l", "3", "--view"},
     usage("option '-l' is for a split of a FILE named on the command line")},
    {"view_without_a_file",
     {"-u", "--view"},
     usage("option '--view' is for a split of a FILE named on the command line")},
    {"width_without_a_file_by_its_long_name",
     {"--wid=30"},
     usage("option '--width' is for a split of a FILE named on the command line")},
    {"directory_without_a_file",
     {"-u", "-d", "out"},
     usage("option '-d' is for a split of a FILE named on the command line")},
    {"quiet_without_a_file",
     {"--utf8", "--quiet"},
     usage("option '--quiet' is for a split of a FILE named on the command line")},
};

INSTANTIATE_TEST_SUITE_P(table, command_line_parse, testing::ValuesIn(cases), readable_names{});

// The names and defaults are written out here instead of being read from the option table, so a
// changed default shows up as a failure; 75 and 72 are the numbers split_of takes.
TEST(command_line_help, names_every_option_with_its_default) {
  // A view into the text, which therefore has to outlive this statement; a string returned by
  // value would leave it dangling.
  const std::string_view help = options::help_text();
  EXPECT_TRUE(help.starts_with("Usage: sheafwork [OPTION]... [FILE]\n"));
  for (std::string_view shown : {"-l, --lines=N", "(default 75)", "-w, --width=N", "(default 72)", "--view", "-u, --lf",
                                 "-d, --directory=DIR", "-q, --quiet", "--utf8", "--help", "--version"})
    EXPECT_NE(help.find(shown), std::string_view::npos) << shown;
  // Every line fits an 80-column terminal.
  std::size_t start = 0;
  // Measures a line without its newline: for "ab\ncd\n" the first pass has start 0 and end 2, the
  // second start 3 and end 5, both giving 2. The search stops when no newline follows.
  for (std::size_t end; (end = help.find('\n', start)) != std::string_view::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

}  // namespace
