#include "command/command_line.hpp"

#include <limits>
#include <optional>
#include <vector>

#include "runtime/printable_name.hpp"

namespace command_line {
namespace {

enum class option { lines, width, view, lf, utf8, help, version };

struct long_option {
  std::string_view name;
  option which;
  bool takes_value;
};

constexpr long_option long_options[] = {
    {"lines", option::lines, true}, {"width", option::width, true},  {"view", option::view, false},
    {"lf", option::lf, false},      {"help", option::help, false},  {"version", option::version, false},
    {"utf8", option::utf8, false},
};

std::string quoted(std::string_view text) {
  std::string in_quotes;
  in_quotes.reserve(text.size() + 2);
  in_quotes.append(1, '\'').append(text).append(1, '\'');
  return in_quotes;
}

// The long option a name stands for: its own, or the one whose name it is the start of.
// Gives nothing and sets the reason when none or several fit.
std::optional<long_option> long_option_named(std::string_view name, std::string& reason) {
  std::vector<long_option> fitting;
  for (const long_option& o : long_options) {
    if (o.name == name) return o;
    if (o.name.starts_with(name)) fitting.push_back(o);
  }
  if (fitting.size() == 1) return fitting.front();
  if (fitting.empty()) {
    reason = "unrecognized option " + quoted("--" + std::string(name));
  } else {
    reason = "option " + quoted("--" + std::string(name)) + " is ambiguous; possibilities:";
    for (const long_option& o : fitting) reason.append(" ").append(quoted("--" + std::string(o.name)));
  }
  return std::nullopt;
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
bool take_value(option which, std::string_view value, settings& s) {
  const std::optional<std::int16_t> number = whole_number(value);
  if (which == option::lines) {
    if (!number || *number == 0) {
      s.reason = "invalid lines per page: " + quoted(value) + " (a whole number from -32768 to 32767, not 0)";
      return false;
    }
    s.lines_per_page = *number;
  } else {
    if (!number || *number < flow::shortest_max_line_chars) {
      s.reason = "invalid width: " + quoted(value) + " (a whole number from 25 to 32767)";
      return false;
    }
    s.max_line_chars = *number;
  }
  return true;
}

// One option as it stood on the command line, with its value if it takes one.
struct occurrence {
  option which;
  std::string written;
  std::string_view value;
};

settings usage_error(settings s) {
  s.what = action::usage_error;
  return s;
}

}  // namespace

settings parse(std::span<const std::string_view> arguments) {
  settings s;
  std::vector<std::string_view> files;
  // The first option given that only a run with a FILE takes, as it was written.
  std::string needs_file;
  bool options_ended = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument == "-" || !argument.starts_with('-')) {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }

    // Each option of this argument with its value, if it has one: one long option, or a
    // group of short ones of which only the last may take a value.
    std::vector<occurrence> given;
    if (argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const std::size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      const std::optional<long_option> o = long_option_named(name, s.reason);
      if (!o) return usage_error(s);
      occurrence taken{o->which, "--" + std::string(o->name), {}};
      if (equals != std::string_view::npos) {
        if (!o->takes_value) {
          s.reason = "option " + quoted(taken.written) + " doesn't allow an argument";
          return usage_error(s);
        }
        taken.value = body.substr(equals + 1);
      } else if (o->takes_value) {
        if (i + 1 == arguments.size()) {
          s.reason = "option " + quoted(taken.written) + " requires an argument";
          return usage_error(s);
        }
        taken.value = arguments[++i];
      }
      given.push_back(taken);
    } else {
      for (std::size_t j = 1; j < argument.size(); ++j) {
        const char letter = argument[j];
        const std::string written = std::string("-") + letter;
        if (letter == 'u') {
          given.push_back({option::lf, written, {}});
          continue;
        }
        if (letter != 'l' && letter != 'w') {
          s.reason = "invalid option -- " + quoted(std::string_view(&argument[j], 1));
          return usage_error(s);
        }
        occurrence taken{letter == 'l' ? option::lines : option::width, written, {}};
        if (j + 1 < argument.size()) {
          taken.value = argument.substr(j + 1);
        } else if (i + 1 < arguments.size()) {
          taken.value = arguments[++i];
        } else {
          s.reason = "option requires an argument -- " + quoted(std::string_view(&argument[j], 1));
          return usage_error(s);
        }
        given.push_back(taken);
        break;
      }
    }

    for (const auto& [which, written, value] : given) {
      switch (which) {
        case option::help:
          s.what = action::help;
          return s;
        case option::version:
          s.what = action::version;
          return s;
        case option::lf:
          s.unix_text = true;
          break;
        case option::utf8:
          s.utf8 = true;
          break;
        case option::view:
          s.view = true;
          if (needs_file.empty()) needs_file = written;
          break;
        case option::lines:
        case option::width:
          if (!take_value(which, value, s)) return usage_error(s);
          if (needs_file.empty()) needs_file = written;
          break;
      }
    }
  }

  if (files.size() > 1) {
    s.reason = "extra operand " + quoted(printable_name::of(files[1]));
    return usage_error(s);
  }
  if (files.empty()) {
    if (!needs_file.empty()) {
      s.reason = "option " + quoted(needs_file) + " is for a split of a FILE named on the command line";
      return usage_error(s);
    }
    s.what = action::dialogue;
    return s;
  }
  s.file = files.front();
  s.what = action::scripted_run;
  return s;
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
         "  -l, --lines=N  lines per page, -32768 to 32767 but not 0 (default 75);\n"
         "                 1 or less closes a page after every line\n"
         "  -w, --width=N  longest line copied without a notice, 25 to 32767 (default 72)\n"
         "      --view     also write every line written, notes included, to standard\n"
         "                 output (default: off)\n"
         "  -u, --lf       an LF alone also ends a line, for Unix text; also in the\n"
         "                 dialogue (default: off, only CR and CR LF end a line)\n"
         "      --utf8     the text is UTF-8: line widths in terminal columns, the echo\n"
         "                 in characters; also in the dialogue (default: off, in bytes)\n"
         "      --help     show this text and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "-l, -w and --view need a FILE. Exit status: 0 done, 1 failed (a missing FILE, an\n"
         "error report), 2 a bad command line, 128+N ended by signal N.\n";
}

}  // namespace command_line
