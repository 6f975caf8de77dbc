#include "runtime/textfile/file_table.hpp"

#include <unistd.h>

#include <cerrno>

#include "runtime/textfile/file_test_support.hpp"

// The file table: file numbers, the direction each is open in, closing.

namespace {

class file_table_test : public file_test {};

enum class operation { read, end_test, write };

TEST_F(file_table_test, operations_need_their_number_open_the_right_way) {
  put("SOURCE.TXT", "text\r\n");
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  struct case_ {
    operation op;
    int file_number;
    int failure;
  };
  const case_ cases[] = {
      {operation::read, page, 54},  {operation::end_test, page, 54}, {operation::write, source, 54},
      {operation::read, 3, 52},     {operation::end_test, 3, 52},    {operation::write, 3, 52},
      {operation::read, source, 0}, {operation::write, page, 0},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << static_cast<int>(c.op) << " on " << c.file_number);
    EXPECT_EQ(failure_of([&] {
                std::string line;
                if (c.op == operation::read) textfile::read_text_line(c.file_number, line, at);
                if (c.op == operation::end_test) textfile::at_end_of_file(c.file_number, at);
                if (c.op == operation::write) textfile::write_text_line(c.file_number, "x", at);
              }),
              c.failure);
  }
  EXPECT_EQ(contents("SOURCE.TXT"), "text\r\n");
}

// The last page and the source are closed in one step: a failure tells which of them failed.
TEST_F(file_table_test, failing_close_of_every_file_names_the_file) {
  put("SOURCE.TXT", "text\r\n");
  for (const int failing : {source, page}) {
    SCOPED_TRACE(failing);
    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
    // Its descriptor closed behind its back, its own close fails with EBADF.
    ASSERT_EQ(::close(file_table::find(failing)->handle.fd), 0);
    try {
      textfile::close_all_files(at);
      ADD_FAILURE() << "no failure raised";
    } catch (const errors::failure& failed) {
      EXPECT_EQ(failed.host_error, EBADF);
      EXPECT_EQ(failed.file_number, failing);
    }
    textfile::close_all_quietly();
  }
}

TEST_F(file_table_test, closing_frees_numbers) {
  put("SOURCE.TXT", "text\r\n");
  textfile::close_file(source, at);  // not open: ignored
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  ASSERT_EQ(open_as(way::writing, 7, "PAGE7.TXT"), 0);
  textfile::close_file(page, at);
  textfile::close_file(page, at);
  EXPECT_EQ(failure_of([] { textfile::write_text_line(page, "x", at); }), 52);
  textfile::close_all_files(at);
  for (int n : {source, page, 7}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(failure_of([n] { textfile::at_end_of_file(n, at); }), 52);
  }
  EXPECT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
}

}  // namespace
