#pragma once

#include <string_view>

#include "runtime/common/errors.hpp"
#include "runtime/textfile/handles.hpp"

// The devices a name may stand for, known by its first five characters in capitals: NULL:,
// KYBD:, SCRN:, CONS:, LPT1:-LPT3: and COM1:-COM4:. SCRN: and CONS: take no lines either way:
// the screen belongs to the console, and bytes written past it would spoil what it shows. The
// printers and serial lines are the host's first ones.
namespace devices {

struct device {
  std::string_view name;
  const char* host_path;  // nullptr: nothing behind it
  bool readable;
  bool writable;
};

// The device a name in capitals stands for, or nullptr.
const device* named(std::string_view in_capitals);

// Opens the device for reading or writing: 54 when it cannot be used that way, 68 when the
// host has no such device. The owner is empty for a device with nothing behind it (the
// keyboard, whose lines are none; NULL:, where they go nowhere). A serial line is opened
// without waiting for its carrier, then read and written blocking.
handles::descriptor open(const device& d, bool reading, errors::position at);

}  // namespace devices
