/*
 * Keeps the command line's options in one table, built on the first call of all(), and derives
 * everything else from it. by_value searches that table, and the help text walks it twice: once to
 * lay out each option's entry, once to name the options that need a FILE. A value below view is
 * the option's letter and a higher one marks an option with a long name only, which decides how
 * names are spelled throughout. The table and the help text are each built once and then handed
 * out by reference.
 */
#include "command/options.hpp"

#include <cstdint>
#include <limits>

#include "dialogue/program_values.hpp"

namespace options {
namespace {

using program_values::default_lines_per_page;
using program_values::default_max_line_chars;
using program_values::shortest_max_line_chars;

std::string number(int n) { return std::to_string(n); }

// These two strings are filled during start-up and the_options copies them into its texts, so
// all() must not be called from another file's static initialiser, which might run first.
const std::string largest = number(std::numeric_limits<std::int16_t>::max());
const std::string smallest = number(std::numeric_limits<std::int16_t>::min());

// Where --help starts an option's words, and the width it keeps to.
constexpr std::size_t words_column = 23;
constexpr std::size_t help_width = 79;

// "  -l, --lines=N" and so on, padded to where the words start.
std::string names_of(const option& o) {
  // Both forms are six characters wide, so the long names line up: "  -l, --lines=N" is 15
  // characters and gets 8 blanks to reach column 23.
  std::string names = o.value < view ? std::string("  -") + static_cast<char>(o.value) + ", " : std::string("      ");
  names.append("--").append(o.name);
  if (!o.argument.empty()) names.append("=").append(o.argument);
  // Names that reach the column or pass it still get one blank, which keeps them apart from the
  // words.
  names.append(names.size() < words_column ? words_column - names.size() : 1, ' ');
  return names;
}

// The option's names, then its words and default filled into lines of at most help_width.
std::string entry_of(const option& o) {
  std::string words = o.words;
  // A default that starts with a digit is written without a colon, any other with one, as in
  // "(default: off)".
  if (!o.default_value.empty())
    words += o.default_value.front() >= '0' && o.default_value.front() <= '9' ? " (default " + o.default_value + ")"
                                                                              : " (default: " + o.default_value + ")";
  std::string entry = names_of(o);
  std::size_t line_start = 0;
  std::size_t at = 0;
  while (at < words.size()) {
    const std::size_t blank = words.find(' ', at);
    // For the last word `blank` is npos; the length is then huge and substr cuts it at the end of
    // the text.
    const std::string_view word = std::string_view(words).substr(at, blank - at);
    // With 70 characters on the line a word of 9 still fits, making 79, and one of 10 moves down.
    // The second condition keeps a word too long for any line from leaving an empty line before
    // it.
    if (entry.size() - line_start + word.size() > help_width && entry.size() - line_start > words_column) {
      // The entry ends in a blank at this point, so the line break replaces it and no line has
      // trailing blanks.
      entry.back() = '\n';
      line_start = entry.size();
      entry.append(words_column, ' ');
    }
    entry.append(word).append(" ");
    at = blank == std::string::npos ? words.size() : blank + 1;
  }
  entry.back() = '\n';
  return entry;
}

// The names are views of literals and so end in a NUL, which getopt_long relies on when it is
// given name.data(). The parser also uses getopt_long's index as a position in this list, so its
// long names must keep the same order.
std::vector<option> the_options() {
  return {
      {'l', "lines", "N", true, number(default_lines_per_page),
       "lines per page, " + smallest + " to " + largest + " but not 0; 1 or less closes a page after every line"},
      {'w', "width", "N", true, number(default_max_line_chars),
       "longest line copied without a notice, " + number(shortest_max_line_chars) + " to " + largest},
      {'d', "directory", "DIR", true, "the current directory",
       "write the page files in DIR, which must exist; FILE is still found from the current directory"},
      {'q', "quiet", "", true, "off", "no summary on standard output; failures and long lines are still told"},
      {view, "view", "", true, "off", "also write every line written, notes included, to standard output"},
      {'u', "lf", "", false, "off",
       "an LF alone also ends a line, for Unix text, where otherwise only CR and CR LF do; also in the dialogue"},
      {utf8, "utf8", "", false, "off",
       "read the source as UTF-8 text: a line's length is counted in the columns a terminal gives it, not in "
       "bytes; also in the dialogue"},
      {help, "help", "", false, "", "show this text and exit"},
      {version, "version", "", false, "", "show the version and exit"},
  };
}

// "-l, -w, -d, -q and --view".
std::string those_needing_a_file() {
  std::vector<std::string> names;
  for (const option& o : all())
    if (o.needs_file) names.push_back(shortest_name(o));
  std::string joined;
  // The test for k == 0 comes first, so a single name would stand alone, without " and ".
  for (std::size_t k = 0; k < names.size(); ++k)
    joined += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return joined;
}

std::string the_help_text() {
  std::string text =
      "Usage: sheafwork [OPTION]... [FILE]\n"
      "Splits a text file into the page files PAGE1.TXT, PAGE2.TXT, ... in the current\n"
      "directory.\n"
      "\n"
      "Without FILE the program asks, on the terminal it runs in, for the file's name,\n"
      "whether to show what it writes, the lines per page and the characters per line.\n"
      "With FILE it splits that file at once, asking nothing and without the terminal;\n"
      "FILE of - is standard input. Long lines are told on standard error, the summary\n"
      "goes to standard output.\n"
      "\n";
  for (const option& o : all()) text += entry_of(o);
  // The line breaks of this paragraph are set by hand. The five names take 25 characters, which
  // makes its first line exactly 79 wide; one more option that needs a FILE would push it past
  // help_width.
  text.append("\n")
      .append(those_needing_a_file())
      .append(
          " need a FILE. Exit status: 0 done, 1 failed (a missing\n"
          "FILE, an error report), 2 a bad command line, 128+N ended by signal N.\n");
  return text;
}

}  // namespace

const std::vector<option>& all() {
  static const std::vector<option> list = the_options();
  return list;
}

// The pointer stays valid until the program ends, since the list never changes once built. A value
// not in the table, such as the 0 or '?' of getopt_long, gives nullptr.
const option* by_value(int value) {
  for (const option& o : all())
    if (o.value == value) return &o;
  return nullptr;
}

std::string shortest_name(const option& o) {
  return o.value < view ? std::string("-") + static_cast<char>(o.value) : "--" + std::string(o.name);
}

const std::string& help_text() {
  static const std::string text = the_help_text();
  return text;
}

}  // namespace options
