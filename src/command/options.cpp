/*
 * Holds the one table of command-line options and renders the --help text from it. The table is
 * built on the first call of all() and then kept unchanged; by_value searches it, and help_text
 * walks it once to build a string that is kept as well. Each help entry passes through help_entry,
 * which lays out names and words with filled, the function that also wraps the paragraphs around
 * the list. Whether an option has a letter is decided throughout by its value being below view.
 */
#include "command/options.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "dialogue/program_values.hpp"

namespace options {
namespace {

using program_values::default_lines_per_page;
using program_values::default_max_line_chars;
using program_values::shortest_max_line_chars;

std::string number(int n) { return std::to_string(n); }

// These strings are built at run time during start-up and the table copies them into its words, so
// all() must not be called from another file's static initializer, which may run earlier.
const std::string largest = number(std::numeric_limits<std::int16_t>::max());
const std::string smallest = number(std::numeric_limits<std::int16_t>::min());

// Where --help starts an option's words, and the width every line of it keeps to.
constexpr std::size_t words_column = 23;
constexpr std::size_t help_width = 79;

// The one filler of --help: the words one after another into lines of at most help_width, the
// first line after `start`, each further one `indent` blanks in. A word longer than a line
// stands alone on its own.
std::string filled(std::string_view words, std::string start, std::size_t indent) {
  std::string text;
  std::string line = std::move(start);
  bool line_has_words = false;
  for (std::size_t at = 0; at < words.size();) {
    // The last word has no blank after it: find gives npos, min brings that down to the size, and
    // the step to blank + 1 then ends the loop.
    const std::size_t blank = std::min(words.find(' ', at), words.size());
    const std::string_view word = words.substr(at, blank - at);
    // The 1 is the blank before the word: a line of 74 still takes a word of 4, making 79, but not
    // one of 5. Without line_has_words an overlong word would first push out a line holding
    // nothing but its indent.
    if (line_has_words && line.size() + 1 + word.size() > help_width) {
      text.append(line).append("\n");
      line.assign(indent, ' ');
      line_has_words = false;
    }
    line.append(line_has_words ? " " : "").append(word);
    line_has_words = true;
    at = blank + 1;
  }
  return text.append(line).append("\n");
}

// "  -l, --lines=N" and so on.
std::string names_of(const option& o) {
  // Six blanks are as wide as "  -l, ", so the long names line up with or without a letter.
  std::string names = o.value < view ? std::string("  -") + static_cast<char>(o.value) + ", " : std::string("      ");
  names.append("--").append(o.name);
  if (!o.argument.empty()) names.append("=").append(o.argument);
  return names;
}

}  // namespace

// The names, then the words and the default from the words column on; names that leave less
// than two blanks before that column stand on a line of their own, the words under them.
std::string help_entry(const option& o) {
  std::string words = o.words;
  // A default starting with a digit reads "(default N)", any other gets a colon, as in "(default:
  // off)".
  if (!o.default_value.empty())
    words += o.default_value.front() >= '0' && o.default_value.front() <= '9' ? " (default " + o.default_value + ")"
                                                                              : " (default: " + o.default_value + ")";
  std::string names = names_of(o);
  // "  -d, --directory=DIR" has 21 characters, and 21 + 2 is just 23, so its words follow on the
  // same line; "      --page-name=FORMAT" has 24 and stands alone.
  if (names.size() + 2 > words_column)
    return names.append("\n") + filled(words, std::string(words_column, ' '), words_column);
  names.resize(words_column, ' ');
  return filled(words, names, words_column);
}

namespace {

// The names must stay string literals: the option keeps only a view, and the parser hands
// name.data() to getopt_long, which needs the ending NUL. A new entry is accepted by the parser at
// once but has no effect until take_option handles its value.
std::vector<option> the_options() {
  return {
      {'l', "lines", "N", true, number(default_lines_per_page),
       "lines per page, " + smallest + " to " + largest + " but not 0; 1 or less closes a page after every line"},
      {'w', "width", "N", true, number(default_max_line_chars),
       "longest line copied without a notice, " + number(shortest_max_line_chars) + " to " + largest},
      {'d', "directory", "DIR", true, "the current directory",
       "write the page files in DIR, which must exist; FILE is still found from the current directory"},
      {page_name, "page-name", "FORMAT", false, "PAGE%d.TXT",
       "name the page files by FORMAT, used as given: one %d or %0Nd (N digits at least) for the page number, %% "
       "for a percent sign; also in the dialogue"},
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
  // Testing k == 0 first keeps a single name free of " and ".
  for (std::size_t k = 0; k < names.size(); ++k)
    joined += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return joined;
}

std::string the_help_text() {
  std::string text = filled("Usage: sheafwork [OPTION]... [FILE]", "", 0);
  for (const std::string_view paragraph : {
           "Splits a text file into the page files PAGE1.TXT, PAGE2.TXT, ... in the current directory.",
           "Without FILE the program asks, on the terminal it runs in, for the file's name, whether to show what it "
           "writes, the lines per page and the characters per line. With FILE it splits that file at once, asking "
           "nothing and without the terminal; FILE of - is standard input. Long lines are told on standard error, "
           "the summary goes to standard output.",
       })
    text.append(filled(paragraph, "", 0)).append("\n");
  for (const option& o : all()) text += help_entry(o);
  // The names come from needs_file in the table, so this sentence follows any change there.
  const std::string closing = those_needing_a_file() +
                              " need a FILE. Exit status: 0 done, 1 failed (a missing FILE, an error report), 2 a bad "
                              "command line, 128+N ended by signal N.";
  return text.append("\n").append(filled(closing, "", 0));
}

}  // namespace

const std::vector<option>& all() {
  static const std::vector<option> list = the_options();
  return list;
}

// Callers must allow for nullptr, which an unknown letter gives; a pointer found stays good, since
// the list never changes.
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
