/*
 * Checks that KYBD: opens for reading but refuses both the end test and a read with 54, and that a
 * page written to null: goes nowhere.
 */
#include "runtime/textfile/devices.hpp"

#include <unistd.h>

#include <cerrno>

#include "runtime/textfile/file_test_support.hpp"

// The devices a name may stand for.

namespace {

class devices_test : public file_test {};

TEST_F(devices_test, devices_that_open) {
  ASSERT_EQ(open_as(way::reading, source, "KYBD:"), 0);
  EXPECT_EQ(failure_of([] { textfile::at_end_of_file(source, at); }), 54);
  EXPECT_EQ(failure_of([] {
              std::string line;
              textfile::read_text_line(source, line, at);
            }),
            54);

  ASSERT_EQ(open_as(way::writing, page, "null:"), 0);
  textfile::write_text_line(page, "nowhere", at);
  textfile::close_all_files(at);
  // The directory starts empty, so an entry here would be a file made for null:.
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

}  // namespace
