#include "runtime/textfile/name_spelling.hpp"

#include <unistd.h>

#include <cerrno>

#include "runtime/textfile/file_test_support.hpp"

// How a typed name is spelt on disk.

namespace {

class name_spelling_test : public file_test {};

struct spelling_case {
  const char* what;
  const char* locale;
  std::string typed;   // screen codes
  std::string stored;  // the entry on disk before; none: the name is written and so created
  std::string on_disk;
};

// The screen codes 0xE0-0xFE: Greek letters and signs on the screen, small letters with accents
// in Latin-1, where raising to capitals would change them.
std::string codes_e0_to_fe() {
  std::string codes;
  for (int c = 0xE0; c <= 0xFE; ++c) codes.push_back(static_cast<char>(c));
  return codes;
}

TEST_F(name_spelling_test, names_reach_the_disk_as_the_characters_they_show) {
  const std::string typed_codes = "page" + codes_e0_to_fe() + ".txt";
  const spelling_case cases[] = {
      {"UTF-8: a typed e-acute finds it on disk", "C.UTF-8", "caf\x82.txt", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"UTF-8: and in capitals", "C.UTF-8", "caf\x82.txt", "CAF\xC3\xA9.TXT", "CAF\xC3\xA9.TXT"},
      {"UTF-8: code 128, the first beyond ASCII, finds its C-cedilla", "C.UTF-8", "\x80.txt", "\xC3\x87.txt",
       "\xC3\x87.txt"},
      {"UTF-8: codes 0xE0-0xFE are created as their characters", "C.UTF-8", typed_codes, "",
       "PAGE\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229"
       "\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0.TXT"},
      {"UTF-8: codes below 128 go as they are", "C.UTF-8", "x\x01\x7F~.txt", "", "X\x01\x7F~.TXT"},
      {"not UTF-8: codes 0xE0-0xFE are created unchanged", "C", typed_codes, "", "PAGE" + codes_e0_to_fe() + ".TXT"},
      {"not UTF-8: bytes go as they are", "C", "caf\xE9.txt", "CAF\xE9.TXT", "CAF\xE9.TXT"},
  };
  for (const spelling_case& c : cases) {
    SCOPED_TRACE(c.what);
    const ctype_locale locale(c.locale);
    if (!locale.set) {
      std::cout << "no locale " << c.locale << " here: " << c.what << " not tried\n";
      continue;
    }
    if (!c.stored.empty()) {
      put(c.stored, "found");
      ASSERT_EQ(open_as(way::reading, source, c.typed), 0);
      std::string line;
      textfile::read_text_line(source, line, at);
      EXPECT_EQ(line, "found");
    } else {
      ASSERT_EQ(open_as(way::writing, page, c.typed), 0);
    }
    textfile::close_all_files(at);
    std::vector<std::string> names;
    for (const auto& [name, what] : entries_here()) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{c.on_disk});
    for (const std::string& name : names) fs::remove(name);
  }
}

// Two names of one file on a file system that finds a name in any case, as exFAT's table of
// capitals has it; whatever the user's locale.
TEST(name_spelling, names_are_the_same_but_for_the_case_of_their_letters) {
  struct same_case {
    const char* one;
    const char* other;
    bool same;
  };
  const same_case cases[] = {
      {"page2.txt", "PAGE2.TXT", true},
      {"Notes-3", "notes-3", true},
      {"PAGE2.TXT", "PAGE3.TXT", false},
      {"PAGE2.TXT", "PAGE2.TXT.", false},
      {"", "", false},
      {"\xC3\xA9t\xC3\xA9-3", "\xC3\x89T\xC3\x89-3", true},            // été-3, ÉTÉ-3
      {"\xD0\xB6-1", "\xD0\x96-1", true},                              // ж-1, Ж-1
      {"\xCF\x83\xCE\xB5\xCE\xBB", "\xCE\xA3\xCE\x95\xCE\x9B", true},  // σελ, ΣΕΛ
      {"\xC3\xA9t\xC3\xA9-3", "ete-3", false},                         // été-3 is not ete-3
      {"stra\xC3\x9F"
       "e",
       "STRASSE", false},                     // ß has no capital of one character
      {"\xE9t\xE9-3", "\xC9T\xC9-3", false},  // Latin-1 bytes are no letters
      {"\xE9-3", "\xC3\xA9-3", false},        // a byte alone is not its character
      {"\xE9-3", "\xE9-3", true},
      {"caf\xC3\xA9.txt", "CAF\xC3\x89.TXT", true},
  };
  for (const char* locale : {"C", "C.UTF-8"}) {
    const ctype_locale in_force(locale);
    for (const same_case& c : cases) {
      EXPECT_EQ(name_spelling::same_but_case(c.one, c.other), c.same)
          << c.one << " and " << c.other << " in " << locale;
      EXPECT_EQ(name_spelling::same_but_case(c.other, c.one), c.same)
          << c.other << " and " << c.one << " in " << locale;
    }
  }
}

}  // namespace
