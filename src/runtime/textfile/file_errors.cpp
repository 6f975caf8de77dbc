#include "runtime/textfile/file_errors.hpp"

#include <cerrno>

#include "runtime/common/error_numbers.hpp"

namespace file_errors {

int error_number(int code) {
  // EAGAIN and EWOULDBLOCK are one value here but need not be elsewhere.
  if (code == EAGAIN || code == EWOULDBLOCK) return error_numbers::in_use;
  switch (code) {
    case ENOENT:
    case ENOTDIR:
    // A path that cannot be followed to its end is a path whose directories are not there.
    case ENAMETOOLONG:
    case ELOOP: return error_numbers::no_such_directory;
    case EACCES:
    case EPERM:
    case EISDIR: return error_numbers::access_refused;
    case EROFS:  // write-protected
    case ETXTBSY:
    case EBUSY: return error_numbers::in_use;
    case EMFILE:
    case ENFILE: return error_numbers::too_many_files;
    case ENOMEM: return error_numbers::out_of_memory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return error_numbers::disk_full;
    case EIO: return error_numbers::io_error;
    case ENXIO:
    case ENODEV: return error_numbers::no_such_device;
    case ENOMEDIUM:  // a drive with nothing in it
      return error_numbers::not_ready;
    default: return error_numbers::device_failure;
  }
}

void raise_host(int code, errors::position at, int file_number) {
  errors::raise(error_number(code), at, code, file_number);
}

}  // namespace file_errors
