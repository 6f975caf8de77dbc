#include "runtime/textfile/name_lookup.hpp"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/textfile/file_test_support.hpp"

// Where a name is on disk, ignoring case, and the page look-up of a split.

// A listing to fail: the error an opendir (of a name, or of a handle to the directory a page
// goes in) gives, or one a readdir gives after `entries_first` entries, as with no handle left,
// no memory or a failing disk. 0: the listings go through.
int opendir_failure = 0;
int readdir_failure = 0;
int entries_first = 0;

extern "C" DIR* opendir(const char* name) {
  static const auto real = reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
  if (opendir_failure != 0) {
    errno = opendir_failure;
    return nullptr;
  }
  return real(name);
}

extern "C" DIR* fdopendir(int fd) {
  static const auto real = reinterpret_cast<DIR* (*)(int)>(dlsym(RTLD_NEXT, "fdopendir"));
  if (opendir_failure != 0) {
    errno = opendir_failure;
    return nullptr;
  }
  return real(fd);
}

extern "C" dirent* readdir(DIR* entries) {
  static const auto real = reinterpret_cast<dirent* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir"));
  if (readdir_failure != 0 && entries_first-- <= 0) {
    errno = readdir_failure;
    return nullptr;
  }
  return real(entries);
}

namespace {

class name_lookup_test : public file_test {};

struct lookup_case {
  const char* what;
  std::vector<std::string> stored;
  std::string typed;
  std::string found;
};

TEST_F(name_lookup_test, lookups_ignore_case) {
  const lookup_case cases[] = {
      {"small letters find capitals", {"NOTES.TXT"}, "notes.txt", "NOTES.TXT"},
      {"capitals find small letters", {"notes.txt"}, "NOTES.TXT", "notes.txt"},
      {"mixed case below", {"Sub/Deeper/Mixed.Txt"}, "sub/DEEPER/mixed.txt", "Sub/Deeper/Mixed.Txt"},
      {"the spelling in capitals wins", {"notes.txt", "NOTES.TXT"}, "Notes.txt", "NOTES.TXT"},
      {"otherwise the smallest in byte order", {"notes.txt", "Notes.txt", "NoTes.txt"}, "notes.txt", "NoTes.txt"},
      {"several directories", {"dir/a.txt", "Dir/A.TXT"}, "DIR/A.TXT", "Dir/A.TXT"},
      {"dot and dot-dot kept", {"sub/x.txt", "notes.txt"}, "./SUB/../Notes.Txt", "notes.txt"},
      {"bytes beyond ASCII must match exactly", {"caf\xC3\xA9.txt"}, "CAF\xC3\xA9.TXT", "caf\xC3\xA9.txt"},
  };
  for (const lookup_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : c.stored) put(name, name);
    ASSERT_EQ(open_as(way::reading, source, c.typed), 0);
    std::string line;
    textfile::read_text_line(source, line, at);
    EXPECT_EQ(line, c.found);
    textfile::close_file(source, at);
    for (const std::string& name : c.stored) fs::remove_all(fs::path(name).begin()->string());
  }
}

TEST_F(name_lookup_test, absolute_names_ignore_case_too) {
  put("notes.txt", "found");
  std::string typed = (fs::current_path() / "notes.txt").string();
  for (char& c : typed)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ASSERT_EQ(open_as(way::reading, source, typed), 0);
  std::string line;
  textfile::read_text_line(source, line, at);
  EXPECT_EQ(line, "found");
}

TEST_F(name_lookup_test, source_is_looked_up_afresh_after_pages_were_created) {
  put("page4.txt", "old\r\n");
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(open_as(way::writing, page, "page" + std::to_string(n) + ".txt"), 0);
    textfile::close_file(page, at);
  }
  put("notes.txt", "x\r\n");
  EXPECT_EQ(open_as(way::reading, source, "NOTES.TXT"), 0);
  EXPECT_EQ(open_as(way::writing, page, "PAGE4.TXT"), 0);
  textfile::close_all_files(at);
  EXPECT_EQ(contents("page4.txt"), "");
  EXPECT_FALSE(fs::exists("PAGE4.TXT"));
}

struct failed_listing_case {
  const char* what;
  int opendir_error;
  int readdir_error;
  int error_number;
};

// Only a directory that may not be listed is looked in by the name alone. Taking one whose
// listing failed for a directory of no other spelling would have a page written beside the
// file that stands for it, or a source that is there told missing.
TEST_F(name_lookup_test, a_listing_that_fails_stops_the_opening) {
  const failed_listing_case cases[] = {
      {"no handle left to list it", EMFILE, 0, 67},
      {"none left on the system", ENFILE, 0, 67},
      {"no memory to list it", ENOMEM, 0, 7},
      {"a failing disk part way", 0, EIO, 72},
  };
  put("Page1.txt", "stale\r\n");
  put("Notes.txt", "notes\r\n");
  for (const failed_listing_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const way w : {way::writing, way::reading}) {
      opendir_failure = c.opendir_error;
      readdir_failure = c.readdir_error;
      entries_first = 1;
      const int failed = w == way::writing ? open_as(w, page, "page1.txt") : open_as(w, source, "notes.txt");
      opendir_failure = readdir_failure = 0;
      EXPECT_EQ(failed, c.error_number) << (w == way::writing ? "writing" : "reading");
      textfile::close_all_files(at);
    }
    std::vector<std::string> names;
    for (const auto& [name, what] : entries_here()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Notes.txt", "Page1.txt"}));
    EXPECT_EQ(contents("Page1.txt"), "stale\r\n");
  }
}

struct unlisted_case {
  const char* what;
  std::string typed;
  std::string line;  // what the file found holds; empty: not found (53)
};

// A directory that may be entered but not listed, as many home directories are.
TEST_F(name_lookup_test, unlisted_directories_still_open_names_as_stored) {
  fs::permissions(directory, fs::perms::all);
  put("locked/Notes.txt", "as stored");
  put("locked/DATA.TXT", "in capitals");
  // Root may always list a directory; its owner may not here.
  fs::permissions("locked", geteuid() == 0 ? fs::perms(0711) : fs::perms(0311));
  const unlisted_case cases[] = {
      {"as stored", "locked/Notes.txt", "as stored"},
      {"the directory in other letters", "LOCKED/Notes.txt", "as stored"},
      {"stored in capitals", "locked/data.txt", "in capitals"},
      {"another spelling cannot be found", "locked/notes.txt", ""},
      {"missing", "locked/missing.txt", ""},
  };
  const int failed = as_ordinary_user([&cases] {
    int n = 0;
    for (const unlisted_case& c : cases) {
      ++n;
      try {
        textfile::open_for_reading(source, c.typed, at);
        std::string line;
        textfile::read_text_line(source, line, at);
        textfile::close_file(source, at);
        if (line != c.line) return n;
      } catch (const errors::failure& f) {
        if (!c.line.empty() || f.error_number != 53) return n;
      }
    }
    return 0;
  });
  ASSERT_NE(failed, 100) << "could not become an ordinary user";
  ASSERT_GE(failed, 0);
  EXPECT_EQ(failed, 0) << "case " << (failed > 0 ? cases[failed - 1].what : "");
}

struct write_lookup_case {
  const char* what;
  std::map<std::string, std::string> stored;  // before the first page
  // Done by someone else between the first page and the second.
  std::map<std::string, std::string> put_between;
  std::vector<std::string> removed_between;
  std::vector<std::pair<std::string, std::string>> moved_between;
  std::string second;  // the name of the second file written
  std::map<std::string, std::string> after;
};

// How a name to be written finds the file that stands for it, while the directory changes
// under the program: page 1 is written as "one", then the second name as "two", in one split.
TEST_F(name_lookup_test, names_to_write_find_their_file_whatever_its_case_and_whenever_it_came) {
  const std::string stale = "a stale page, longer than the new one\r\n";
  const write_lookup_case cases[] = {
      {"exact name",
       {{"PAGE2.TXT", stale}},
       {},
       {},
       {},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}}},
      {"other letter case",
       {{"Page2.Txt", stale}},
       {},
       {},
       {},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"Page2.Txt", "two\r\n"}}},
      {"stale page file in small letters",
       {{"page1.txt", stale}, {"page2.txt", stale}},
       {},
       {},
       {},
       "page2.txt",
       {{"page1.txt", "one\r\n"}, {"page2.txt", "two\r\n"}}},
      {"capitals win",
       {{"page2.txt", stale}, {"PAGE2.TXT", stale}},
       {},
       {},
       {},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}, {"page2.txt", stale}}},
      {"then the smallest spelling",
       {{"page2.txt", stale}, {"Page2.txt", stale}},
       {},
       {},
       {},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"Page2.txt", "two\r\n"}, {"page2.txt", stale}}},
      // The directory is read when the split opens its first page, and not looked at again for
      // what other programs do meanwhile.
      {"created by someone else between two pages: not looked for",
       {},
       {{"page2.txt", stale}},
       {},
       {},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}, {"page2.txt", stale}}},
      {"moved in by someone else between two pages: not looked for",
       {{"notes.txt", stale}},
       {},
       {},
       {{"notes.txt", "page2.txt"}},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}, {"page2.txt", stale}}},
      {"removed by someone else between two pages",
       {{"page2.txt", stale}},
       {},
       {"page2.txt"},
       {},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}}},
      {"moved away by someone else between two pages",
       {{"page2.txt", stale}},
       {},
       {},
       {{"page2.txt", "old.txt"}},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"PAGE2.TXT", "two\r\n"}, {"old.txt", stale}}},
      {"a name of another shape",
       {{"Notes.txt", stale}, {"page2.txt", stale}},
       {},
       {},
       {},
       "notes.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"Notes.txt", "two\r\n"}, {"page2.txt", stale}}},
      {"a stale page of two digits",
       {{"page12.txt", stale}},
       {},
       {},
       {},
       "page12.txt",
       {{"PAGE1.TXT", "one\r\n"}, {"page12.txt", "two\r\n"}}},
      {"names that only begin, end or look like the page's",
       {{"page2.txt.bak", stale},
        {"page2.tx", stale},
        {"apage2.txt", stale},
        {"page02.txt", stale},
        {"page2x.txt", stale}},
       {},
       {},
       {},
       "page2.txt",
       {{"PAGE1.TXT", "one\r\n"},
        {"PAGE2.TXT", "two\r\n"},
        {"page2.txt.bak", stale},
        {"page2.tx", stale},
        {"apage2.txt", stale},
        {"page02.txt", stale},
        {"page2x.txt", stale}}},
  };
  for (const write_lookup_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : c.stored) put(name, bytes);
    ASSERT_EQ(open_as(way::writing, page, "page1.txt"), 0);
    textfile::write_text_line(page, "one", at);
    textfile::close_file(page, at);
    for (const auto& [name, bytes] : c.put_between) put(name, bytes);
    for (const std::string& name : c.removed_between) fs::remove(name);
    for (const auto& [from, to] : c.moved_between) fs::rename(from, to);
    ASSERT_EQ(open_as(way::writing, page, c.second), 0);
    textfile::write_text_line(page, "two", at);
    textfile::close_all_files(at);
    std::map<std::string, std::string> after;
    for (const auto& [name, what] : entries_here()) after[name] = contents(name);
    EXPECT_EQ(after, c.after);
    for (const auto& [name, what] : after) fs::remove(name);
  }
}

struct unlisted_write_case {
  const char* what;
  const char* stored;  // before the page is written; "" for none
  const char* typed;
  const char* written;  // the file that holds the page afterwards
};

// A directory that may be written to and entered but not listed: a page file is found as it
// would be spelt or in capitals, and else created in capitals.
TEST_F(name_lookup_test, names_to_write_in_an_unlisted_directory) {
  fs::permissions(directory, fs::perms::all);
  fs::create_directory("drop");
  const unlisted_write_case cases[] = {
      {"as spelt", "drop/page1.txt", "drop/page1.txt", "drop/page1.txt"},
      {"in capitals", "drop/PAGE2.TXT", "drop/page2.txt", "drop/PAGE2.TXT"},
      {"new", "", "drop/page3.txt", "drop/PAGE3.TXT"},
  };
  for (const unlisted_write_case& c : cases) {
    if (*c.stored != '\0') {
      put(c.stored, "stale, and longer\r\n");
      fs::permissions(c.stored, fs::perms(0666));
    }
  }
  fs::permissions("drop", geteuid() == 0 ? fs::perms(0733) : fs::perms(0333));
  const int failed = as_ordinary_user([&cases] {
    int n = 0;
    for (const unlisted_write_case& c : cases) {
      ++n;
      try {
        textfile::open_for_writing(page, c.typed, at);
        textfile::write_text_line(page, "page", at);
        textfile::close_file(page, at);
      } catch (const errors::failure&) {
        return n;
      }
    }
    return 0;
  });
  ASSERT_NE(failed, 100) << "could not become an ordinary user";
  ASSERT_GE(failed, 0);
  EXPECT_EQ(failed, 0) << "case " << (failed > 0 ? cases[failed - 1].what : "");
  fs::permissions("drop", fs::perms::all);
  for (const unlisted_write_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(contents(c.written), "page\r\n");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator("drop"), fs::directory_iterator()), 3);
}

}  // namespace
