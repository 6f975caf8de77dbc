#include "command/command_line.hpp"

#include <getopt.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/common/printable_name.hpp"

namespace command_line {
namespace {

// The long options without a letter of their own take values no character has.
enum : int { opt_view = 256, opt_help, opt_version, opt_utf8 };

// A leading '-' hands each operand over in its place, whatever POSIXLY_CORRECT says; ':' has a
// missing value told apart from an unknown option.
constexpr char short_options[] = "-:l:w:ud:q";

// In this order in the list of possibilities of an ambiguous start.
constexpr ::option long_options[] = {
    {"lines", required_argument, nullptr, 'l'},     {"width", required_argument, nullptr, 'w'},
    {"view", no_argument, nullptr, opt_view},       {"lf", no_argument, nullptr, 'u'},
    {"help", no_argument, nullptr, opt_help},       {"version", no_argument, nullptr, opt_version},
    {"directory", required_argument, nullptr, 'd'}, {"quiet", no_argument, nullptr, 'q'},
    {"utf8", no_argument, nullptr, opt_utf8},       {nullptr, 0, nullptr, 0},
};

std::string quoted(std::string_view text) {
  std::string in_quotes;
  in_quotes.reserve(text.size() + 2);
  in_quotes.append(1, '\'').append(text).append(1, '\'');
  return in_quotes;
}

const ::option* long_option_of(int value) {
  for (const ::option& o : long_options)
    if (o.name != nullptr && o.val == value) return &o;
  return nullptr;
}

std::string long_name(const ::option& o) { return "--" + std::string(o.name); }

// The arguments as getopt_long wants them: NUL-terminated, after a program name, with a null
// pointer at the end.
struct argument_vector {
  std::vector<std::string> words;
  std::vector<char*> pointers;

  explicit argument_vector(std::span<const std::string_view> arguments) {
    words.emplace_back("sheafwork");
    words.insert(words.end(), arguments.begin(), arguments.end());
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
  }
  int count() const { return static_cast<int>(words.size()); }
};

// An unknown long name, or the start of more than one.
std::string unknown_long_option(std::string_view argument) {
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string possibilities;
  int fitting = 0;
  for (const ::option& o : long_options) {
    if (o.name == nullptr || !std::string_view(o.name).starts_with(name)) continue;
    possibilities.append(" ").append(quoted(long_name(o)));
    ++fitting;
  }
  if (fitting < 2) return "unrecognized option " + quoted("--" + std::string(name));
  return "option " + quoted("--" + std::string(name)) + " is ambiguous; possibilities:" + possibilities;
}

// What getopt_long refused, in the words it would have printed itself; `argument` is the one it
// was reading, which for a long option is always the one before optind.
std::string refusal(int got, std::string_view argument) {
  const std::string letter(1, static_cast<char>(optopt));
  const ::option* const o = long_option_of(optopt);
  if (got == ':') {
    if (argument.starts_with("--") && o != nullptr) return "option " + quoted(long_name(*o)) + " requires an argument";
    return "option requires an argument -- " + quoted(letter);
  }
  if (optopt == 0) return unknown_long_option(argument);
  // Only a long option can be refused by a value given to it: every letter known takes one or not.
  if (o != nullptr && o->has_arg == no_argument)
    return "option " + quoted(long_name(*o)) + " doesn't allow an argument";
  return "invalid option -- " + quoted(letter);
}

// A whole decimal number in -32768..32767: an optional sign, then digits only.
std::optional<std::int16_t> whole_number(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  if (at == text.size()) return std::nullopt;
  long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    value = value * 10 + (text[at] - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// Takes an option's value into the settings; false, with the reason, when it is refused as the
// dialogue refuses it or is no such number at all.
bool take_value(int which, std::string_view value, settings& s) {
  const std::optional<std::int16_t> number = whole_number(value);
  if (which == 'l') {
    if (!number || *number == 0) {
      s.reason = "invalid lines per page: " + quoted(value) + " (a whole number from -32768 to 32767, not 0)";
      return false;
    }
    s.lines_per_page = *number;
  } else {
    if (!number || *number < program_values::shortest_max_line_chars) {
      s.reason = "invalid width: " + quoted(value) + " (a whole number from 25 to 32767)";
      return false;
    }
    s.max_line_chars = *number;
  }
  return true;
}

// Takes one option into the settings; false, with the reason, for a value refused.
bool take_option(int which, const char* value, settings& s) {
  switch (which) {
    case 'l':
    case 'w': return take_value(which, value, s);
    case 'u': s.unix_text = true; break;
    case 'd': s.directory = value; break;
    case 'q': s.quiet = true; break;
    case opt_view: s.view = true; break;
    case opt_utf8: s.utf8 = true; break;
    default: break;
  }
  return true;
}

bool needs_a_file(int which) {
  return which == 'l' || which == 'w' || which == 'd' || which == 'q' || which == opt_view;
}

settings usage_error(settings s, std::string reason) {
  s.what = action::usage_error;
  s.reason = std::move(reason);
  return s;
}

// The settings once every option is taken: the FILE, if one was named, decides what is done.
// `needs_file` is the first option given that only a split of a FILE takes, as it was written.
settings with_operands(settings s, const std::vector<std::string_view>& files, const std::string& needs_file) {
  if (files.size() > 1) return usage_error(s, "extra operand " + quoted(printable_name::of(files[1])));
  if (files.empty()) {
    if (!needs_file.empty())
      return usage_error(s, "option " + quoted(needs_file) + " is for a split of a FILE named on the command line");
    s.what = action::dialogue;
    return s;
  }
  s.file = files.front();
  s.what = action::scripted_run;
  return s;
}

}  // namespace

settings parse(std::span<const std::string_view> arguments) {
  argument_vector argv(arguments);
  settings s;
  std::vector<std::string_view> files;
  std::string needs_file;
  optind = 0;  // glibc starts afresh, the last parse forgotten
  opterr = 0;  // the reasons are told by the caller
  for (;;) {
    int index = -1;
    const int got = getopt_long(argv.count(), argv.pointers.data(), short_options, long_options, &index);
    if (got == -1) break;
    if (got == 1) {
      files.emplace_back(optarg);
    } else if (got == '?' || got == ':') {
      return usage_error(s, refusal(got, argv.words[static_cast<std::size_t>(optind - 1)]));
    } else if (got == opt_help || got == opt_version) {
      s.what = got == opt_help ? action::help : action::version;
      return s;
    } else if (!take_option(got, optarg, s)) {
      return usage_error(s, s.reason);
    } else if (needs_file.empty() && needs_a_file(got)) {
      needs_file = index >= 0 ? long_name(long_options[index]) : std::string("-") + static_cast<char>(got);
    }
  }
  for (int i = optind; i < argv.count(); ++i) files.emplace_back(argv.words[static_cast<std::size_t>(i)]);
  return with_operands(s, files, needs_file);
}

std::string_view help_text() {
  return "Usage: sheafwork [OPTION]... [FILE]\n"
         "Splits a text file into the page files PAGE1.TXT, PAGE2.TXT, ... in the current\n"
         "directory.\n"
         "\n"
         "Without FILE the program asks, on the terminal it runs in, for the file's name,\n"
         "whether to show what it writes, the lines per page and the characters per line.\n"
         "With FILE it splits that file at once, asking nothing and without the terminal;\n"
         "FILE of - is standard input. Long lines are told on standard error, the summary\n"
         "goes to standard output.\n"
         "\n"
         "  -l, --lines=N        lines per page, -32768 to 32767 but not 0 (default 75);\n"
         "                       1 or less closes a page after every line\n"
         "  -w, --width=N        longest line copied without a notice, 25 to 32767\n"
         "                       (default 72)\n"
         "  -d, --directory=DIR  write the page files in DIR, which must exist; FILE is\n"
         "                       still found from the current directory (default: the\n"
         "                       current directory)\n"
         "  -q, --quiet          no summary on standard output; failures and long lines\n"
         "                       are still told (default: off)\n"
         "      --view           also write every line written, notes included, to\n"
         "                       standard output (default: off)\n"
         "  -u, --lf             an LF alone also ends a line, for Unix text; also in the\n"
         "                       dialogue (default: off, only CR and CR LF end a line)\n"
         "      --utf8           read the source as UTF-8 text: a line's length is counted\n"
         "                       in the columns a terminal gives it; also in the dialogue\n"
         "                       (default: off, one byte is one character)\n"
         "      --help           show this text and exit\n"
         "      --version        show the version and exit\n"
         "\n"
         "-l, -w, -d, -q and --view need a FILE. Exit status: 0 done, 1 failed (a missing\n"
         "FILE, an error report), 2 a bad command line, 128+N ended by signal N.\n";
}

}  // namespace command_line
