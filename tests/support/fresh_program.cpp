/*
 * Resets global state that tests sharing one process would otherwise inherit from each other.
 */
#include "support/fresh_program.hpp"

#include "dialogue/program_values.hpp"
#include "pagination/run_kind.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/console/console.hpp"
#include "runtime/textfile/textfile.hpp"
#include "support/scripted_terminal.hpp"

void fresh_program() {
  textfile::close_all_quietly();
  console::reset();
  scripted::reset();
  // Cleared first, so a field the next call leaves alone keeps no old value.
  program_values::program = {};
  program_values::set_start_values();
  run_kind::current = run_kind::kind::dialogue;
  // These stand outside program_values::program, so each needs its own reset.
  textfile::lone_line_feed_ends_line = false;
  textfile::write_directory.reset();
  utf8_text::source_in_utf8 = false;
  textfile::count_after_end_mark = false;
  textfile::end_mark_found.reset();
}
