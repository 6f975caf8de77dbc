#include "runtime/textfile/page_directory.hpp"

#include <dlfcn.h>
#include <sys/file.h>

#include <cerrno>
#include <optional>

#include "runtime/textfile/file_test_support.hpp"
#include "support/directory_lock.hpp"

// The directory the pages go in: opened once, locked for the split, and worked in through its
// handle whatever becomes of its name.

// The error a flock is to fail with, as on a file system that cannot lock; 0: locks are taken.
int flock_failure = 0;

extern "C" int flock(int fd, int operation) {
  static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
  if (flock_failure != 0) {
    errno = flock_failure;
    return -1;
  }
  return real(fd, operation);
}

namespace {

constexpr auto at_open = errors::position::hold_page_directory;
constexpr auto at_lock = errors::position::lock_page_directory;

// The error number the hold raised at the place of the lock; 0 when it raised none there.
int refused_at_lock() {
  try {
    textfile::hold_page_directory(at_open, at_lock);
  } catch (const errors::failure& failed) {
    return failed.error_position == static_cast<int>(at_lock) ? failed.error_number : -1;
  }
  return 0;
}

class page_directory_test : public file_test {
 protected:
  void SetUp() override { fs::create_directory("out"); }
  void TearDown() override {
    file_test::TearDown();
    textfile::write_directory.reset();
  }
};

struct where_case {
  const char* what;
  std::optional<std::string> write_directory;
  std::string path;  // the same directory, as another run opens it
};

const where_case both_places[] = {
    {"the working directory", std::nullopt, "."},
    {"the directory of -d", "out", "out"},
};

// A second run finds the directory locked from before the first page until the split's files
// are closed, and free again after.
TEST_F(page_directory_test, the_split_holds_its_directory_locked_until_its_files_are_closed) {
  for (const where_case& c : both_places) {
    SCOPED_TRACE(c.what);
    textfile::write_directory = c.write_directory;
    textfile::hold_page_directory(at_open, at_lock);
    EXPECT_FALSE(could_be_locked(c.path));
    ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
    textfile::close_file(page, at);
    EXPECT_FALSE(could_be_locked(c.path));
    textfile::close_all_files(at);
    EXPECT_TRUE(could_be_locked(c.path));
  }
}

// A lock another run holds, or a reader that keeps runs out, stops the split before any page.
TEST_F(page_directory_test, a_directory_another_run_holds_is_refused) {
  for (const where_case& c : both_places) {
    for (const int how : {LOCK_EX, LOCK_SH}) {
      SCOPED_TRACE(testing::Message() << c.what << (how == LOCK_EX ? ", exclusive" : ", shared"));
      textfile::write_directory = c.write_directory;
      const directory_lock other(c.path, how);
      ASSERT_TRUE(other.taken());
      EXPECT_EQ(refused_at_lock(), 70);
      EXPECT_EQ(page_directory::current(), nullptr);
    }
  }
  EXPECT_EQ(entries_here().size(), 1U);
  EXPECT_TRUE(fs::is_empty("out"));
}

// Where the file system cannot lock (NFS: ENOLCK, or EBADF for a directory not open for
// writing; EOPNOTSUPP elsewhere) the split goes on without the lock; only a lock held by
// another is a refusal.
TEST_F(page_directory_test, a_directory_that_cannot_be_locked_is_written_unlocked) {
  struct lock_case {
    const char* what;
    int flock_error;
    int refused;
  };
  const lock_case cases[] = {
      {"no locks (ENOLCK)", ENOLCK, 0},
      {"no locking here (EOPNOTSUPP)", EOPNOTSUPP, 0},
      {"locks only on what is open for writing (EBADF)", EBADF, 0},
      {"held by another (EWOULDBLOCK)", EWOULDBLOCK, 70},
  };
  textfile::write_directory = "out";
  for (const lock_case& c : cases) {
    SCOPED_TRACE(c.what);
    flock_failure = c.flock_error;
    const int refused = refused_at_lock();
    flock_failure = 0;
    EXPECT_EQ(refused, c.refused);
    if (refused != 0) continue;
    ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
    textfile::write_text_line(page, "page", at);
    textfile::close_all_files(at);
    EXPECT_EQ(contents("out/PAGE1.TXT"), "page\r\n");
    fs::remove("out/PAGE1.TXT");
  }
}

// Every page lands in the directory held at the start: renamed, and its name taken by a link
// to another, between two pages, it still gets the next one, found in its other spelling.
TEST_F(page_directory_test, a_directory_renamed_and_replaced_by_a_link_still_gets_every_page) {
  fs::create_directory("elsewhere");
  put("out/page2.txt", "stale\r\n");
  textfile::write_directory = "out";
  textfile::hold_page_directory(at_open, at_lock);
  ASSERT_EQ(open_as(way::writing, page, "PAGE1.TXT"), 0);
  textfile::write_text_line(page, "one", at);
  textfile::close_file(page, at);
  fs::rename("out", "moved");
  fs::create_directory_symlink("elsewhere", "out");
  ASSERT_EQ(open_as(way::writing, page, "PAGE2.TXT"), 0);
  textfile::write_text_line(page, "two", at);
  textfile::close_all_files(at);
  EXPECT_EQ(contents("moved/PAGE1.TXT"), "one\r\n");
  EXPECT_EQ(contents("moved/page2.txt"), "two\r\n");
  EXPECT_FALSE(fs::exists("moved/PAGE2.TXT"));
  EXPECT_TRUE(fs::is_empty("elsewhere"));
}

// A directory that may be written to and entered but not read cannot be locked: the split
// goes on without the lock, as it did before there was one.
TEST_F(page_directory_test, a_directory_that_may_not_be_read_is_written_unlocked) {
  fs::permissions(directory, fs::perms::all);
  fs::permissions("out", geteuid() == 0 ? fs::perms(0733) : fs::perms(0333));
  textfile::write_directory = "out";
  const int failed = as_ordinary_user([] {
    try {
      textfile::hold_page_directory(at_open, at_lock);
      textfile::open_for_writing(page, "PAGE1.TXT", at);
      textfile::write_text_line(page, "page", at);
      textfile::close_all_files(at);
    } catch (const errors::failure& f) {
      return f.error_number;
    }
    return 0;
  });
  ASSERT_NE(failed, 100) << "could not become an ordinary user";
  EXPECT_EQ(failed, 0);
  fs::permissions("out", fs::perms::all);
  EXPECT_EQ(contents("out/PAGE1.TXT"), "page\r\n");
}

}  // namespace
