/*
 * Draws nothing and answers each request for a key with 13.
 */
#include "runtime/terminal.hpp"

namespace terminal {
std::string open() { return "not yet"; }
void draw(const screen&) {}
int next_key(const screen&) { return 13; }
void close(const screen&) {}
}  // namespace terminal
