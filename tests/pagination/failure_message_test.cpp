/*
 * Checks the one-line message that failure_message::of makes of a failure: the file or stream at
 * fault, the reason, then the error number and the place. The failure itself carries only numbers,
 * so the names and counts come from shared program values and the write directory, which the test
 * sets before the call. No split is run and no file is opened; each case simply states the values
 * a split would have at that moment. The table therefore shows which place blames the source, a
 * page, the directory or standard output.
 */
#include "pagination/failure_message.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "dialogue/program_values.hpp"
#include "runtime/textfile/textfile.hpp"
#include "support/program_test.hpp"
#include "support/readable_names.hpp"

namespace {

using errors::position;

// A failure as the split meets it, with the values it has then, and the message told.
struct message_case {
  // Labels the case in the test output through PrintTo and has no part in the message.
  const char* name;
  // Holds the error number, the place and the system's errno, in that order. An errno of 0 means
  // the system gave no reason, so the message words its own, such as "access refused" for error 75
  // on a page. The closing place serves two files, so there a fourth value tells them apart: 1
  // blames the source and 2 the last page.
  errors::failure failed;
  // A name of "-" is told as "standard input". Names with control bytes or backslashes come out in
  // shell quoting, so that printing the message cannot send an escape sequence to the terminal.
  const char* source_name;
  // The page being written, from which its file name is made: 3 gives PAGE3.TXT. Failures that are
  // blamed on the source or on standard output do not name it.
  int page_number;
  int lines_read;
  // A page name is joined to it with a single slash, whether it is given as "out" or "out/". When
  // the directory itself is at fault it is told as given, and as "." when there is none.
  std::optional<std::string> write_directory;  // none: the working directory
  const char* told;
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// message_case.
void PrintTo(const message_case& c, std::ostream* os) { *os << c.name; }

class failure_message_of : public program_test, public testing::WithParamInterface<message_case> {};

TEST_P(failure_message_of, names_the_file_and_the_reason) {
  const message_case& c = GetParam();
  // These values are globals that the message reads, so they must all be in place before the call
  // below.
  program_values::program.source_name = c.source_name;
  program_values::program.page_number = static_cast<std::int16_t>(c.page_number);
  program_values::program.lines_read = static_cast<std::int16_t>(c.lines_read);
  textfile::write_directory = c.write_directory;
  // The empty braces give the default naming, which is why the expected pages are called PAGE1.TXT
  // and so on.
  EXPECT_EQ(failure_message::of(c.failed, {}), c.told);
}

// The failure holds its place as a plain int, and that same number is printed after "pgm-ctr:", so
// open_page_file appears as 20 in the messages.
constexpr int at(position p) { return static_cast<int>(p); }

INSTANTIATE_TEST_SUITE_P(
    failures, failure_message_of,
    testing::Values(message_case{"a full disk under a page",
                                 {61, at(position::write_source_line), ENOSPC},
                                 "notes.txt",
                                 3,
                                 150,
                                 "",
                                 "PAGE3.TXT: No space left on device (Error 61 at pgm-ctr: 24)"},
                    message_case{"a page the disk took part of",
                                 {61, at(position::write_continued_from), 0},
                                 "notes.txt",
                                 3,
                                 150,
                                 "",
                                 "PAGE3.TXT: disk full: fewer bytes written than given (Error 61 at pgm-ctr: 32)"},
                    message_case{"a page in the directory of -d",
                                 {75, at(position::open_page_file), EACCES},
                                 "notes.txt",
                                 2,
                                 75,
                                 "out",
                                 "out/PAGE2.TXT: Permission denied (Error 75 at pgm-ctr: 20)"},
                    message_case{"a page that is no plain file",
                                 {75, at(position::open_page_file), 0},
                                 "notes.txt",
                                 1,
                                 0,
                                 "out/",
                                 "out/PAGE1.TXT: access refused (Error 75 at pgm-ctr: 20)"},
                    message_case{"a reader of the echo gone",
                                 {57, at(position::echo_source_line), EPIPE},
                                 "notes.txt",
                                 1,
                                 4,
                                 "",
                                 "standard output: Broken pipe (Error 57 at pgm-ctr: 34)"},
                    message_case{"the summary on a full disk",
                                 {61, at(position::write_summary), ENOSPC},
                                 "notes.txt",
                                 1,
                                 4,
                                 "",
                                 "standard output: No space left on device (Error 61 at pgm-ctr: 37)"},
                    message_case{"the source failing to close",
                                 {72, at(position::close_at_end_of_split), EIO, 1},
                                 "notes.txt",
                                 5,
                                 370,
                                 "",
                                 "notes.txt: Input/output error (Error 72 at pgm-ctr: 33)"},
                    message_case{"the last page failing to close",
                                 {72, at(position::close_at_end_of_split), EIO, 2},
                                 "notes.txt",
                                 5,
                                 370,
                                 "",
                                 "PAGE5.TXT: Input/output error (Error 72 at pgm-ctr: 33)"},
                    message_case{"a source that is a directory",
                                 {75, at(position::open_named_source), EISDIR},
                                 "folder",
                                 1,
                                 0,
                                 "",
                                 "folder: Is a directory (Error 75 at pgm-ctr: 11)"},
                    message_case{"a failing read of standard input",
                                 {72, at(position::read_source_line), EIO},
                                 "-",
                                 1,
                                 9,
                                 "",
                                 "standard input: Input/output error (Error 72 at pgm-ctr: 22)"},
                    message_case{"line 32768",
                                 {6, at(position::count_source_line), 0},
                                 "notes.txt",
                                 437,
                                 32767,
                                 "",
                                 "notes.txt: line 32768: more than 32767 lines (Error 6 at pgm-ctr: 23)"},
                    message_case{"page 32768",
                                 {6, at(position::next_page_number), 0},
                                 "notes.txt",
                                 32767,
                                 32767,
                                 "",
                                 "notes.txt: more than 32767 pages (Error 6 at pgm-ctr: 30)"},
                    // Where the split meets it: the continued-on note of page 32767, written into
                    // that page, and still the source's fault, not the page's.
                    message_case{"page 32768 in the note",
                                 {6, at(position::next_page_in_note), 0},
                                 "notes.txt",
                                 32767,
                                 32767,
                                 "",
                                 "notes.txt: more than 32767 pages (Error 6 at pgm-ctr: 27)"},
                    message_case{"a line over the longest",
                                 {15, at(position::read_source_line), 0},
                                 "notes.txt",
                                 1,
                                 4,
                                 "",
                                 "notes.txt: line 5: longer than 32750 characters (Error 15 at pgm-ctr: 22)"},
                    message_case{"a source name with control bytes",
                                 {72, at(position::read_source_line), EIO},
                                 "\x1b]0;x\a",
                                 1,
                                 0,
                                 "",
                                 "''$'\\e'']0;x'$'\\a': Input/output error (Error 72 at pgm-ctr: 22)"},
                    message_case{"a source name of backslashes",
                                 {72, at(position::read_source_line), EIO},
                                 "\\e]0;x\\a",
                                 1,
                                 0,
                                 "",
                                 "'\\e]0;x\\a': Input/output error (Error 72 at pgm-ctr: 22)"},
                    message_case{"a page directory with a C1 control",
                                 {76, at(position::page_directory), ENOENT},
                                 "notes.txt",
                                 1,
                                 0,
                                 "out\xC2\x9B",
                                 "'out'$'\\302\\233': No such file or directory (Error 76 at pgm-ctr: 13)"},
                    message_case{"the directory of -d missing",
                                 {76, at(position::page_directory), ENOENT},
                                 "notes.txt",
                                 1,
                                 0,
                                 "nodir",
                                 "nodir: No such file or directory (Error 76 at pgm-ctr: 13)"},
                    message_case{"another run holding the directory of -d",
                                 {70, at(position::lock_page_directory), EWOULDBLOCK},
                                 "notes.txt",
                                 1,
                                 0,
                                 "out/",
                                 "out/: held by another sheafwork run (Error 70 at pgm-ctr: 15)"},
                    message_case{"another run holding the working directory",
                                 {70, at(position::lock_page_directory), EWOULDBLOCK},
                                 "notes.txt",
                                 1,
                                 0,
                                 std::nullopt,
                                 ".: held by another sheafwork run (Error 70 at pgm-ctr: 15)"},
                    message_case{"the working directory not opened",
                                 {67, at(position::hold_page_directory), EMFILE},
                                 "notes.txt",
                                 1,
                                 0,
                                 std::nullopt,
                                 ".: Too many open files (Error 67 at pgm-ctr: 14)"}),
    readable_names{});

}  // namespace
