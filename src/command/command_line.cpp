#include "command/command_line.hpp"

#include <getopt.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "command/options.hpp"
#include "runtime/common/quote.hpp"

namespace command_line {
namespace {

// The options as getopt_long takes them: the letters, each followed by ':' where it takes a
// value, and the long names, ended by an empty entry.
struct getopt_tables {
  std::string letters;
  std::vector<::option> long_names;
};

getopt_tables tables_for_getopt() {
  // A leading '-' hands each operand over in its place, whatever POSIXLY_CORRECT says; ':' has a
  // missing value told apart from an unknown option.
  getopt_tables t{"-:", {}};
  for (const options::option& o : options::all()) {
    const int takes = o.argument.empty() ? no_argument : required_argument;
    if (o.value < options::view) t.letters.append(1, static_cast<char>(o.value)).append(takes ? ":" : "");
    t.long_names.push_back({o.name.data(), takes, nullptr, o.value});
  }
  t.long_names.push_back({nullptr, 0, nullptr, 0});
  return t;
}

const getopt_tables& getopt_options() {
  static const getopt_tables t = tables_for_getopt();
  return t;
}

// The range of the program's 16-bit numbers.
constexpr long smallest = std::numeric_limits<std::int16_t>::min();
constexpr long largest = std::numeric_limits<std::int16_t>::max();

std::string long_name(const options::option& o) { return "--" + std::string(o.name); }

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
  for (const options::option& o : options::all()) {
    if (!o.name.starts_with(name)) continue;
    possibilities.append(" ").append(quote::always(long_name(o)));
    ++fitting;
  }
  if (fitting < 2) return "unrecognized option " + quote::always("--" + std::string(name));
  return "option " + quote::always("--" + std::string(name)) + " is ambiguous; possibilities:" + possibilities;
}

// What getopt_long refused, in the words it would have printed itself; `argument` is the one it
// was reading, which for a long option is always the one before optind.
std::string refusal(int got, std::string_view argument) {
  const std::string letter(1, static_cast<char>(optopt));
  const options::option* const o = options::by_value(optopt);
  if (got == ':') {
    if (argument.starts_with("--") && o != nullptr)
      return "option " + quote::always(long_name(*o)) + " requires an argument";
    return "option requires an argument -- " + quote::always(letter);
  }
  if (optopt == 0) return unknown_long_option(argument);
  // Only a long option can be refused by a value given to it: every letter known takes one or not.
  if (o != nullptr && o->argument.empty())
    return "option " + quote::always(long_name(*o)) + " doesn't allow an argument";
  return "invalid option -- " + quote::always(letter);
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
    if (value > -smallest) return std::nullopt;  // past any magnitude a value may have
  }
  if (negative) value = -value;
  if (value < smallest || value > largest) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// Takes an option's value into the settings; false, with the reason, when it is refused as the
// dialogue refuses it or is no such number at all.
bool take_value(int which, std::string_view value, settings& s) {
  const std::optional<std::int16_t> number = whole_number(value);
  if (which == 'l') {
    if (!number || *number == 0) {
      s.reason = "invalid lines per page: " + quote::always(value) + " (a whole number from " +
                 std::to_string(smallest) + " to " + std::to_string(largest) + ", not 0)";
      return false;
    }
    s.lines_per_page = *number;
  } else {
    if (!number || *number < program_values::shortest_max_line_chars) {
      s.reason = "invalid width: " + quote::always(value) + " (a whole number from " +
                 std::to_string(program_values::shortest_max_line_chars) + " to " + std::to_string(largest) + ")";
      return false;
    }
    s.max_line_chars = *number;
  }
  return true;
}

// Takes --page-name's FORMAT into the settings; false, with the reason, when it is refused.
bool take_page_name(std::string_view format, settings& s) {
  std::string why;
  const std::optional<page_names::naming> naming = page_names::from_format(format, why);
  if (!naming) {
    s.reason = "invalid page name: " + quote::always(format) + " (" + why + ")";
    return false;
  }
  s.page_names = *naming;
  return true;
}

// Takes one option into the settings; false, with the reason, for a value refused.
bool take_option(int which, const char* value, settings& s) {
  switch (which) {
    case 'l':
    case 'w': return take_value(which, value, s);
    case options::page_name: return take_page_name(value, s);
    case 'u': s.unix_text = true; break;
    case 'd': s.directory = value; break;
    case 'q': s.quiet = true; break;
    case options::view: s.view = true; break;
    case options::utf8: s.utf8 = true; break;
    default: break;
  }
  return true;
}

bool needs_a_file(int which) {
  const options::option* o = options::by_value(which);
  return o != nullptr && o->needs_file;
}

settings usage_error(settings s, std::string reason) {
  s.what = action::usage_error;
  s.reason = std::move(reason);
  return s;
}

// The settings once every option is taken: the FILE, if one was named, decides what is done.
// `needs_file` is the first option given that only a split of a FILE takes, as it was written.
settings with_operands(settings s, const std::vector<std::string_view>& files, const std::string& needs_file) {
  if (files.size() > 1) return usage_error(s, "extra operand " + quote::always(files[1]));
  if (files.empty()) {
    if (!needs_file.empty())
      return usage_error(s,
                         "option " + quote::always(needs_file) + " is for a split of a FILE named on the command line");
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
    const getopt_tables& t = getopt_options();
    const int got = getopt_long(argv.count(), argv.pointers.data(), t.letters.c_str(), t.long_names.data(), &index);
    if (got == -1) break;
    if (got == 1) {
      files.emplace_back(optarg);
    } else if (got == '?' || got == ':') {
      return usage_error(s, refusal(got, argv.words[static_cast<std::size_t>(optind - 1)]));
    } else if (got == options::help || got == options::version) {
      s.what = got == options::help ? action::help : action::version;
      return s;
    } else if (!take_option(got, optarg, s)) {
      return usage_error(s, s.reason);
    } else if (needs_file.empty() && needs_a_file(got)) {
      // As it was written: by its long name, or by its letter.
      needs_file = index >= 0 ? long_name(options::all()[static_cast<std::size_t>(index)])
                              : options::shortest_name(*options::by_value(got));
    }
  }
  for (int i = optind; i < argv.count(); ++i) files.emplace_back(argv.words[static_cast<std::size_t>(i)]);
  return with_operands(s, files, needs_file);
}

}  // namespace command_line
