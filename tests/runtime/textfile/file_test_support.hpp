#pragma once

// What the tests of the file services share: a fresh directory for each test, the openings
// through the public operations with the error number they raise, and the files' bytes.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/textfile/textfile.hpp"
#include "support/work_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr int source = 1;
constexpr int page = 2;
constexpr auto at = errors::position::write_source_line;

enum class way { reading, writing };

// The error number the call raised, 0 if it raised none; a failure must carry the caller's place.
template <class Call>
inline int failure_of(Call call) {
  try {
    call();
  } catch (const errors::failure& failed) {
    EXPECT_EQ(failed.error_position, static_cast<int>(at));
    return failed.error_number;
  }
  return 0;
}

inline int open_as(way w, int file_number, std::string_view name) {
  return failure_of([&] {
    if (w == way::reading)
      textfile::open_for_reading(file_number, name, at);
    else
      textfile::open_for_writing(file_number, name, at);
  });
}

inline void put(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines a reader gets who asks the end test before every line.
inline std::vector<std::string> lines_by_end_test(int file_number) {
  std::vector<std::string> lines;
  std::string line;
  while (textfile::at_end_of_file(file_number, at) == 0 && lines.size() < 1000) {
    textfile::read_text_line(file_number, line, at);
    lines.push_back(line);
  }
  return lines;
}

// The lines a reader gets who reads until told there is nothing left.
inline std::vector<std::string> lines_until_no_data(int file_number) {
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < 1000) {
    if (const int failed = failure_of([&] { textfile::read_text_line(file_number, line, at); })) {
      EXPECT_EQ(failed, 62);
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

// Each test runs in a fresh directory of its own, with no file left open after it.
class file_test : public ::testing::Test {
 protected:
  void TearDown() override { textfile::close_all_quietly(); }

  work_dir dir;
  const fs::path& directory = dir.path;
};

// Everything the current directory holds: each entry's kind, and a link's target or a file's bytes.
inline std::map<std::string, std::string> entries_here() {
  std::map<std::string, std::string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(".")) {
    const fs::file_status status = e.symlink_status();
    std::string what = std::to_string(static_cast<int>(status.type()));
    if (fs::is_symlink(status))
      what += " -> " + fs::read_symlink(e.path()).string();
    else if (fs::is_regular_file(status))
      what += ": " + contents(e.path());
    found[e.path().filename().string()] = what;
  }
  return found;
}

// The terminal's locale for the characters of a name, put back to the tests' own afterwards.
struct ctype_locale {
  bool set;
  explicit ctype_locale(const char* name) : set(std::setlocale(LC_CTYPE, name) != nullptr) {}
  ~ctype_locale() { std::setlocale(LC_CTYPE, "C"); }
  ctype_locale(const ctype_locale&) = delete;
  ctype_locale& operator=(const ctype_locale&) = delete;
};

// Runs the call in a child process as an ordinary user where the tests run as root, since rights
// on files do not hold back root; the child's exit status, 100 if it could not become one.
template <class Call>
inline int as_ordinary_user(Call call) {
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(100);
    _exit(call());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace
