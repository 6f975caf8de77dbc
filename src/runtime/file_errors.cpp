#include "runtime/file_errors.hpp"

#include <cerrno>

namespace file_errors {

int error_number(int code) {
  // EAGAIN and EWOULDBLOCK are one value here but need not be elsewhere.
  if (code == EAGAIN || code == EWOULDBLOCK) return 70;
  switch (code) {
    case ENOENT:
    case ENOTDIR:
    // A path that cannot be followed to its end is a path whose directories are not there.
    case ENAMETOOLONG:
    case ELOOP:
      return 76;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 75;
    case EROFS:  // write-protected
    case ETXTBSY:
    case EBUSY:
      return 70;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENOMEM:
      return 7;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    case EIO:
      return 72;
    case ENXIO:
    case ENODEV:
      return 68;
    case ENOMEDIUM:  // a drive with nothing in it
      return 71;
    default:
      return 57;
  }
}

}  // namespace file_errors
