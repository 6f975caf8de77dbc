#pragma once

#include <string>
#include <string_view>
#include <vector>

// The options the command line takes: the one list that the parsing, --help and the manual
// page's test all read, each option with its value and its default.
namespace options {

// What getopt_long gives for an option: its letter, or for one without a letter of its own a
// value no character has.
enum : int { view = 256, help, version, utf8, page_name };

struct option {
  int value;                  // the letter, or one of the values above
  std::string_view name;      // the long name, after "--"
  std::string_view argument;  // the value's name ("N", "DIR"), or "" for an option that takes none
  bool needs_file;            // only the split of a FILE named on the command line takes it
  std::string default_value;  // as --help and the manual page give it; "" where there is none
  std::string words;          // what it does, for --help
};

// In the order --help lists them, which is also the order of the possibilities an ambiguous
// start is told with.
const std::vector<option>& all();

// The option by the value getopt_long gives for it, or nullptr.
const option* by_value(int value);

// "-l" for an option with a letter, else "--view".
std::string shortest_name(const option& o);

// The option's lines in --help: its names, its words and its default.
std::string help_entry(const option& o);

// Every option with its default, for --help.
const std::string& help_text();

}  // namespace options
