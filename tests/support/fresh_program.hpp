#pragma once

// Puts the program back as it is before it starts: a fresh console and program values, no
// keys scripted and no file open. Each in-process test of the program's flow begins here.
void fresh_program();
