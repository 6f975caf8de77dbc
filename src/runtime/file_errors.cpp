#include "runtime/file_errors.hpp"

#include <cerrno>

#include "runtime/error_numbers.hpp"

namespace file_errors {

int error_number(int code) {
  // EAGAIN and EWOULDBLOCK are one value here but need not be elsewhere.
  if (code == EAGAIN || code == EWOULDBLOCK) return errors::in_use;
  switch (code) {
    case ENOENT:
    case ENOTDIR:
    // A path that cannot be followed to its end is a path whose directories are not there.
    case ENAMETOOLONG:
    case ELOOP: return errors::no_such_directory;
    case EACCES:
    case EPERM:
    case EISDIR: return errors::access_refused;
    case EROFS:  // write-protected
    case ETXTBSY:
    case EBUSY: return errors::in_use;
    case EMFILE:
    case ENFILE: return errors::too_many_files;
    case ENOMEM: return errors::out_of_memory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return errors::disk_full;
    case EIO: return errors::io_error;
    case ENXIO:
    case ENODEV: return errors::no_such_device;
    case ENOMEDIUM:  // a drive with nothing in it
      return errors::not_ready;
    default: return errors::device_failure;
  }
}

void raise_host(int code, errors::position at) { errors::raise(error_number(code), at, code); }

}  // namespace file_errors
