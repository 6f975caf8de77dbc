#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "runtime/console/terminal.hpp"

// The tests' stand-in for the host's terminal: keys come from a script, and every screen the
// program shows is kept.
namespace scripted {

// Thrown when the program waits for a key the script does not hold, so that a test that
// gives too few keys fails instead of hanging.
struct script_exhausted {};

inline std::deque<int> keys;
inline terminal::screen last_drawn;
inline int draws = 0;
inline int key_waits = 0;
// The screen as it stood at each wait for a key, in order.
inline std::vector<terminal::screen> screens_at_waits;
inline bool closed = false;

// Empties the script and forgets what was drawn.
void reset();

// Adds the characters of the text as keys; "\r" is Enter.
void type(std::string_view text);

void press(int key);

}  // namespace scripted
