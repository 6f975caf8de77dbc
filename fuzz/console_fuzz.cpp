// The console model fed any mix of writes, moves, colours and keys: after every step the
// cursor is on the screen, every cell holds colours the screen can show and, when it holds a
// character of UTF-8 text, that character as the console keeps it, and the rows are still
// each stored once. A line of UTF-8 text that fits a row shows each character as itself. Arguments out of range must
// fail with 5 (or 15 for a long repeat) and leave the cursor where it was; the keys of a read give what they spell.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/common/codepage.hpp"
#include "runtime/common/errors.hpp"
#include "runtime/common/utf8_codec.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/console/console.hpp"
#include "runtime/console/terminal.hpp"
#include "support/scripted_terminal.hpp"

namespace {

constexpr int bad_argument = 5;
constexpr int too_long = 15;
constexpr int enter = terminal::key_enter;
constexpr int backspace = terminal::key_backspace;
constexpr int escape = terminal::key_escape;
constexpr std::size_t longest_typed = 255;

void check(bool holds) {
  if (!holds) std::abort();
}

// The fuzzer's bytes, taken from the front; an exhausted input reads as zeros.
struct input {
  const std::uint8_t* at;
  std::size_t left;
};

bool empty(const input& in) { return in.left == 0; }

std::uint8_t take_byte(input& in) {
  if (in.left == 0) return 0;
  --in.left;
  return *in.at++;
}

// Mostly small numbers around the valid ranges, now and then any 32-bit value.
int take_int(input& in) {
  const std::uint8_t b = take_byte(in);
  if (b < 0xF0) return b - 3;
  std::uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw = raw << 8 | take_byte(in);
  int value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

std::string take_text(input& in, std::size_t length) {
  std::string text;
  while (text.size() < length && !empty(in)) text += static_cast<char>(take_byte(in));
  return text;
}

// 0xFE is Left arrow; 0xFF lets the next byte stand for itself, so that 254 and 255 are keys too.
int take_key(input& in) {
  const std::uint8_t b = take_byte(in);
  if (b == 0xFE) return terminal::key_left;
  if (b == 0xFF) return take_byte(in);
  return b;
}

void queue_keys(input& in) {
  const int count = take_byte(in) % 64;
  for (int i = 0; i < count && !empty(in); ++i) scripted::press(take_key(in));
}

void check_failure(const errors::failure& failed, int error_number, errors::position at) {
  check(failed.error_number == error_number && failed.error_position == static_cast<int>(at));
}

void check_screen() {
  const auto& shown = console::now.shown;
  check(shown.cursor_row >= 1 && shown.cursor_row <= terminal::rows);
  check(shown.cursor_column >= 1 && shown.cursor_column <= terminal::columns);
  for (const terminal::cell& c : shown.storage) {
    check(c.foreground <= 15 && c.background <= 7);
    check(c.mark == 0 || utf8_text::columns_of(c.mark) == 0);
    if (c.character == 0) {
      check(c.shows == terminal::part::whole);
      continue;
    }
    // Only a character the code page lacks has a cell of its own, '?' as its stand-in.
    check(c.character >= 0x80 && codepage::code_of(c.character) == 0);
    check(utf8_text::columns_of(c.character) == (c.shows == terminal::part::whole ? 1 : 2));
    check(c.code == (c.shows == terminal::part::right_half ? ' ' : '?'));
  }
  std::array<std::uint8_t, terminal::rows> rows = shown.stored_row;
  std::sort(rows.begin(), rows.end());
  check(rows == terminal::rows_in_order());
  check(console::now.foreground >= 0 && console::now.foreground <= 15);
  check(console::now.background >= 0 && console::now.background <= 7);
  check(shown.border >= 0 && shown.border <= 15);
}

bool cursor_at(int row, int column) {
  return console::now.shown.cursor_row == row && console::now.shown.cursor_column == column;
}

void move(input& in) {
  const int row = take_int(in);
  const int column = take_int(in);
  const int was_row = console::now.shown.cursor_row;
  const int was_column = console::now.shown.cursor_column;
  const bool fits = row >= 1 && row <= terminal::rows && column >= 1 && column <= terminal::columns;
  try {
    console::move_cursor(row, column);
    check(fits && cursor_at(row, column) && !console::now.wrap_pending);
  } catch (const errors::failure& failed) {
    check_failure(failed, bad_argument, errors::position::move_cursor);
    check(!fits && cursor_at(was_row, was_column));
  }
}

void colour(input& in) {
  const int arguments = take_byte(in) % 3 + 1;
  const int foreground = take_int(in);
  const std::optional<int> background = arguments > 1 ? std::optional<int>(take_int(in)) : std::nullopt;
  const std::optional<int> border = arguments > 2 ? std::optional<int>(take_int(in)) : std::nullopt;
  const bool foreground_fits = foreground >= 0 && foreground <= 31;
  const bool background_fits = !background || (*background >= 0 && *background <= 15);
  const bool border_fits = !border || (*border >= 0 && *border <= 15);
  const int was_border = console::now.shown.border;
  try {
    console::set_colour(foreground, background, border);
    check(foreground_fits && background_fits && border_fits);
  } catch (const errors::failure& failed) {
    check_failure(failed, bad_argument, errors::position::set_colour);
    check(!(foreground_fits && background_fits && border_fits));
  }
  // What came before the bad argument has taken effect, and nothing after it.
  if (foreground_fits) check(console::now.foreground == foreground % 16 && console::now.blink == (foreground >= 16));
  if (foreground_fits && background && background_fits) check(console::now.background == *background % 8);
  const bool border_set = foreground_fits && background_fits && border && border_fits;
  check(console::now.shown.border == (border_set ? *border : was_border));
}

// What read_line must give for the keys waiting now, or nothing when they hold no Enter.
std::optional<std::string> expected_line() {
  std::string typed;
  for (int key : scripted::keys) {
    if (key == enter) return typed;
    if (key == backspace || key == terminal::key_left) {
      if (!typed.empty()) typed.pop_back();
    } else if (key == escape) {
      typed.clear();
    } else if (typed.size() < longest_typed) {
      typed += static_cast<char>(key);
    }
  }
  return std::nullopt;
}

void read_a_line(input& in) {
  const std::string prompt = take_text(in, take_byte(in) % 20);
  queue_keys(in);
  const std::optional<std::string> expected = expected_line();
  try {
    const std::string typed = console::read_line(prompt);
    check(expected && typed == *expected);
    check(!console::now.shown.cursor_visible);
  } catch (const scripted::script_exhausted&) {
    check(!expected);
  }
}

void read_a_key(input& in) {
  queue_keys(in);
  const std::optional<int> next = scripted::keys.empty() ? std::nullopt : std::optional<int>(scripted::keys.front());
  try {
    const std::string key = console::read_key();
    check(next && key.size() == 1);
    const int code = *next == terminal::key_left ? 0 : *next;
    check(static_cast<unsigned char>(key[0]) == code);
    check(!console::now.shown.cursor_visible);
  } catch (const scripted::script_exhausted&) {
    check(!next);
  }
}

void repeat(input& in) {
  const int count = take_int(in);
  const int code = take_int(in);
  const bool code_fits = code >= 0 && code <= 255;
  try {
    const std::string copies = console::repeat_char(count, code);
    check(count >= 0 && count <= 32750 && code_fits);
    check(copies == std::string(static_cast<std::size_t>(count), static_cast<char>(code)));
  } catch (const errors::failure& failed) {
    // A count too large with a code out of range may be reported either way.
    check(failed.error_position == static_cast<int>(errors::position::repeat_char));
    if (failed.error_number == too_long) {
      check(count > 32750);
    } else {
      check(failed.error_number == bad_argument && (count < 0 || !code_fits));
    }
  }
}

// What a row shows after a text of UTF-8 is written from its first column: each character as
// itself, a byte outside any valid sequence as its code's glyph, the first combining mark
// after a character over it (over a blank at the start). Gives nothing when the text would
// not fit the row.
std::optional<std::u32string> expected_row(std::string_view text) {
  std::u32string shown;
  std::size_t cells = 0;
  bool marked = false;
  for (std::size_t at = 0; at < text.size();) {
    const utf8_codec::character c = utf8_codec::decode(text, at);
    at += c.bytes;
    const int width = c.valid ? utf8_text::columns_of(c.code) : 1;
    if (!c.valid || c.code < 0x80) {
      shown += codepage::glyph(static_cast<std::uint8_t>(c.code));
    } else if (width == 0) {
      if (cells == 0) {
        shown += U' ';
        cells = 1;
      }
      if (!marked) shown += c.code;
      marked = true;
      continue;
    } else {
      const std::uint8_t code = width == 1 ? codepage::code_of(c.code) : 0;
      shown += code != 0 ? codepage::glyph(code) : c.code;
    }
    cells += static_cast<std::size_t>(width);
    marked = false;
  }
  if (cells > static_cast<std::size_t>(terminal::columns)) return std::nullopt;
  return shown;
}

// The row's cells as shown, up to the column count the text took.
std::u32string shown_row(int row) {
  std::u32string text;
  for (int column = 1; column <= terminal::columns; ++column) {
    const terminal::cell& c = console::now.shown.at(row, column);
    if (c.shows == terminal::part::right_half) continue;
    text += c.character != 0 ? c.character : codepage::glyph(c.code);
    if (c.mark != 0) text += c.mark;
  }
  return text;
}

void print_utf8(input& in) {
  const std::string text = take_text(in, take_byte(in) % 100);
  console::end_line();
  const int row = console::now.shown.cursor_row;
  console::print_utf8(text);
  if (const std::optional<std::u32string> expected = expected_row(text)) check(shown_row(row).starts_with(*expected));
}

void one_step(input& in) {
  const std::uint8_t step = take_byte(in);
  if (step >= 0xF0) {
    print_utf8(in);
    check_screen();
    return;
  }
  switch (step % 11) {
    case 0: console::print_text(take_text(in, take_byte(in) % 100)); break;
    case 1: {
      const auto high = take_byte(in);
      console::print_number(static_cast<std::int16_t>(high << 8 | take_byte(in)));
      break;
    }
    case 2: move(in); break;
    case 3: colour(in); break;
    case 4: console::end_line(); break;
    case 5: console::clear_screen(); break;
    case 6: read_a_line(in); break;
    case 7: read_a_key(in); break;
    case 8: repeat(in); break;
    case 9: console::show(); break;
    default: {
      const int column = console::cursor_column();
      check(column >= 1 && column <= terminal::columns);
      check(column == (console::now.wrap_pending ? 1 : console::now.shown.cursor_column));
    }
  }
  check_screen();
  // The scripted terminal keeps every screen it waited on; a long input need not.
  scripted::screens_at_waits.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  console::reset();
  scripted::reset();
  input in{data, size};
  while (!empty(in)) one_step(in);
  return 0;
}
