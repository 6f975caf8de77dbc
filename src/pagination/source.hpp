#pragma once

#include "runtime/common/errors.hpp"

// The dialogue's source and how a failure ends the dialogue: a missing source is told and asked
// again for; every other failure stops the dialogue with a one-row report. A scripted run
// opens its FILE and tells its failures itself (scripted_run).
namespace source {

// Opens the file named by the answer as file 1. Returns false, after the not-found notice, when
// there is no such file.
bool open_source();

// Writes the report "Error N at pgm-ctr: P" on the next row and closes every open file.
// Returns the program's exit status after a report.
int stop_with_report(const errors::failure& failed);

}  // namespace source
