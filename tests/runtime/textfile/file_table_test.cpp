#include "runtime/textfile/file_table.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/textfile/file_test_support.hpp"
#include "runtime/textfile/handles.hpp"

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

struct seen_case {
  const char* what;
  void (*seen_as)(struct stat&);  // how the page differs from the source as stat shows it
  bool is_the_source;
};

// The same file through a second mount (a FUSE bind, two NFS mounts of one export) shows
// another device number but its own inode number, size and time: a page seen so is the source.
// Off FUSE, another inode number on the same device is another file, whatever its path.
TEST_F(file_table_test, a_page_with_the_sources_inode_size_and_time_on_another_device_is_the_source) {
  put("SOURCE.TXT", "text\r\n");
  put("source.txt", "text\r\n");
  const handles::descriptor in_other_letters{::open("source.txt", O_RDONLY)};
  ASSERT_EQ(open_as(way::reading, source, "SOURCE.TXT"), 0);
  struct stat source_seen {};
  ASSERT_EQ(stat("SOURCE.TXT", &source_seen), 0);
  const seen_case cases[] = {
      {"the same device and inode", [](struct stat&) {}, true},
      {"the same device and inode, another size", [](struct stat& s) { ++s.st_size; }, true},
      {"another device, all else the same", [](struct stat& s) { ++s.st_dev; }, true},
      {"another device and inode", [](struct stat& s) { ++s.st_dev, ++s.st_ino; }, false},
      {"another device and size", [](struct stat& s) { ++s.st_dev, ++s.st_size; }, false},
      {"another device and second", [](struct stat& s) { ++s.st_dev, ++s.st_mtim.tv_sec; }, false},
      {"another device and nanosecond",
       [](struct stat& s) { ++s.st_dev, s.st_mtim.tv_nsec = (s.st_mtim.tv_nsec + 1) % 1000000000; }, false},
      {"another device, and no plain file", [](struct stat& s) { ++s.st_dev, s.st_mode = S_IFIFO | 0644; }, false},
  };
  for (const seen_case& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat page_seen = source_seen;
    c.seen_as(page_seen);
    EXPECT_EQ(file_table::being_read(page_seen), c.is_the_source);
  }
  struct stat other_file {};
  ASSERT_EQ(fstat(in_other_letters.fd, &other_file), 0);
  other_file.st_mtim = source_seen.st_mtim;
  EXPECT_FALSE(file_table::read_spelt_otherwise(other_file, in_other_letters.fd, at));
}

struct spelling_case {
  const char* what;
  const char* source_name;
  const char* page_name;
  textfile::spelling page_spelt;
};

// On a file system that tells case apart, a page whose name is the source's in other letters is
// a file of its own beside it: it is written, and the source keeps its bytes.
TEST_F(file_table_test, a_page_named_as_the_source_in_other_letters_beside_it_is_written) {
  const spelling_case cases[] = {
      {"a typed page name", "page2.txt", "PAGE2.TXT", textfile::spelling::typed},
      {"a page name used as given", "PAGE2.TXT", "page2.txt", textfile::spelling::as_given},
  };
  for (const spelling_case& c : cases) {
    SCOPED_TRACE(c.what);
    put(c.source_name, "the source\r\n");
    put(c.page_name, "a stale page\r\n");
    ASSERT_EQ(failure_of([&] { textfile::open_for_reading(source, c.source_name, at, textfile::spelling::as_given); }),
              0);
    EXPECT_EQ(failure_of([&] { textfile::open_for_writing(page, c.page_name, at, c.page_spelt); }), 0);
    textfile::write_text_line(page, "page", at);
    textfile::close_all_files(at);
    EXPECT_EQ(contents(c.source_name), "the source\r\n");
    EXPECT_EQ(contents(c.page_name), "page\r\n");
    fs::remove(c.source_name);
    fs::remove(c.page_name);
  }
}

// Where the directory may be entered but not listed, the two spellings are taken for two files
// unless the file system is FUSE: the page beside the source is written.
TEST_F(file_table_test, a_page_named_as_the_source_in_other_letters_in_an_unlisted_directory_is_written) {
  fs::permissions(directory, fs::perms::all);
  put("drop/page2.txt", "the source\r\n");
  put("drop/PAGE2.TXT", "a stale page\r\n");
  fs::permissions("drop/PAGE2.TXT", fs::perms(0666));
  fs::permissions("drop", geteuid() == 0 ? fs::perms(0711) : fs::perms(0311));
  const int failed = as_ordinary_user([] {
    try {
      textfile::open_for_reading(source, "drop/page2.txt", at, textfile::spelling::as_given);
      textfile::open_for_writing(page, "drop/PAGE2.TXT", at);
      textfile::write_text_line(page, "page", at);
      textfile::close_all_files(at);
    } catch (const errors::failure& refused) {
      return refused.error_number;
    }
    return 0;
  });
  fs::permissions("drop", fs::perms::all);
  ASSERT_NE(failed, 100) << "could not become an ordinary user";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(contents("drop/page2.txt"), "the source\r\n");
  EXPECT_EQ(contents("drop/PAGE2.TXT"), "page\r\n");
}

}  // namespace
