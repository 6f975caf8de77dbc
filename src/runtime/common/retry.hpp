#pragma once

#include <cerrno>

#include "runtime/common/interrupt.hpp"

// A call to the host that a signal may cut short (EINTR) is made again. Every call the program
// retries so goes through here, so that where a signal noted for the program is met is the same
// for all of them.
namespace retry {

enum class on_signal {
  stop,   // a signal noted for the program ends the retrying with interrupt::interrupted
  go_on,  // nothing but EINTR is looked at: async-signal-safe, for a dying program too
};

// Calls `call` until it returns anything but a negative result with errno EINTR, and returns
// that result (errno as the last try left it). With on_signal::stop a signal noted for the
// program is met before each try, the first included: one that came while the program was busy
// stops it here, not only at its next wait.
template <typename Call>
auto while_interrupted(Call call, on_signal signals = on_signal::stop) {
  for (;;) {
    if (signals == on_signal::stop) interrupt::check();
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace retry
