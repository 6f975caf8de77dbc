#include "support/fresh_program.hpp"

#include "dialogue/program_values.hpp"
#include "runtime/console.hpp"
#include "runtime/textfile.hpp"
#include "support/scripted_terminal.hpp"

void fresh_program() {
  textfile::close_all_quietly();
  console::reset();
  scripted::reset();
  flow::program = {};
  flow::set_start_values();
}
