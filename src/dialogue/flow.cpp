/*
 * Leads the user from the title screen through four questions to the split and the summary, in a
 * fixed order. The answers go into the shared program values, which also hold the notice indent,
 * so the start values are set before the first question. An empty source name ends the run early
 * through the same finish() as a normal end. A failure raised inside run()'s try block is turned
 * into a report there, while an interrupt passes through to the caller.
 */
#include "dialogue/flow.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/integer_value.hpp"
#include "dialogue/program_values.hpp"
#include "dialogue/screen_areas.hpp"
#include "dialogue/screen_layout.hpp"
#include "pagination/source.hpp"
#include "pagination/splitter.hpp"
#include "runtime/common/errors.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/console/colours.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/textfile.hpp"

namespace flow {
namespace {

using namespace screen_layout;
using program_values::program;

constexpr std::array<std::string_view, 9> help_text = {
    "       This program splits an ASCII file into pages, appending a",
    "    (con't on page .) and prefacing a (con't from page .) to each",
    "    page.",
    "",
    "       It also replaces blank lines with three spaces, and notes",
    "    whether a line is longer than the number of characters you specify.",
    "    However, it does not edit those lines.  You have to do it yourself.",
    "",
    "       The pages are output as page[n].txt",
};

// The two numeric questions, each with its default in brackets.
const std::string lines_per_page_prompt =
    "Number of lines per page [" + std::to_string(program_values::default_lines_per_page) + "] ";
const std::string max_line_chars_prompt =
    "Maximum number of characters per line [" + std::to_string(program_values::default_max_line_chars) + "] ";

void show_title_screen() {
  console::move_cursor(title.row, title.column);
  console::set_colour(colours::yellow);
  console::print_text("SHEAFWORK");
  console::end_line();
  console::end_line();
  console::set_colour(colours::light_green);
  for (std::string_view line : help_text) {
    console::print_text(line);
    console::end_line();
  }
  screen_areas::pause_for_key();
  console::clear_screen();
}

// Asks for the source until one opens. Returns false when the answer is empty.
bool ask_source_name() {
  for (;;) {
    // A missing file brings the loop round again, and blanking from the question's column removes
    // the refused name before the prompt is written anew.
    screen_areas::clear_to_line_end(source_name_question.row, source_name_question.column);
    console::set_colour(colours::light_magenta);
    program.source_name = console::read_line("Name of file to be paginated ");
    if (program.source_name.empty()) return false;
    if (source::open_source()) return true;
  }
}

void ask_view_output() {
  console::move_cursor(view_question.row, view_question.column);
  console::print_text("Do you want to view the output ? [n/Y] ");
  // A single key answers, with no second try: a key other than Y, y or Enter counts as no.
  program.response = console::read_key();
  // The capital Y in the prompt marks yes as the default, so Enter chooses it too.
  const bool yes = program.response == "Y" || program.response == "y" || program.response == "\r";
  program.view_output = yes ? 1 : 0;
}

void ask_lines_per_page() {
  for (;;) {
    screen_areas::clear_area(lines_per_page_question.row, lines_per_page_question.column);
    program.response = console::read_line(lines_per_page_prompt);
    if (program.response.empty()) {
      program.lines_per_page = program_values::default_lines_per_page;
      return;
    }
    // Text that is no number and a value that rounds to 0, such as 0.5, both give 0 and are asked
    // again; -5 passes. An answer of 40000 does not come back here: it raises an overflow failure,
    // which ends the dialogue in run().
    program.lines_per_page = integer_value::of(program.response, errors::position::lines_per_page_answer);
    if (program.lines_per_page != 0) return;
    screen_areas::notice_invalid_response();
  }
}

void ask_max_line_chars() {
  for (;;) {
    screen_areas::clear_area(max_line_chars_question.row, max_line_chars_question.column);
    console::print_text(max_line_chars_prompt);
    program.response = console::read_line();
    if (program.response.empty()) {
      program.max_line_chars = program_values::default_max_line_chars;
      return;
    }
    program.max_line_chars = integer_value::of(program.response, errors::position::max_line_chars_answer);
    // An answer of 24.5 rounds half to even to 24 and is refused; 25 is taken. A refused value
    // stays in the program values only until the next answer replaces it.
    if (program.max_line_chars >= program_values::shortest_max_line_chars) return;
    screen_areas::notice_invalid_response();
  }
}

// Closes what is still open, restores the colours and clears the screen. Returns exit status 0.
int finish() {
  // run() calls finish() inside its try block, so a failure raised while closing is reported like
  // one from the split.
  textfile::close_all_files(errors::position::close_at_finish);
  console::set_colour(colours::light_grey, colours::black, colours::black);
  console::clear_screen();
  return exit_status::normal_end;
}

}  // namespace

int run(const page_names::naming& pages) {
  console::clear_screen();
  try {
    program_values::set_start_values();
    console::set_colour(colours::light_green, colours::black, colours::cyan);
    show_title_screen();
    if (!ask_source_name()) return finish();
    ask_view_output();
    ask_lines_per_page();
    ask_max_line_chars();
    // Only the naming is set here; the other settings keep their defaults, unlike a scripted
    // run's.
    splitter::settings how;
    how.naming = pages;
    splitter::split_source(how);
    screen_areas::summary_then_pause();
    return finish();
  } catch (const errors::failure& failed) {
    return source::stop_with_report(failed);
  }
}

}  // namespace flow
