#include "support/scripted_terminal.hpp"

#include <unistd.h>

namespace scripted {

void reset() {
  keys.clear();
  last_drawn = {};
  draws = 0;
  key_waits = 0;
  screens_at_waits.clear();
  closed = false;
}

void type(std::string_view text) {
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
}

void press(int key) { keys.push_back(key); }

}  // namespace scripted

namespace terminal {

std::string open() { return {}; }

void draw(const screen& shown) {
  scripted::last_drawn = shown;
  ++scripted::draws;
}

int next_key(const screen& shown) {
  draw(shown);
  ++scripted::key_waits;
  scripted::screens_at_waits.push_back(shown);
  if (scripted::keys.empty()) throw scripted::script_exhausted{};
  const int key = scripted::keys.front();
  scripted::keys.pop_front();
  return key;
}

void close(const screen& shown) {
  draw(shown);
  scripted::closed = true;
}

// Only a dying program calls this; the mark on standard error is what a test of that death
// can see of it.
void give_back_at_once() {
  constexpr char mark[] = "terminal given back\n";
  [[maybe_unused]] const auto written = ::write(2, mark, sizeof mark - 1);
}

}  // namespace terminal
