#include "runtime/textfile/page_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "runtime/common/error_numbers.hpp"
#include "runtime/common/retry.hpp"
#include "runtime/textfile/file_errors.hpp"

namespace page_writer {
namespace {

constexpr char line_end[] = {'\x0D', '\x0A'};

// The most pieces one writev takes.
constexpr std::size_t most_pieces = IOV_MAX;

void add(held& h, const char* bytes, std::size_t count) {
  if (count == 0) return;
  h.bytes += count;
  // Bytes that stand right after the last piece in memory are the same bytes as that piece
  // made longer: a block of the source's own CR LF lines goes out as one piece.
  if (!h.pieces.empty()) {
    iovec& last = h.pieces.back();
    if (static_cast<const char*>(last.iov_base) + last.iov_len == bytes) {
      last.iov_len += count;
      return;
    }
  }
  h.pieces.push_back({const_cast<char*>(bytes), count});
}

void forget(held& h) {
  h.pieces.clear();
  h.bytes = h.whole = 0;
  h.note_held = false;
}

// Where the last whole line ends in the first `count` bytes held: after its CR LF, which
// stands nowhere else, since a CR always ends a line; 0 when none does.
std::size_t last_line_end_in(const held& h, std::size_t count) {
  std::size_t at = 0, end = 0;
  char before = 0;
  for (const iovec& piece : h.pieces) {
    const auto* bytes = static_cast<const char*>(piece.iov_base);
    for (std::size_t k = 0; k < piece.iov_len && at < count; ++k, ++at) {
      if (before == line_end[0] && bytes[k] == line_end[1]) end = at + 1;
      before = bytes[k];
    }
  }
  return end;
}

// The file took `taken` bytes of what is held: it keeps its whole lines, and nothing of a line
// whose end it did not take.
void keep_whole_lines(held& h, int fd, std::size_t taken) {
  if (const std::size_t end = last_line_end_in(h, taken); end != 0) h.whole_end = h.written + end;
  h.written += taken;
  forget(h);
  if (h.written == h.whole_end) return;
  const auto end = static_cast<off_t>(h.whole_end);
  if (::ftruncate(fd, end) == 0 && ::lseek(fd, end, SEEK_SET) == end) h.written = h.whole_end;
}

// Drops what is held after the last whole line.
void drop_part_line(held& h) {
  std::size_t keep = h.whole;
  std::size_t k = 0;
  for (; k < h.pieces.size() && keep > h.pieces[k].iov_len; ++k) keep -= h.pieces[k].iov_len;
  if (k < h.pieces.size()) {
    h.pieces[k].iov_len = keep;
    h.pieces.resize(keep == 0 ? k : k + 1);
  }
  h.bytes = h.whole;
}

}  // namespace

void put(held& h, int fd, std::string_view text, bool line_ends, bool line_end_follows, bool hold_back,
         errors::position at) {
  if (fd < 0) return;
  if (h.pieces.size() + 2 > most_pieces) write_out(h, fd, at);
  add(h, text.data(), text.size());
  if (!line_ends) return;
  add(h, line_end_follows ? text.data() + text.size() : line_end, sizeof line_end);
  h.whole = h.bytes;
  if (!hold_back) write_out(h, fd, at);
}

void put_line_copy(held& h, int fd, std::string_view text, bool hold_back, errors::position at) {
  if (!hold_back || h.note_held || fd < 0) return put(h, fd, text, true, false, false, at);
  // Only after any write put makes, so that the copy is not taken as written.
  if (h.pieces.size() + 2 > most_pieces) write_out(h, fd, at);
  h.note.assign(text);
  h.note_held = true;
  put(h, fd, h.note, true, false, true, at);
}

void write_out(held& h, int fd, errors::position at) {
  if (h.bytes == 0) return;
  const auto count = static_cast<int>(h.pieces.size());
  const ssize_t put = retry::while_interrupted([&] { return ::writev(fd, h.pieces.data(), count); });
  if (put < 0) {
    const int error = errno;
    keep_whole_lines(h, fd, 0);
    file_errors::raise_host(error, at);
  }
  if (static_cast<std::size_t>(put) != h.bytes) {
    keep_whole_lines(h, fd, static_cast<std::size_t>(put));
    errors::raise(error_numbers::disk_full, at);
  }
  if (h.whole != 0) h.whole_end = h.written + h.whole;
  h.written += h.bytes;
  forget(h);
}

void finish_quietly(held& h, int fd) {
  if (fd < 0) return;
  drop_part_line(h);
  if (h.bytes != 0) {
    const auto count = static_cast<int>(h.pieces.size());
    const ssize_t put =
        retry::while_interrupted([&] { return ::writev(fd, h.pieces.data(), count); }, retry::on_signal::go_on);
    keep_whole_lines(h, fd, put < 0 ? 0 : static_cast<std::size_t>(put));
  } else {
    keep_whole_lines(h, fd, 0);
  }
}

}  // namespace page_writer
