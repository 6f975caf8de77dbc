/*
 * Finds a device by the start of a name and opens the host path behind it. The entry that named
 * returns goes to open, which checks the direction before it touches the host.
 */
#include "runtime/textfile/devices.hpp"

#include <fcntl.h>

#include <cerrno>

#include "runtime/common/error_numbers.hpp"
#include "runtime/textfile/file_errors.hpp"

namespace devices {
namespace {

constexpr device all[] = {
    {"NULL:", nullptr, false, true},     {"KYBD:", nullptr, true, false},     {"SCRN:", nullptr, false, false},
    {"CONS:", nullptr, false, false},    {"LPT1:", "/dev/lp0", false, true},  {"LPT2:", "/dev/lp1", false, true},
    {"LPT3:", "/dev/lp2", false, true},  {"COM1:", "/dev/ttyS0", true, true}, {"COM2:", "/dev/ttyS1", true, true},
    {"COM3:", "/dev/ttyS2", true, true}, {"COM4:", "/dev/ttyS3", true, true},
};

}  // namespace

const device* named(std::string_view in_capitals) {
  // Whatever follows the colon is ignored: LPT1:X finds LPT1:, but LPT1 without a colon, or lpt1:
  // in small letters, finds nothing.
  for (const device& d : all)
    if (in_capitals.substr(0, d.name.size()) == d.name) return &d;
  return nullptr;
}

handles::descriptor open(const device& d, bool reading, errors::position at) {
  if (!(reading ? d.readable : d.writable)) errors::raise(error_numbers::wrong_direction, at);
  // Reached by NULL: when writing and KYBD: when reading, which succeed with an empty handle.
  if (d.host_path == nullptr) return {};
  const int flags = reading ? O_RDONLY : O_WRONLY;
  handles::descriptor line = handles::open_path(d.host_path, flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (!line.open())
    errors::raise(errno == ENOENT ? error_numbers::no_such_device : file_errors::error_number(errno), at, errno);
  // O_NONBLOCK was only for the opening; clearing it makes later reads and writes wait.
  const int status = fcntl(line.fd, F_GETFL);
  if (status < 0 || fcntl(line.fd, F_SETFL, status & ~O_NONBLOCK) < 0) file_errors::raise_host(errno, at);
  return line;
}

}  // namespace devices
