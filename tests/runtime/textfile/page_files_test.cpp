#include "runtime/textfile/page_files.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "runtime/textfile/file_test_support.hpp"

// Page files: created in capitals, reused and emptied in place, only ever plain files.

// Cuts to be interrupted before one goes through, as a signal may do on a slow file system.
int cuts_to_interrupt = 0;

extern "C" int ftruncate(int fd, off_t length) noexcept {
  if (cuts_to_interrupt > 0) {
    --cuts_to_interrupt;
    errno = EINTR;
    return -1;
  }
  return static_cast<int>(syscall(SYS_ftruncate, fd, length));
}

namespace {

class page_files_test : public file_test {};

TEST_F(page_files_test, writing_cuts_an_existing_file) {
  put("PAGE1.TXT", "an older, longer page\r\n");
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  EXPECT_EQ(contents("PAGE1.TXT"), "");
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("PAGE1.TXT"), "new\r\n");
}

TEST_F(page_files_test, read_only_page_file_is_refused) {
  put("PAGE1.TXT", "kept\r\n");
  fs::permissions("PAGE1.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(directory, fs::perms::all);
  const int refused = as_ordinary_user([] {
    try {
      textfile::open_for_writing(page, "page1.txt", at);
    } catch (const errors::failure& failed) {
      return failed.error_position == static_cast<int>(at) ? failed.error_number : 1;
    }
    return 0;
  });
  ASSERT_NE(refused, 100) << "could not become an ordinary user";
  EXPECT_EQ(refused, 75) << "0: not refused; 1: refused at another place";
  EXPECT_EQ(contents("PAGE1.TXT"), "kept\r\n");
}

TEST_F(page_files_test, source_is_never_opened_as_a_page_file) {
  const std::string text = "first\r\nsecond\r\n";
  put("PAGE2.TXT", text);
  fs::create_hard_link("PAGE2.TXT", "OTHER.TXT");
  fs::create_symlink("PAGE2.TXT", "LINK.TXT");
  ASSERT_EQ(open_as(way::reading, source, "page2.txt"), 0);
  std::string line;
  textfile::read_text_line(source, line, at);

  struct same_file {
    const char* name;
    int failure;
  };
  // A link is no page file whatever it points to.
  for (const auto [name, failure] : {same_file{"PAGE2.TXT", 70}, same_file{"page2.txt", 70}, same_file{"OTHER.TXT", 70},
                                     same_file{"LINK.TXT", 75}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(open_as(way::writing, page, name), failure);
    EXPECT_EQ(contents("PAGE2.TXT"), text);
  }
  EXPECT_EQ(open_as(way::writing, page, "PAGE3.TXT"), 0);  // the number stayed free
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "second");
}

TEST_F(page_files_test, new_files_are_created_in_capitals) {
  fs::create_directory("out");
  ASSERT_EQ(open_as(way::writing, page, "page1.txt"), 0);
  ASSERT_EQ(open_as(way::writing, 3, "Out/page2.txt"), 0);
  textfile::close_all_files(at);
  EXPECT_TRUE(fs::exists("PAGE1.TXT"));
  EXPECT_TRUE(fs::exists("out/PAGE2.TXT"));
  EXPECT_FALSE(fs::exists("page1.txt"));
}

TEST_F(page_files_test, an_existing_page_file_is_reused_whatever_its_case) {
  put("page1.txt", "old\r\n");
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("page1.txt"), "new\r\n");
  EXPECT_FALSE(fs::exists("PAGE1.TXT"));
}

TEST_F(page_files_test, an_interrupted_cut_is_tried_again) {
  put("PAGE1.TXT", "an older page\r\n");
  cuts_to_interrupt = 2;
  EXPECT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  EXPECT_EQ(cuts_to_interrupt, 0);
  cuts_to_interrupt = 0;
  EXPECT_EQ(contents("PAGE1.TXT"), "");
}

enum class kind { link_to_file, dangling_link, link_to_directory, fifo, fifo_with_reader, socket, device, directory };

struct non_plain_case {
  const char* what;
  kind k;
  const char* stored;
};

// Makes the entry; false when this host does not let it be made.
bool make_entry(kind k, const char* name, int& reader) {
  switch (k) {
    case kind::link_to_file: return symlink("TARGET.TXT", name) == 0;
    case kind::dangling_link: return symlink("NOWHERE.TXT", name) == 0;
    case kind::link_to_directory: return symlink("FOLDER", name) == 0;
    case kind::fifo: return mkfifo(name, 0666) == 0;
    case kind::fifo_with_reader:
      if (mkfifo(name, 0666) != 0) return false;
      reader = ::open(name, O_RDONLY | O_NONBLOCK);
      return reader >= 0;
    case kind::socket: {
      reader = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
      return reader >= 0 && bind(reader, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    case kind::device: return mknod(name, S_IFCHR | 0666, makedev(1, 3)) == 0;
    case kind::directory: return mkdir(name, 0777) == 0;
  }
  return false;
}

// A name left in a shared directory as something other than a plain file would have the page
// written through it: each is refused before anything is emptied, created or written.
TEST_F(page_files_test, page_files_are_only_ever_plain_files) {
  put("TARGET.TXT", "precious\r\n");
  fs::create_directory("FOLDER");
  const non_plain_case cases[] = {
      {"a link to a file", kind::link_to_file, "PAGE1.TXT"},
      {"a link to a file, in small letters", kind::link_to_file, "page1.txt"},
      {"a dangling link", kind::dangling_link, "PAGE1.TXT"},
      {"a link to a directory", kind::link_to_directory, "PAGE1.TXT"},
      {"a pipe without a reader", kind::fifo, "PAGE1.TXT"},
      {"a pipe with a reader", kind::fifo_with_reader, "Page1.txt"},
      {"a socket", kind::socket, "PAGE1.TXT"},
      {"a device", kind::device, "PAGE1.TXT"},
      {"a directory", kind::directory, "PAGE1.TXT"},
  };
  for (const non_plain_case& c : cases) {
    SCOPED_TRACE(c.what);
    int reader = -1;
    if (!make_entry(c.k, c.stored, reader)) {
      std::cout << "not tried here: " << c.what << " (" << std::strerror(errno) << ")\n";
    } else {
      const auto before = entries_here();
      EXPECT_EQ(open_as(way::writing, page, "page1.txt"), 75);
      EXPECT_EQ(entries_here(), before);
      if (reader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes reached the reader";
      }
      // The number stayed free.
      EXPECT_EQ(open_as(way::writing, page, "PAGE2.TXT"), 0);
      // Each case is a split of its own, which reads the directory afresh.
      textfile::close_all_files(at);
    }
    if (reader >= 0) ::close(reader);
    fs::remove_all(c.stored);
    fs::remove("PAGE2.TXT");
  }
  EXPECT_EQ(contents("TARGET.TXT"), "precious\r\n");
  EXPECT_FALSE(fs::exists("NOWHERE.TXT"));
}

// What a test can see of how a page file was opened: one holding data is emptied in place (a
// second name for it sees it emptied), an empty one is not cut (a cut marks it modified), and
// a new one is created empty.
TEST_F(page_files_test, existing_page_files_are_emptied_in_place_and_only_when_they_hold_data) {
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  put("PAGE1.TXT", "an older page\r\n");
  fs::create_hard_link("PAGE1.TXT", "SECOND_NAME.TXT");
  put("PAGE2.TXT", "");
  fs::last_write_time("PAGE2.TXT", long_ago);

  ASSERT_EQ(open_as(way::writing, page, "page1.txt"), 0);
  EXPECT_EQ(contents("SECOND_NAME.TXT"), "");
  textfile::close_file(page, at);

  ASSERT_EQ(open_as(way::writing, page, "page2.txt"), 0);
  textfile::close_file(page, at);
  EXPECT_EQ(fs::last_write_time("PAGE2.TXT"), long_ago);

  ASSERT_EQ(open_as(way::writing, page, "page3.txt"), 0);
  EXPECT_EQ(contents("PAGE3.TXT"), "");
  textfile::write_text_line(page, "new", at);
  textfile::close_file(page, at);
  EXPECT_EQ(contents("PAGE3.TXT"), "new\r\n");
  EXPECT_EQ(entries_here().size(), 4U);
}

}  // namespace
