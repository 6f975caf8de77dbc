#pragma once

// Puts the program back as it is when the flow has just started: a fresh console, the program
// values at their start values (by the flow's own routine), no keys scripted and no file open.
void fresh_program();
