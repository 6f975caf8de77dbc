/*
 * Answers the console's calls with next to no screen behind them: printing and cursor moves do
 * nothing, while read_key and show hand the shared now.shown to the terminal.
 */
#include "runtime/console.hpp"

namespace console {
void reset() { now = {}; }
void clear_screen() {}
void set_colour(int, std::optional<int>, std::optional<int>) {}
void move_cursor(int, int) {}
void print_text(std::string_view) {}
void print_number(int) {}
void end_line() {}
// Column 1 whatever was printed, since no call here moves a cursor.
int cursor_column() { return 1; }
std::string repeat_char(int count, int code) { return std::string(static_cast<std::size_t>(count), static_cast<char>(code)); }
std::string read_line(std::string_view) { return {}; }
std::string read_key() { return std::string(1, static_cast<char>(terminal::next_key(now.shown))); }
void show() { terminal::draw(now.shown); }
}  // namespace console
