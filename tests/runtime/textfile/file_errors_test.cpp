/*
 * Pins the error number given for each listed errno value; several codes may share one, as ENOSPC,
 * EDQUOT and EFBIG share 61.
 */
#include "runtime/textfile/file_errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

struct host_error {
  int code;
  int error_number;
};

TEST(file_errors, each_host_error_has_its_number) {
  const host_error cases[] = {
      {ENOENT, 76}, {ENOTDIR, 76}, {ENAMETOOLONG, 76}, {ELOOP, 76},  {EACCES, 75}, {EPERM, 75},
      {EISDIR, 75}, {EROFS, 70},   {ETXTBSY, 70},      {EBUSY, 70},  {EAGAIN, 70}, {EMFILE, 67},
      {ENFILE, 67}, {ENOMEM, 7},   {ENOSPC, 61},       {EDQUOT, 61}, {EFBIG, 61},  {EIO, 72},
      {ENXIO, 68},  {ENODEV, 68},  {ENOMEDIUM, 71},    {EPIPE, 57},  {EINVAL, 57}, {EBADF, 57},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and strerror tells which code it was.
  for (const host_error& c : cases)
    EXPECT_EQ(file_errors::error_number(c.code), c.error_number) << std::strerror(c.code);
}

}  // namespace
