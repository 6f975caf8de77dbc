/*
 * Checks the quoting of names for messages from three sides. Tables give the exact quoted form of
 * chosen texts, one for UTF-8 and one for other character sets. A sweep over short byte strings
 * looks for output that could still act on a terminal, with two helpers that judge the bytes
 * independently of the quoting code. Last, bash itself reads quoted texts back, which shows that
 * the quoted form still means the same bytes. A change of the quoted form therefore has to satisfy
 * the tables, the sweep and the shell together.
 */
#include "runtime/common/quote.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/readable_names.hpp"
#include "support/work_dir.hpp"

namespace {

struct quote_case {
  const char* name;
  std::string text;
  std::string quoted;  // as a name that begins a message
};

// GoogleTest finds this overload by the argument's type and prints the case's name, in place of a
// dump of the struct.
void PrintTo(const quote_case& c, std::ostream* os) { *os << c.name; }

class quote_of : public testing::TestWithParam<quote_case> {};

TEST_P(quote_of, quotes_as_a_shell_reads_it) {
  EXPECT_EQ(quote::of(GetParam().text, quote::charset::utf8), GetParam().quoted);
}

// Two forms alternate in the expected texts: plain single quotes, and $'...' for bytes that must
// be escaped. "a\n" becomes 'a' followed by $'\n', and a text that begins with an escaped byte
// gets an empty '' in front. Escapes without a short letter are three octal digits, so 0x9B reads
// \233. Some inputs are split into two literals because a C++ hex escape takes every hex digit
// that follows: "\x9B2J" would swallow the 2.
INSTANTIATE_TEST_SUITE_P(
    names, quote_of,
    testing::Values(
        quote_case{"plain", "notes.txt", "notes.txt"},
        quote_case{"plain with the signs no shell minds", "a-b_c+d,e%f@g:h]i/j.txt", "a-b_c+d,e%f@g:h]i/j.txt"},
        quote_case{"empty", "", "''"}, quote_case{"a blank", "my notes.txt", "'my notes.txt'"},
        quote_case{"a single quote", "it's", "'it'\\''s'"}, quote_case{"a single quote first", "'x", "''\\''x'"},
        quote_case{"a backslash", "back\\slash", "'back\\slash'"}, quote_case{"all backslashes", "\\\\\\", "'\\\\\\'"},
        quote_case{"escapes spelt with backslashes", "\\e]0;x\\a.txt", "'\\e]0;x\\a.txt'"},
        quote_case{"escape and bell", "\x1B]0;x\a.txt", "''$'\\e'']0;x'$'\\a''.txt'"},
        quote_case{"a line feed last", "a\n", "'a'$'\\n'"},
        quote_case{"every short escape", "\a\b\t\n\v\f\r\x1B", "''$'\\a\\b\\t\\n\\v\\f\\r\\e'"},
        quote_case{"C0 without a short escape", "\x01x\x1F", "''$'\\001''x'$'\\037'"},
        quote_case{"code 0", std::string("a\0b", 3), "'a'$'\\000''b'"}, quote_case{"DEL", "\x7F", "''$'\\177'"},
        quote_case{"C1 in UTF-8",
                   "x\xC2\x9B"
                   "2J",
                   "'x'$'\\302\\233''2J'"},
        quote_case{"C1 last in UTF-8", "\xC2\x9F", "''$'\\302\\237'"},
        quote_case{"a stray byte", "\xFF.txt", "''$'\\377''.txt'"},
        quote_case{"a sequence cut short", "caf\xC3", "'caf'$'\\303'"},
        quote_case{"an overlong slash", "\xC0\xAF", "''$'\\300\\257'"},
        quote_case{"an overlong form of three bytes", "\xE0\x83\xA9", "''$'\\340\\203\\251'"},
        quote_case{"a surrogate", "\xED\xA0\x80", "''$'\\355\\240\\200'"},
        quote_case{"past U+10FFFF", "\xF4\x90\x80\x80", "''$'\\364\\220\\200\\200'"},
        quote_case{"a quote after escapes", "\n'", "''$'\\n'\\'''"},
        quote_case{"printable UTF-8", "café 日本.txt", "'café 日本.txt'"},
        quote_case{"printable UTF-8 alone", "Übersicht€😀.txt", "Übersicht€😀.txt"},
        quote_case{"no-break space",
                   "a\xC2\xA0"
                   "b",
                   "a\xC2\xA0"
                   "b"},
        quote_case{"right-to-left override",
                   "a\xE2\x80\xAE"
                   "b",
                   "'a'$'\\342\\200\\256''b'"},
        quote_case{"right-to-left isolate", "\xE2\x81\xA7", "''$'\\342\\201\\247'"},
        quote_case{"line separator", "\xE2\x80\xA8", "''$'\\342\\200\\250'"},
        quote_case{"a dollar", "$HOME", "'$HOME'"}, quote_case{"a semicolon", "a;rm", "'a;rm'"},
        quote_case{"a pattern", "*.txt", "'*.txt'"}, quote_case{"an equals sign", "a=b", "'a=b'"},
        quote_case{"a tilde first", "~x", "'~x'"}, quote_case{"a tilde later", "x~", "x~"},
        quote_case{"a hash first", "#x", "'#x'"}, quote_case{"a hash later", "x#", "x#"},
        quote_case{"a brace alone", "{", "'{'"}, quote_case{"braces", "{}", "{}"},
        quote_case{"a list in braces", "a{b,c}", "'a{b,c}'"}, quote_case{"a sequence", "x{1..3}", "'x{1..3}'"},
        quote_case{"a list first", "{a,b}.txt", "'{a,b}.txt'"}, quote_case{"an empty list", "{,}", "'{,}'"},
        quote_case{"letters with a step", "{a..e..2}", "'{a..e..2}'"},
        quote_case{"a list after braces of one word", "{a}{b,c}", "'{a}{b,c}'"},
        quote_case{"a list whose first word is a brace", "a{},b}", "'a{},b}'"},
        quote_case{"one word in braces", "{a}", "{a}"}, quote_case{"a sequence without its end", "{1..}", "{1..}"},
        quote_case{"a sequence of a word", "{ab..c}", "{ab..c}"},
        quote_case{"a comma after the braces", "{a},b", "{a},b"},
        quote_case{"an opening brace without its close", "{a,b", "{a,b"}),
    readable_names{});

struct charset_case {
  const char* name;
  std::string text;
  std::string quoted;  // in a locale whose character set is not UTF-8
};

void PrintTo(const charset_case& c, std::ostream* os) { *os << c.name; }

class quote_of_one_byte_charset : public testing::TestWithParam<charset_case> {};

// Where the character set is not UTF-8, a terminal may take any byte from 0x80 for a control
// (0x9B for CSI): each is escaped, as the GNU tools escape them in such a locale.
TEST_P(quote_of_one_byte_charset, escapes_every_byte_from_0x80) {
  // The same valid sequence that stays readable under UTF-8 is escaped here byte by byte: C3 A9
  // comes out as \303\251.
  EXPECT_EQ(quote::of(GetParam().text, quote::charset::other), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(names, quote_of_one_byte_charset,
                         testing::Values(charset_case{"plain", "notes.txt", "notes.txt"},
                                         charset_case{"UTF-8 last", "caf\xC3\xA9", "'caf'$'\\303\\251'"},
                                         charset_case{"UTF-8 between", "caf\xC3\xA9.txt", "'caf'$'\\303\\251''.txt'"},
                                         charset_case{"CSI in 8 bits",
                                                      "\xC3\x9B"
                                                      "2J",
                                                      "''$'\\303\\233''2J'"},
                                         charset_case{"no-break space", "\xA0", "''$'\\240'"},
                                         charset_case{"a blank and a byte", "a \xFF", "'a '$'\\377'"}),
                         readable_names{});

TEST(quote_always, puts_even_plain_text_in_quotes) {
  // Called without a character set, for texts that are ASCII only; the two calls with bytes from
  // 0x80 name theirs, since the result depends on it.
  EXPECT_EQ(quote::always("--lines"), "'--lines'");
  EXPECT_EQ(quote::always("it's"), "'it'\\''s'");
  EXPECT_EQ(quote::always("\x1B"), "''$'\\e'");
  EXPECT_EQ(quote::always(""), "''");
  EXPECT_EQ(quote::always("\xC3\xA9", quote::charset::utf8), "'\xC3\xA9'");
  EXPECT_EQ(quote::always("\xC3\xA9", quote::charset::other), "''$'\\303\\251'");
}

// Whether a byte, or the sequence it starts, could act on a terminal: a C0 control, DEL, a C1
// control in UTF-8, or a byte outside a valid sequence (which a terminal may take for C1).
bool has_control(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Plain char may be signed, and then a byte such as 0x9B would be negative and pass for less
    // than 0x20.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte < 0x80) continue;
    // U+0080 to U+009F are written C2 80 to C2 9F, so C2 9B counts as a control while C2 A0, the
    // no-break space, does not.
    if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0) return true;
    // The lead byte alone decides the length. Bytes 0x80 to 0xC1 start no sequence and get 0,
    // which the next line reports as a stray byte.
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    // The bounds test has to come before the loop below, which reads up to length - 1 bytes
    // further. A lone C3 at the end has length 2 with one byte left, and is reported.
    if (length == 0 || at + length > text.size()) return true;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return true;
    // Stops on the sequence's last byte; the loop's own step then moves to the next character.
    at += length - 1;
  }
  return false;
}

bool has_byte_from_0x80(const std::string& text) {
  // Without the cast, a signed char could never compare as 0x80 or more, and the search would find
  // nothing.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Every text of one and two bytes, and of three beginning with a lead byte: none is printed with a
// byte a terminal could take for a control; where the character set is not UTF-8, with no byte
// from 0x80 at all.
TEST(quote_of, lets_no_control_through) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      // The braces make a string of exactly these two characters, so a zero byte is kept as part
      // of the text.
      const std::string pair{static_cast<char>(first), static_cast<char>(second)};
      std::vector<std::string> texts{pair, pair.substr(0, 1)};
      // Three continuation bytes and one ASCII letter: after a lead of three bytes such as E2 80,
      // the first three can complete the sequence and the x cuts it short. With the pair and its
      // first byte alone, that makes six texts for each pair.
      for (const char third : {'\x80', '\x9B', '\xBF', 'x'}) texts.push_back(pair + third);
      for (const std::string& text : texts) {
        const std::string in_utf8 = quote::of(text, quote::charset::utf8);
        const std::string in_other = quote::of(text, quote::charset::other);
        // ASSERT ends the test at the first bad text, which keeps a broken quoting from reporting
        // many thousands of failures.
        ASSERT_FALSE(has_control(in_utf8)) << in_utf8;
        ASSERT_FALSE(has_control(in_other) || has_byte_from_0x80(in_other)) << in_other;
      }
    }
  }
}

// The test the quoting is for: each text quoted, pasted into bash, names exactly its bytes.
TEST(quote_of, gives_the_bytes_back_in_bash) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash here";
  const work_dir dir;
  std::vector<std::string> texts = {"",
                                    "it's",
                                    "'''",
                                    "\\",
                                    "a b\tc",
                                    "\x1B]0;x\a.txt",
                                    "\\e]0;x\\a.txt",
                                    "caf\xC3",
                                    "\xC2\x9B",
                                    "x\xE2\x80\xAE",
                                    "$(reboot)",
                                    "`id`",
                                    "~",
                                    "#x",
                                    "{",
                                    "a{b,c}",
                                    "x{1..3}",
                                    "{a,b}.txt",
                                    "{,}",
                                    "a{},b}",
                                    "{a}{b,c}",
                                    "{a..e..2}",
                                    "caf\xC3\xA9"};
  // Starts at 1 because a shell argument cannot hold a zero byte. The quote and line feed after
  // each byte make the quoting change form right behind it.
  for (int byte = 1; byte < 256; ++byte) texts.emplace_back(std::string(1, static_cast<char>(byte)) + "'\n");
  std::string script;
  // printf ends each text with a zero byte, which no text contains, so the boundaries stay visible
  // and an empty text still shows as a lone zero.
  for (const quote::charset set : {quote::charset::utf8, quote::charset::other})
    for (const std::string& text : texts) script += "printf '%s\\0' " + quote::of(text, set) + "\n";
  // Written and run by the same relative name, so the current directory must stay the same until
  // the shell has opened it.
  write_bytes("quoted.sh", script);
  FILE* shell = popen("/bin/bash quoted.sh", "r");
  ASSERT_NE(shell, nullptr);
  std::string got;
  // The int keeps the byte 0xFF, which is among the texts, apart from EOF.
  for (int c; (c = std::fgetc(shell)) != EOF;) got.push_back(static_cast<char>(c));
  // pclose waits for the shell and gives its status; the output gathered so far is shown if that
  // is not 0.
  ASSERT_EQ(pclose(shell), 0) << got;
  std::string expected;
  // Two rounds, one for each character set, in the order the script was built: the quoted forms
  // may differ between the sets, but the bytes bash prints must not.
  for (int set = 0; set < 2; ++set)
    for (const std::string& text : texts) expected += text + '\0';
  EXPECT_EQ(got, expected);
}

}  // namespace
