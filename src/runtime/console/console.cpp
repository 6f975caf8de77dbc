#include "runtime/console/console.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "runtime/common/codepage.hpp"
#include "runtime/common/error_numbers.hpp"
#include "runtime/common/errors.hpp"
#include "runtime/common/limits.hpp"
#include "runtime/common/utf8_codec.hpp"
#include "runtime/common/utf8_text.hpp"

namespace console {
namespace {

constexpr int last_scrolling_row = 24;

// Drawing the whole screen costs far more than writing a line of cells, so output between key
// waits reaches the host at most this often; a key wait always shows the screen as it is.
constexpr auto draw_interval = std::chrono::milliseconds(40);
std::chrono::steady_clock::time_point last_draw{};

void draw_now() {
  terminal::draw(now.shown);
  last_draw = std::chrono::steady_clock::now();
}

// Output before the first wait starts the clock instead of drawing, so that a first screen
// written at once (the title) goes out whole at its key wait.
void screen_changed() {
  const auto at = std::chrono::steady_clock::now();
  if (last_draw == std::chrono::steady_clock::time_point{}) last_draw = at;
  if (at - last_draw >= draw_interval) draw_now();
}

int wait_for_key() {
  const int key = terminal::next_key(now.shown);
  last_draw = std::chrono::steady_clock::now();
  return key;
}

// The character code a key stands for; a key the host could not name has none, which is 0.
char key_code(int key) {
  if (key < 0 || key > 255) return '\0';
  return static_cast<char>(static_cast<unsigned char>(key));
}

terminal::cell painted(std::uint8_t code) {
  return {code, static_cast<std::uint8_t>(now.foreground), static_cast<std::uint8_t>(now.background), now.blink};
}

// The blank is copied from the row's first cell: copying a cell put together in place costs
// several times as much, and a scroll blanks a row for every line echoed.
void blank_row(int row) {
  terminal::cell* first = &now.shown.at(row, 1);
  first[0] = painted(' ');
  std::fill(first + 1, first + terminal::columns, first[0]);
}

// Rows 2-24 move up one; the storage row that showed row 1 comes back as a blank row 24.
void scroll_up() {
  auto& order = now.shown.stored_row;
  std::rotate(order.begin(), order.begin() + 1, order.begin() + last_scrolling_row);
  blank_row(last_scrolling_row);
}

void to_next_row() {
  auto& s = now.shown;
  if (s.cursor_row < last_scrolling_row) {
    ++s.cursor_row;
  } else {
    scroll_up();
    s.cursor_row = last_scrolling_row;
  }
  s.cursor_column = 1;
}

void settle_owed_scroll() {
  if (!now.wrap_pending) return;
  now.wrap_pending = false;
  to_next_row();
}

// One cell on, as every write moves: from column 80 of rows 1-23 to the next row at once, from
// rows 24 and 25 with the scroll owed.
void step_right() {
  auto& s = now.shown;
  if (s.cursor_column < terminal::columns) {
    ++s.cursor_column;
  } else if (s.cursor_row < last_scrolling_row) {
    ++s.cursor_row;
    s.cursor_column = 1;
  } else {
    now.wrap_pending = true;
  }
}

// Writes the codes row run by row. Filling column 80 of rows 1-23 moves on at once; on rows 24
// and 25 the scroll is owed to whatever comes next.
void write(std::string_view text) {
  auto& s = now.shown;
  std::size_t done = 0;
  while (done < text.size()) {
    settle_owed_scroll();
    const auto room = static_cast<std::size_t>(terminal::columns + 1 - s.cursor_column);
    const std::size_t run = std::min(room, text.size() - done);
    terminal::cell* out = &s.at(s.cursor_row, s.cursor_column);
    const terminal::cell paint = painted(0);
    for (std::size_t k = 0; k < run; ++k) {
      out[k] = paint;
      out[k].code = static_cast<std::uint8_t>(text[done + k]);
    }
    done += run;
    // The cursor goes onto the run's last cell, then one cell on.
    s.cursor_column += static_cast<int>(run) - 1;
    step_right();
  }
}

// The fit rule: a text of at most 80 columns that would pass column 80 starts on the next row.
void fit(std::size_t width) {
  if (width <= static_cast<std::size_t>(terminal::columns) &&
      cursor_column() + static_cast<int>(width) - 1 > terminal::columns)
    end_line();
}

void print_fitted(std::string_view text) {
  if (text.empty()) return;
  fit(text.size());
  write(text);
  screen_changed();
}

// Puts the cell under the cursor and moves on; returns the cell written.
terminal::cell* put(const terminal::cell& c) {
  settle_owed_scroll();
  terminal::cell* written = &now.shown.at(now.shown.cursor_row, now.shown.cursor_column);
  *written = c;
  step_right();
  return written;
}

terminal::cell character_cell(char32_t character, terminal::part shows) {
  terminal::cell c = painted(shows == terminal::part::right_half ? ' ' : '?');
  c.character = character;
  c.shows = shows;
  return c;
}

// Writes one character of UTF-8 text after the cell `before` (nullptr at the text's start);
// returns the cell that a combining mark after it goes over.
terminal::cell* put_character(const utf8_codec::character& c, terminal::cell* before) {
  if (!c.valid || c.code < 0x80) return put(painted(static_cast<std::uint8_t>(c.code)));
  const int width = utf8_text::columns_of(c.code);
  if (width == 0) {
    // A mark with nothing before it in the text shows over a blank of its own. A cell keeps
    // one mark; later ones are not shown.
    if (before == nullptr) before = put(painted(' '));
    if (before->mark == 0) before->mark = c.code;
    return before;
  }
  if (width == 1) {
    if (const std::uint8_t code = codepage::code_of(c.code); code != 0) return put(painted(code));
    return put(character_cell(c.code, terminal::part::whole));
  }
  // Both halves stay on one row: column 80 is left blank and the character starts the next.
  settle_owed_scroll();
  if (now.shown.cursor_column == terminal::columns) put(painted(' '));
  terminal::cell* left = put(character_cell(c.code, terminal::part::left_half));
  put(character_cell(c.code, terminal::part::right_half));
  return left;
}

// One cell back, over a row boundary if need be, and blanked; the cursor stays on it.
void erase_back() {
  settle_owed_scroll();
  auto& s = now.shown;
  if (s.cursor_column > 1) {
    --s.cursor_column;
  } else if (s.cursor_row > 1) {
    --s.cursor_row;
    s.cursor_column = terminal::columns;
  }
  s.at(s.cursor_row, s.cursor_column) = painted(' ');
}

}  // namespace

void reset() {
  now = {};
  last_draw = {};
}

void clear_screen() {
  for (int row = 1; row <= terminal::rows; ++row) blank_row(row);
  now.shown.cursor_row = 1;
  now.shown.cursor_column = 1;
  now.wrap_pending = false;
  screen_changed();
}

void set_colour(int foreground, std::optional<int> background, std::optional<int> border) {
  if (foreground < 0 || foreground > 31) errors::raise(error_numbers::bad_argument, errors::position::set_colour);
  now.foreground = foreground % 16;
  now.blink = foreground >= 16;
  if (background) {
    if (*background < 0 || *background > 15) errors::raise(error_numbers::bad_argument, errors::position::set_colour);
    now.background = *background % 8;
  }
  if (border) {
    if (*border < 0 || *border > 15) errors::raise(error_numbers::bad_argument, errors::position::set_colour);
    now.shown.border = *border;
    screen_changed();
  }
}

void move_cursor(int row, int column) {
  if (row < 1 || row > terminal::rows || column < 1 || column > terminal::columns)
    errors::raise(error_numbers::bad_argument, errors::position::move_cursor);
  now.shown.cursor_row = row;
  now.shown.cursor_column = column;
  now.wrap_pending = false;
}

void print_text(std::string_view text) { print_fitted(text); }

void print_utf8(std::string_view text) {
  if (text.empty()) return;
  fit(static_cast<std::size_t>(utf8_text::columns(text)));
  terminal::cell* before = nullptr;
  for (std::size_t at = 0; at < text.size();) {
    const utf8_codec::character c = utf8_codec::decode(text, at);
    before = put_character(c, before);
    at += c.bytes;
  }
  screen_changed();
}

void print_number(int number) {
  std::array<char, 16> text{};
  text[0] = number < 0 ? '-' : ' ';
  const long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
  char* end = std::to_chars(text.data() + 1, text.data() + text.size() - 1, magnitude).ptr;
  *end++ = ' ';
  print_fitted({text.data(), static_cast<std::size_t>(end - text.data())});
}

// A line end alone is not worth a look at the clock: an echoed line is a text and its line end,
// and the text that follows, or the next key wait, shows the move.
void end_line() {
  settle_owed_scroll();
  to_next_row();
}

int cursor_column() { return now.wrap_pending ? 1 : now.shown.cursor_column; }

std::string repeat_char(int count, int code) {
  if (count < 0 || code < 0 || code > 255) errors::raise(error_numbers::bad_argument, errors::position::repeat_char);
  if (static_cast<std::size_t>(count) > limits::longest_string)
    errors::raise(error_numbers::line_too_long, errors::position::repeat_char);
  return std::string(static_cast<std::size_t>(count), static_cast<char>(static_cast<unsigned char>(code)));
}

std::string read_line(std::string_view prompt) {
  write(prompt);
  std::string typed;
  typed.reserve(limits::longest_typed_line);
  now.shown.cursor_visible = true;
  for (;;) {
    const int key = wait_for_key();
    if (key == terminal::key_enter) break;
    if (key == terminal::key_backspace || key == terminal::key_left) {
      if (!typed.empty()) {
        typed.pop_back();
        erase_back();
      }
    } else if (key == terminal::key_escape) {
      for (; !typed.empty(); typed.pop_back()) erase_back();
    } else if (typed.size() < limits::longest_typed_line) {
      typed.push_back(key_code(key));
      write({&typed.back(), 1});
    }
  }
  now.shown.cursor_visible = false;
  end_line();
  return typed;
}

std::string read_key() {
  now.shown.cursor_visible = false;
  return std::string(1, key_code(wait_for_key()));
}

void show() { draw_now(); }

void give_back() { terminal::close(now.shown); }

void give_back_at_once() { terminal::give_back_at_once(); }

}  // namespace console
