#include "command/options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/readable_names.hpp"

namespace {

// One option's entry in the manual page: its tag line (the names, as ".BR \-l " \fIN\fP, "
// \-\-lines =\fIN\fP") and the words below it, up to the next entry or paragraph.
struct page_entry {
  std::string names;  // the tag with roff taken out: "-lN,--lines=N"
  std::string words;  // the lines below, joined by blanks
};

// A roff line without its macro, quotes, font changes and blanks, "\-" as '-'.
std::string tag_text(std::string_view line) {
  if (line.starts_with('.')) line.remove_prefix(std::min(line.size(), line.find(' ')));
  std::string text;
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (line[k] == '\\' && k + 1 < line.size() && line[k + 1] == 'f') {
      k += 2;
    } else if (line[k] == '\\' && k + 1 < line.size() && line[k + 1] == '-') {
      text += '-';
      ++k;
    } else if (line[k] != '"' && line[k] != ' ') {
      text += line[k];
    }
  }
  return text;
}

// The entries of the OPTIONS section, in the order the page gives them.
std::vector<page_entry> option_entries() {
  std::ifstream page(SHEAFWORK_MANUAL_PAGE);
  std::vector<page_entry> entries;
  std::string line;
  bool in_options = false;
  bool tag_next = false;
  bool in_entry = false;
  while (std::getline(page, line)) {
    if (line.starts_with(".SH")) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (tag_next) {
      entries.push_back({tag_text(line), {}});
      tag_next = false;
      in_entry = true;
    } else if (line == ".TP") {
      tag_next = true;
    } else if (line.starts_with(".PP") || line.starts_with(".SS")) {
      in_entry = false;
    } else if (in_entry) {
      entries.back().words +=
          (line.starts_with('.') ? line.substr(std::min(line.size(), line.find(' ') + 1)) : line) + " ";
    }
  }
  return entries;
}

// How the page names an option: "-lN,--lines=N", "-q,--quiet", "--view".
std::string page_names_of(const options::option& o) {
  std::string names;
  if (o.value < options::view) names.append("-").append(1, static_cast<char>(o.value)).append(o.argument).append(",");
  names.append("--").append(o.name);
  if (!o.argument.empty()) names.append("=").append(o.argument);
  return names;
}

// The sentence that gives the default in an entry.
std::string default_sentence(const options::option& o) {
  return o.default_value == "off" ? "Off by default" : "The default is " + o.default_value + ".";
}

TEST(manual_page_options, are_the_command_lines_own_in_its_order_with_their_defaults) {
  const std::vector<page_entry> entries = option_entries();
  const std::vector<options::option>& table = options::all();
  ASSERT_EQ(entries.size(), table.size())
      << "the manual page's OPTIONS list an option the program has not, or miss one";
  for (std::size_t k = 0; k < table.size(); ++k) {
    const options::option& o = table[k];
    EXPECT_EQ(entries[k].names, page_names_of(o));
    if (!o.default_value.empty()) {
      EXPECT_NE(entries[k].words.find(default_sentence(o)), std::string::npos)
          << "--" << o.name << ": the manual page does not say \"" << default_sentence(o) << "\"";
    }
  }
}

TEST(help_text, names_every_option_with_its_default_in_lines_that_fit) {
  const std::string& help = options::help_text();
  for (const options::option& o : options::all()) {
    EXPECT_NE(help.find("--" + std::string(o.name)), std::string::npos) << o.name;
    if (!o.default_value.empty()) {
      const bool a_number = o.default_value.front() >= '0' && o.default_value.front() <= '9';
      const std::string shown = a_number ? "(default " + o.default_value + ")" : "(default: " + o.default_value;
      // The default may be broken over two lines only where it is words.
      std::string flat = help;
      for (std::size_t at = flat.find("\n "); at != std::string::npos; at = flat.find("\n ", at)) {
        const std::size_t end = flat.find_first_not_of(' ', at + 1);
        flat.replace(at, end - at, " ");
      }
      EXPECT_NE(flat.find(shown), std::string::npos) << o.name;
    }
  }
  std::size_t start = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start))
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start))
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// An option's names with nothing after them, at the start of a line of --help.
bool names_alone(const std::string& line) {
  const std::size_t names = line.starts_with("  -") && !line.starts_with("   ") ? 2
                            : line.starts_with("      --")                      ? 6
                                                                                : 0;
  return names != 0 && line.find("  ", names) == std::string::npos;
}

// Filled, not wrapped by hand: no line of a paragraph or of an option's words could have taken
// the first word of the line after it. The usage line stands alone.
TEST(help_text, each_line_is_as_full_as_the_next_word_allows) {
  const std::vector<std::string> lines = lines_of(options::help_text());
  for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
    const std::string& line = lines[k];
    const std::string& next = lines[k + 1];
    const bool words_go_on = next.starts_with(std::string(23, ' ')) && !names_alone(line);
    const bool paragraph_goes_on = !line.empty() && !line.starts_with(' ') && !next.empty() && !next.starts_with(' ');
    if (!words_go_on && !paragraph_goes_on) continue;
    const std::size_t word = next.find_first_not_of(' ');
    const std::size_t first_word =
        next.find(' ', word) == std::string::npos ? next.size() - word : next.find(' ', word) - word;
    EXPECT_GT(line.size() + 1 + first_word, 79u) << line << "\n" << next;
  }
}

struct entry_case {
  const char* name;
  options::option o;
  std::string entry;
};

void PrintTo(const entry_case& c, std::ostream* os) { *os << c.name; }

const std::string words_column(23, ' ');

const entry_case entries[] = {
    {"words_start_at_their_column",
     {'x', "extra", "N", true, "7", "an extra rule"},
     "  -x, --extra=N        an extra rule (default 7)\n"},
    {"names_leaving_two_blanks_keep_the_words_beside_them",
     {options::view, "abcdefghijklm", "", true, "", "words"},
     "      --abcdefghijklm  words\n"},
    {"names_too_long_stand_alone_with_the_words_under_them",
     {options::view, "page-name", "FORMAT", true, "", "the names of the page files"},
     "      --page-name=FORMAT\n" + words_column + "the names of the page files\n"},
    {"words_filled_under_names_too_long",
     {'p', "a-very-long-option-name", "", true, "off",
      "words enough to fill more than the one line that is left beside the column of the words"},
     "  -p, --a-very-long-option-name\n" + words_column + "words enough to fill more than the one line that is left\n" +
         words_column + "beside the column of the words (default: off)\n"},
};

class help_entry : public testing::TestWithParam<entry_case> {};

TEST_P(help_entry, is_filled_under_its_names) { EXPECT_EQ(options::help_entry(GetParam().o), GetParam().entry); }

INSTANTIATE_TEST_SUITE_P(help_text, help_entry, testing::ValuesIn(entries), readable_names{});

// The first line of an option's entry: "  -l, --lines=N ...", "      --view ...".
bool starts_an_entry(const std::string& line) {
  return (line.starts_with("  -") && line.size() > 3 && line[3] != ' ') || line.starts_with("      --");
}

// Every line of an option's words begins in one column: a line they are carried onto begins
// where they begin on the entry's first line, or, where the names stand alone, on the next.
TEST(help_text, words_carried_onto_further_lines_start_in_the_column_of_the_first) {
  const std::vector<std::string> lines = lines_of(options::help_text());
  std::size_t carried = 0;
  for (const options::option& o : options::all()) {
    std::string names = "--" + std::string(o.name);
    if (!o.argument.empty()) names.append("=").append(o.argument);
    const auto names_it = [&](const std::string& line) {
      return starts_an_entry(line) && (line.find(names + " ") != std::string::npos || line.ends_with(names));
    };
    std::size_t k = 0;
    while (k < lines.size() && !names_it(lines[k])) ++k;
    ASSERT_LT(k, lines.size()) << names << " has no entry";
    std::size_t column = lines[k].find_first_not_of(' ', lines[k].find(names) + names.size());
    if (column == std::string::npos && ++k < lines.size()) column = lines[k].find_first_not_of(' ');
    for (++k; k < lines.size() && lines[k].starts_with(' ') && !starts_an_entry(lines[k]); ++k, ++carried)
      EXPECT_EQ(lines[k].find_first_not_of(' '), column) << names << ":\n" << lines[k];
  }
  EXPECT_GT(carried, 0U) << "no option's words are carried onto a further line";
}

// The closing paragraph names each option that needs a FILE as it is typed: by its letter
// where it has one, else by its long name (--view).
TEST(help_text, closing_paragraph_names_the_options_needing_a_file_as_typed) {
  const std::string& help = options::help_text();
  const std::string closing = help.substr(help.rfind("\n\n") + 1);
  const auto is_word_end = [](char c) { return c == ',' || c == ' ' || c == '\n'; };
  for (const options::option& o : options::all()) {
    if (!o.needs_file) continue;
    const bool letter = o.value < 128;
    const std::string typed = letter ? std::string("-") + static_cast<char>(o.value) : "--" + std::string(o.name);
    bool named = false;
    for (std::size_t at = closing.find(typed); at != std::string::npos && !named; at = closing.find(typed, at + 1))
      named = (closing[at - 1] == ' ' || closing[at - 1] == '\n') && at + typed.size() < closing.size() &&
              is_word_end(closing[at + typed.size()]);
    EXPECT_TRUE(named) << typed << " is not named in: " << closing;
  }
}

}  // namespace
