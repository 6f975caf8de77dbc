// Any source bytes, read line by line until the end test says no data is left: the lines put
// back together with their line ends give the bytes up to the first 0x1A, and no line holds
// more than the longest a string may; read a piece at a time, as a scripted run reads them,
// they give the same bytes, a line of any length included. The source is read in blocks of
// 256 KiB; the seeds put lines, their ends and 0x1A at the edges of the first two, and the
// fuzzer's lengths move them about there. Inputs of odd length are read as Unix text (--lf),
// those of even length by the plain rule.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/common/errors.hpp"
#include "runtime/common/limits.hpp"
#include "runtime/textfile/line_reader.hpp"
#include "runtime/textfile/textfile.hpp"

namespace {

constexpr int source_file = 1;
constexpr auto at = errors::position::read_source_line;
constexpr int line_too_long = 15;
constexpr int no_data_left = 62;

// The fuzzer keeps its corpus under relative names, so the source lives at a full path: in
// capitals but for "/tmp", which the names' folding raises and their look-up finds again.
// It is there only until it is open, so that a run cut short leaves nothing behind.
std::string work_dir;
std::string source_name;

void open_source(const std::uint8_t* data, std::size_t size) {
  if (mkdir(work_dir.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
  std::FILE* file = std::fopen(source_name.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
  textfile::open_for_reading(source_file, source_name, errors::position::open_source);
  if (std::remove(source_name.c_str()) != 0 || rmdir(work_dir.c_str()) != 0) std::abort();
}

void check(bool holds) {
  if (!holds) std::abort();
}

// Where the line that starts at `from` ends: at a CR (or, as Unix text, an LF), at the end of
// the data, or nowhere sooner than its length.
std::size_t line_end(std::string_view data, std::size_t from, bool unix_text) {
  const std::size_t end = data.find_first_of(unix_text ? "\r\n" : "\r", from);
  return end == std::string_view::npos ? data.size() : end;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  work_dir = "/tmp/SHEAFWORK-READ-LINE-" + std::to_string(getpid());
  source_name = work_dir + "/LINES.TXT";
  return 0;
}

// Past a line and its end: the CR, or the LF of Unix text, and one LF after a CR.
std::size_t past_line_end(std::string_view data, std::size_t end) {
  if (end == data.size()) return end;
  const bool cr = data[end] == '\r';
  ++end;
  return cr && end < data.size() && data[end] == '\n' ? end + 1 : end;
}

// The same source read as a scripted run reads it, a piece at a time with no longest line:
// the pieces of each line put together are the line, and the lines with their ends the data.
void check_pieces(const std::uint8_t* bytes, std::size_t size, std::string_view data, bool unix_text) {
  open_source(bytes, size);
  std::size_t consumed = 0;
  while (textfile::at_end_of_file(source_file, errors::position::end_of_source_test) == 0) {
    check(consumed < data.size());
    const std::size_t end = line_end(data, consumed, unix_text);
    for (;;) {
      const line_reader::piece piece = textfile::read_line_piece(source_file, at);
      check(data.substr(consumed, piece.text.size()) == piece.text);
      consumed += piece.text.size();
      if (piece.line_ends) break;
    }
    check(consumed == end);
    consumed = past_line_end(data, end);
  }
  check(consumed == data.size());
  textfile::close_file(source_file, errors::position::close_at_end_of_split);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::string_view data = input.substr(0, input.find('\x1a'));
  const bool unix_text = size % 2 == 1;
  textfile::lone_line_feed_ends_line = unix_text;
  check_pieces(bytes, size, data, unix_text);
  open_source(bytes, size);
  std::string line;
  std::size_t consumed = 0;  // how much of `data` the lines so far and their ends account for
  while (textfile::at_end_of_file(source_file, errors::position::end_of_source_test) == 0) {
    check(consumed < data.size());
    const std::size_t end = line_end(data, consumed, unix_text);
    try {
      textfile::read_text_line(source_file, line, at);
    } catch (const errors::failure& failed) {
      check(failed.error_number == line_too_long && failed.error_position == static_cast<int>(at));
      check(end - consumed > limits::longest_string);
      textfile::close_file(source_file, errors::position::close_at_end_of_split);
      return 0;
    }
    check(line.size() <= limits::longest_string);
    check(data.substr(consumed, line.size()) == line);
    consumed += line.size();
    check(consumed == end);
    if (consumed < data.size()) {
      const bool cr = data[consumed] == '\r';
      ++consumed;  // the CR, or the LF of Unix text
      if (cr && consumed < data.size() && data[consumed] == '\n') ++consumed;
    }
  }
  check(consumed == data.size());
  // Past the end there is no empty line to be had, only failure 62.
  try {
    textfile::read_text_line(source_file, line, at);
    check(false);
  } catch (const errors::failure& failed) {
    check(failed.error_number == no_data_left);
  }
  textfile::close_file(source_file, errors::position::close_at_end_of_split);
  return 0;
}
