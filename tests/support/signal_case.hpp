#pragma once

#include <ostream>

// A signal as a case of a parameterised test, named in a few words (readable_names.hpp).
struct signal_case {
  const char* name;
  int signal;
};

inline void PrintTo(const signal_case& c, std::ostream* out) { *out << c.name; }
