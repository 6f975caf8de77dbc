/*
 * Resets two strings and the page number, leaving every other shared value as it stands.
 */
#include "dialogue/program_values.hpp"

namespace program_values {

void set_start_values() {
  program.blank_substitute = "   ";
  program.notice_indent = "     ";
  program.page_number = 1;
}

}  // namespace program_values
