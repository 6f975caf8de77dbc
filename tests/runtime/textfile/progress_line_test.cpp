/*
 * Checks the text of the progress line for a source opened under number 1. One test reads a plain
 * file and compares the share after 0, 3 and 10 lines; the other takes its source from a pipe,
 * where no share is shown. The source is opened before progress_line::start, and the counts of
 * lines and pages come from the arguments of text.
 */
#include "runtime/textfile/progress_line.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "runtime/textfile/textfile.hpp"
#include "support/program_test.hpp"
#include "support/told.hpp"

namespace {

constexpr int source = 1;
constexpr auto at = errors::position::read_source_line;

class progress_line_test : public program_test {};

// The share read counts the bytes the lines taken so far came from, line ends included, not
// the blocks read ahead.
TEST_F(progress_line_test, tells_the_share_of_a_plain_file_read) {
  std::string bytes;
  // 98 letters with CR LF make 100 bytes, so each of the ten lines adds 10% to the share.
  for (char c = 'a'; c < 'a' + 10; ++c) bytes += std::string(98, c) + "\r\n";  // 1000 bytes
  write_bytes("SOURCE.TXT", bytes);
  textfile::open_for_reading(source, "SOURCE.TXT", errors::position::open_source);
  progress_line::start(source);
  EXPECT_EQ(progress_line::text(0, 1), told::prefixed("0% read, 0 lines read, 1 pages written"));
  std::string line;
  for (int i = 0; i < 3; ++i) textfile::read_text_line(source, line, at);
  EXPECT_EQ(progress_line::text(3, 1), told::prefixed("30% read, 3 lines read, 1 pages written"));
  while (textfile::at_end_of_file(source, at) == 0) textfile::read_text_line(source, line, at);
  EXPECT_EQ(progress_line::text(10, 2), told::prefixed("100% read, 10 lines read, 2 pages written"));
}

TEST_F(progress_line_test, leaves_the_share_out_where_the_size_is_unknown) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "one\ntwo\n", 8), 8);
  // With its only write end closed, the pipe ends after the 8 bytes instead of keeping a reader
  // waiting.
  close(ends[1]);
  const int saved_input = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  textfile::open_standard_input(source, errors::position::open_standard_input);
  dup2(saved_input, STDIN_FILENO);
  close(saved_input);
  progress_line::start(source);
  EXPECT_EQ(progress_line::text(1, 1), told::prefixed("1 lines read, 1 pages written"));
}

}  // namespace
