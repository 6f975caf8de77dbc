#pragma once

#include <array>
#include <cstdint>
#include <string>

// The seam between the program and the host's terminal. The program links the curses host
// (terminal_curses.cpp); the tests link a scripted stand-in that takes keys from a script
// and keeps the last screen it was shown.
namespace terminal {

inline constexpr int rows = 25;
inline constexpr int columns = 80;

// Which part of a character a cell shows: all of it, or one half of a wide character.
enum class part : std::uint8_t { whole, left_half, right_half };

struct cell {
  std::uint8_t code = 32;       // 0-255, drawn as one glyph, never acted on
  std::uint8_t foreground = 7;  // 0-15
  std::uint8_t background = 0;  // 0-7
  bool blink = false;
  // UTF-8 text brings characters the code page has no code for. A cell holding one shows it
  // instead of its code, which is then '?' (' ' in the right half of a wide character), the
  // stand-in for a terminal that cannot show it. A wide character takes two cells, its left
  // and right half; a half whose other half has been written over shows as a blank. `mark` is
  // a combining mark shown over what the cell shows. A cell written by its code has neither.
  part shows = part::whole;
  std::uint8_t unused[3] = {};
  char32_t character = 0;
  char32_t mark = 0;
};
// The padding is spelt out: with a gap in it, a cell is copied piece by piece, and the echo
// copies one for every character it writes.
static_assert(sizeof(cell) == 16);

constexpr std::array<std::uint8_t, rows> rows_in_order() {
  std::array<std::uint8_t, rows> order{};
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = static_cast<std::uint8_t>(r);
  return order;
}

// The 80x25 text screen. Rows are stored through an indirection so that scrolling moves
// row numbers, not cells.
struct screen {
  std::array<cell, rows * columns> storage{};
  std::array<std::uint8_t, rows> stored_row =
      rows_in_order();    // screen row r (0-based) shows storage row stored_row[r]
  int cursor_row = 1;     // 1-25
  int cursor_column = 1;  // 1-80
  bool cursor_visible = false;
  int border = 0;  // 0-15

  const cell& at(int row, int column) const {
    return storage[static_cast<std::size_t>(stored_row[static_cast<std::size_t>(row - 1)] * columns + column - 1)];
  }
  cell& at(int row, int column) {
    return storage[static_cast<std::size_t>(stored_row[static_cast<std::size_t>(row - 1)] * columns + column - 1)];
  }
};

// Keys come as their character code 0-255 (Enter 13, Esc 27, Backspace 8, keys without a
// character code 0), or as key_left.
inline constexpr int key_left = 256;
inline constexpr int key_backspace = 8;
inline constexpr int key_enter = 13;
inline constexpr int key_escape = 27;

// Takes over the user's terminal. Returns an empty text on success, else one line saying why
// the program cannot run here.
std::string open();

// Brings the terminal up to date with the screen now.
void draw(const screen& shown);

// Brings the terminal up to date, then waits for the next key. An interrupt or the terminal
// going away while waiting ends the wait with interrupt::interrupted.
int next_key(const screen& shown);

// Shows the last screen, gives the terminal back as it was found (echo, line mode, flow control,
// cursor shown) and leaves that screen on it. Safe to call more than once, and before open().
void close(const screen& shown);

// For a program that is dying of a signal: puts back the terminal's modes as open() found them
// and shows the cursor, with async-signal-safe calls only. Draws nothing; does nothing before
// open(), after close() or the second time.
void give_back_at_once();

}  // namespace terminal
