#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dialogue/program_values.hpp"
#include "pagination/page_names.hpp"

// What the command line asks for, read by getopt_long as the GNU tools read theirs: long options as
// --name=value or --name value and by any unambiguous start of their name, short options
// grouped (-ul 3, -ul3), options and the FILE in any order, and -- ending the options.
namespace command_line {

enum class action {
  dialogue,      // no FILE: the questions on the terminal
  scripted_run,  // a FILE: the split at once, without the terminal
  help,
  version,
  usage_error,
};

struct settings {
  action what = action::dialogue;
  bool unix_text = false;  // --lf: an LF alone also ends a line
  bool utf8 = false;       // --utf8: the text is UTF-8, its widths counted in terminal columns
  bool view = false;       // --view: every line written also goes to standard output
  bool quiet = false;      // --quiet: no summary on standard output
  std::int16_t lines_per_page = program_values::default_lines_per_page;
  std::int16_t max_line_chars = program_values::default_max_line_chars;
  std::string file;  // the source as given; "-" is standard input
  // --directory: where the page files go, as given; none for the working directory
  std::optional<std::string> directory;
  page_names::naming page_names;  // --page-name: how the page files are named
  std::string reason;             // for a usage error, what is wrong, in one line
};

// The arguments after the program's own name.
settings parse(std::span<const std::string_view> arguments);

}  // namespace command_line
