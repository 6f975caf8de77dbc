#pragma once

#include "runtime/common/errors.hpp"

// Opening the source, and the one failure policy of the program: a missing source is told and
// asked again for; every other failure stops the program with a one-row report.
namespace source {

// Opens the file named by the answer as file 1. Returns false, after the not-found notice, when
// there is no such file.
bool open_source();

void notice_not_found();

// Writes the report "Error N at pgm-ctr: P" on the next row and closes every open file.
// Returns the program's exit status after a report.
int stop_with_report(const errors::failure& failed);

}  // namespace source
