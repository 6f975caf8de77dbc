#include "runtime/textfile/line_reader.hpp"

#include <unistd.h>

#include <cerrno>

#include "runtime/common/limits.hpp"
#include "runtime/textfile/file_test_support.hpp"

// The line reader: the byte rules for lines, the end test and the longest line.

namespace {

class line_reader_test : public file_test {};

// What ends a line: a CR (with one LF after it) only, or under the Unix-text rule (--lf) an LF
// alone too; everything else reads the same under both.
enum class line_end { cr, lf_too };

struct byte_case {
  const char* what;
  line_end ends;
  std::string bytes;
  std::vector<std::string> lines;
};

// The Unix-text rule in force for one case, and off again after it.
struct line_end_rule {
  explicit line_end_rule(line_end ends) { textfile::lone_line_feed_ends_line = ends == line_end::lf_too; }
  // Sets the flag to false instead of putting back an earlier value, so two of these must not be
  // nested: the inner one would switch the outer one's rule off.
  ~line_end_rule() { textfile::lone_line_feed_ends_line = false; }
  line_end_rule(const line_end_rule&) = delete;
  line_end_rule& operator=(const line_end_rule&) = delete;
};

// Lines of a case placed at the edges of the reader's own blocks, with short lines ended by
// CR LF before and between them: each part starts at its byte of the file (counted from 0).
struct placed_part {
  std::size_t at;
  std::string bytes;
  std::vector<std::string> lines;
};

byte_case at_block_edges(const char* what, line_end ends, const std::vector<placed_part>& parts) {
  byte_case c{what, ends, {}, {}};
  for (const placed_part& part : parts) {
    while (c.bytes.size() < part.at) {
      const std::size_t gap = part.at - c.bytes.size();
      const std::string filler(gap > 1002 ? 1000 : gap - 2, 'f');
      c.bytes += filler + "\r\n";
      c.lines.push_back(filler);
    }
    c.bytes += part.bytes;
    c.lines.insert(c.lines.end(), part.lines.begin(), part.lines.end());
  }
  return c;
}

constexpr std::size_t edge = line_reader::block_size;

// The byte rules where one block ends and the next begins.
const byte_case block_edge_cases[] = {
    at_block_edges("CR ending a block, LF opening the next", line_end::cr,
                   {{edge - 4, "abc\r\nNEXT\r\n", {"abc", "NEXT"}}}),
    at_block_edges("CR ending a block, LF opening the next and ending the file", line_end::cr,
                   {{edge - 4, "abc\r\n", {"abc"}}}),
    at_block_edges("CR ending a block, 0x1A opening the next", line_end::cr,
                   {{edge - 4, "abc\r\x1AMORE\r\n", {"abc"}}}),
    at_block_edges("an LF opening the third block after a CR LF across the first edge is kept", line_end::cr,
                   {{edge - 4, "abc\r\n", {"abc"}}, {2 * edge - 1, "q\nZ", {"q\nZ"}}}),
    at_block_edges("0x1A opening a block after plain bytes", line_end::cr, {{edge - 4, "abcd\x1AZ\r\n", {"abcd"}}}),
    at_block_edges("a line across the edge", line_end::cr,
                   {{edge - 10, "0123456789abcdef\r\nEND", {"0123456789abcdef", "END"}}}),
    at_block_edges("CR ending a block, LF opening the next is one line end", line_end::lf_too,
                   {{edge - 4, "abc\r\nNEXT\n", {"abc", "NEXT"}}}),
    at_block_edges("LF alone ending a block ends the line", line_end::lf_too,
                   {{edge - 4, "abc\nNEXT\n", {"abc", "NEXT"}}}),
    at_block_edges("LF ending a block, LF opening the next leaves an empty line", line_end::lf_too,
                   {{edge - 4, "abc\n\nNEXT\n", {"abc", "", "NEXT"}}}),
    at_block_edges("LF opening a block after plain bytes", line_end::lf_too, {{edge - 4, "abcd\nZ", {"abcd", "Z"}}}),
    at_block_edges("LF opening a block after a CR before its last byte", line_end::lf_too,
                   {{edge - 4, "ab\rq\nZ", {"ab", "q", "Z"}}}),
};

// Each source is read twice: by a reader who asks the end test before every line, and by one
// who reads until told there is nothing left.
TEST_F(line_reader_test, lines_follow_the_byte_rules) {
  constexpr line_end cr = line_end::cr;
  constexpr line_end lf = line_end::lf_too;
  const std::string x127(127, 'x');
  const byte_case cases[] = {
      {"two CR LF lines, no empty third", cr, "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"CR CR LF leaves an empty line", cr, "A\r\r\nB\r\n", {"A", "", "B"}},
      {"only one LF belongs to the CR", cr, "A\r\n\nB\r\n", {"A", "\nB"}},
      {"CR at byte 128, LF at 129", cr, x127 + "\r\nNEXT\r\n", {x127, "NEXT"}},
      {"CR at byte 128, LF at 129 ending the file", cr, x127 + "\r\n", {x127}},
      {"CR at byte 128, 0x1A at 129",
       cr,
       x127 + "\r\x1A"
              "MORE\r\n",
       {x127}},
      {"an LF opening the third block after a CR LF across the first edge is kept",
       cr,
       x127 + "\r\n" + std::string(127, 'y') + "\nZ",
       {x127, std::string(127, 'y') + "\nZ"}},
      {"0x1A mid-line ends the data",
       cr,
       "AB\x1A"
       "CD\r\nEF\r\n",
       {"AB"}},
      {"0x1A after a line end",
       cr,
       "AB\r\n\x1A"
       "CD\r\n",
       {"AB"}},
      {"0x1A first",
       cr,
       "\x1A"
       "ABC\r\n",
       {}},
      {"0x1A at byte 129 after plain bytes",
       cr,
       std::string(128, 'y') + "\x1A"
                               "Z",
       {std::string(128, 'y')}},
      {"LF alone is an ordinary byte", cr, "A\nB\n", {"A\nB\n"}},
      {"empty file", cr, "", {}},
      {"no final line end", cr, "A\r\nB", {"A", "B"}},
      {"final CR alone", cr, "A\r", {"A"}},
      {"a line of 300 bytes", cr, std::string(300, 'z') + "\r\nEND", {std::string(300, 'z'), "END"}},
      {"other control bytes and NUL kept", cr, "A\0B\tC\x7F\xFF\r\n"s, {"A\0B\tC\x7F\xFF"s}},
      // Unix text.
      {"LF lines, no empty last", lf, "ONE\nTWO\n", {"ONE", "TWO"}},
      {"CR LF is one line end", lf, "A\r\nB\r\n", {"A", "B"}},
      {"CR alone still ends a line", lf, "A\rB\r", {"A", "B"}},
      {"LF LF leaves an empty line", lf, "A\n\nB", {"A", "", "B"}},
      {"LF CR is two line ends", lf, "A\n\rB", {"A", "", "B"}},
      {"mixed ends", lf, "A\nB\r\nC\rD", {"A", "B", "C", "D"}},
      {"CR at byte 128, LF at 129 is one line end", lf, x127 + "\r\nNEXT\n", {x127, "NEXT"}},
      {"LF alone at byte 128 ends the line", lf, x127 + "\nNEXT\n", {x127, "NEXT"}},
      {"LF at byte 128, LF at 129 leaves an empty line", lf, x127 + "\n\nNEXT\n", {x127, "", "NEXT"}},
      {"LF at byte 129 after plain bytes", lf, std::string(128, 'y') + "\nZ", {std::string(128, 'y'), "Z"}},
      {"LF at byte 129 after a CR at 127", lf, std::string(126, 'y') + "\rq\nZ", {std::string(126, 'y'), "q", "Z"}},
      {"many short lines after a CR-less stretch",
       lf,
       "A\nB\rC\r\nD" + std::string(3, '\n'),
       {"A", "B", "C", "D", "", ""}},
      {"0x1A still ends the data",
       lf,
       "AB\nC\x1A"
       "D\nE\n",
       {"AB", "C"}},
      {"0x1A right after an LF",
       lf,
       "AB\n\x1A"
       "CD\n",
       {"AB"}},
  };
  std::vector<byte_case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(block_edge_cases), std::end(block_edge_cases));
  for (const byte_case& c : all) {
    SCOPED_TRACE(c.what);
    const line_end_rule in_force(c.ends);
    put("SOURCE.TXT", c.bytes);

    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    EXPECT_EQ(lines_by_end_test(source), c.lines);
    EXPECT_EQ(textfile::at_end_of_file(source, at), -1);
    EXPECT_EQ(failure_of([] {
                std::string line;
                textfile::read_text_line(source, line, at);
              }),
              62);
    EXPECT_EQ(textfile::at_end_of_file(source, at), -1);
    textfile::close_file(source, at);

    ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
    EXPECT_EQ(lines_until_no_data(source), c.lines);
    textfile::close_file(source, at);
  }
}

TEST_F(line_reader_test, end_test_consumes_nothing) {
  put("SOURCE.TXT", "A\r\nB\r\n");
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  // Filled beforehand to show that a read replaces the string: appending would give "old textA".
  std::string line = "old text";
  EXPECT_EQ(textfile::at_end_of_file(source, at), 0);
  // Asked twice, since a test that took a byte would cost the next line its "A".
  EXPECT_EQ(textfile::at_end_of_file(source, at), 0);
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "A");
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "B");
}

TEST_F(line_reader_test, longest_line_is_the_limit) {
  struct length_case {
    std::size_t length;
    const char* ending;
    int failure;
  };
  // Both sides of the limit, each with a CR LF and with the end of the file closing the line: the
  // two bytes of the line end do not count towards the length.
  const length_case cases[] = {
      {limits::longest_string, "\r\n", 0},
      {limits::longest_string, "", 0},
      {limits::longest_string + 1, "\r\n", 15},
      {limits::longest_string + 1, "", 15},
  };
  for (const length_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters, ending \"" << c.ending << '"');
    put("LONG.TXT", std::string(c.length, 'w') + c.ending);
    ASSERT_EQ(open_as(way::reading, source, "LONG.TXT"), 0);
    std::string line;
    EXPECT_EQ(failure_of([&] { textfile::read_text_line(source, line, at); }), c.failure);
    // After a failure the content of the string is left unchecked.
    if (c.failure == 0) {
      EXPECT_EQ(line, std::string(c.length, 'w'));
    }
    textfile::close_file(source, at);
  }
}

}  // namespace

// A pipe or a terminal hands over what it has: a line is read as soon as its end is there,
// without waiting for a block to fill, and a CR at the end of one read still takes the LF that
// opens the next.
TEST(line_reader_from_a_pipe, takes_each_line_as_it_comes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  line_reader::block_state s;
  std::string line;
  const auto put = [&](std::string_view bytes) {
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  put("FIRST\r");
  line_reader::read_line(s, ends[0], false, line, at);
  EXPECT_EQ(line, "FIRST");
  put("\nSECOND\r\nTHI");
  line_reader::read_line(s, ends[0], false, line, at);
  EXPECT_EQ(line, "SECOND");
  put("RD\r\n");
  close(ends[1]);
  line_reader::read_line(s, ends[0], false, line, at);
  EXPECT_EQ(line, "THIRD");
  EXPECT_TRUE(line_reader::at_end(s, ends[0], at));
  EXPECT_EQ(line_reader::bytes_taken(s), 22U);
  close(ends[0]);
}

// A source cut short after its first block was read ends with what that block holds; one that
// grew before any read found its end is read on to its new end.
TEST(line_reader_of_a_changing_file, reads_to_where_the_file_ends_when_read) {
  char name[] = "/tmp/line-reader-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  const std::string first(line_reader::block_size, 'a');
  const std::string rest = "\r\nSECOND\r\nTHIRD\r\n";
  ASSERT_EQ(write(fd, (first + rest).data(), first.size() + rest.size()),
            static_cast<ssize_t>(first.size() + rest.size()));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  line_reader::block_state s;
  ASSERT_TRUE(line_reader::fill(s, fd, at));
  // Cut inside SECOND, then grown by a line.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(first.size() + 5)), 0);
  ASSERT_EQ(pwrite(fd, "\r\nNEW\r\n", 7, static_cast<off_t>(first.size() + 5)), 7);
  std::vector<std::string> lines;
  while (!line_reader::at_end(s, fd, at)) {
    std::string line;
    for (;;) {
      const line_reader::piece p = line_reader::take_piece(s, fd, false, at);
      line += p.text;
      if (p.line_ends) break;
    }
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{first, "SEC", "NEW"}));
  close(fd);
}
