#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/console/terminal.hpp"

// The one way the program writes the screen and reads the keyboard: an 80x25 text screen with
// a cursor, kept as a model of cells and shown on the host's terminal through the seam of
// terminal.hpp. Rows 1-24 scroll; row 25 can be written but never scrolls.
namespace console {

struct state {
  terminal::screen shown;
  int foreground = 7;  // 0-15
  int background = 0;  // 0-7
  bool blink = false;
  // A write that filled column 80 of row 24 or 25 leaves the scroll it owes until more output
  // follows; move_cursor and clear_screen drop it.
  bool wrap_pending = false;
};

// The console's state for the whole run. Tests start each case from a fresh one with reset().
inline state now;

// Back to the console's start: a blank screen in light grey on black, cursor at row 1, column 1.
void reset();

void clear_screen();

// Foreground 0-15, or 16-31 for the same colours blinking; background 0-15 (shown modulo 8);
// border 0-15. Anything else is failure 5; arguments before the bad one have taken effect.
void set_colour(int foreground, std::optional<int> background = {}, std::optional<int> border = {});

// Row 1-25, column 1-80, else failure 5 and the cursor stays.
void move_cursor(int row, int column);

// Writes each code into the cursor's cell, none of them acted on. A text of at most 80
// characters that would pass column 80 starts on the next row.
void print_text(std::string_view text);

// Writes the text read as UTF-8, each character as itself: one the code page has goes in by
// its code, any other fills a cell of its own, or two for a wide one (which, at column 80,
// starts on the next row), and a combining mark goes over the character before it. A byte
// outside any valid sequence shows as its code. The fit rule counts the text's columns.
void print_utf8(std::string_view text);

// A sign position ("-" or a blank), the digits, one blank; under the same fit rule.
void print_number(int number);

void end_line();

// 1-80; 1 while a scroll is owed.
int cursor_column();

// count copies of the character code; count 0-32750 (above: failure 15), code 0-255.
std::string repeat_char(int count, int code);

// Shows the prompt, then takes keys up to Enter with Backspace, Left arrow and Esc erasing.
// Returns the typed characters, at most 255 of them, without a line end.
std::string read_line(std::string_view prompt = {});

// The next key as a one-character text, not echoed: Enter 13, Esc 27, Backspace 8, keys
// without a character code 0.
std::string read_key();

// Brings the host's terminal up to date. Output between key waits is shown at a bounded
// rate, so that a long echo costs no more than the writing of the cells.
void show();

// Hands the terminal back as it was found (line mode, echo, flow control, the cursor shown),
// with the last screen left on it. Every way out of the program ends here; a second call does
// nothing.
void give_back();

// The part of give_back that a dying program can still do from a signal handler: the terminal's
// modes as they were found and the cursor shown, nothing drawn. Async-signal-safe.
void give_back_at_once();

}  // namespace console
