#include "runtime/common/quote.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/common/utf8_codec.hpp"

namespace quote {
namespace {

// The letter of the short escape for a control byte, or 0 where it has none.
char short_escape(unsigned char byte) {
  switch (byte) {
    case 0x07: return 'a';
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0B: return 'v';
    case 0x0C: return 'f';
    case 0x0D: return 'r';
    case 0x1B: return 'e';
    default: return '\0';
  }
}

unsigned char byte_at(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

// Whether a character beyond ASCII may stand as itself: not a C1 control, and nothing that
// breaks the line or turns the direction of what follows it on a terminal that honours them.
bool shown_as_itself(char32_t code) {
  if (code < 0xA0 || code == 0x061C || code == 0x200E || code == 0x200F) return false;
  return !(code >= 0x2028 && code <= 0x202E) && !(code >= 0x2066 && code <= 0x2069);
}

// The bytes of the printable character at `at`, or 0 where that byte is to be escaped.
std::size_t printable_length(std::string_view text, std::size_t at, charset set) {
  const unsigned char byte = byte_at(text, at);
  if (byte < 0x80) return byte >= 0x20 && byte != 0x7F ? 1 : 0;
  if (set != charset::utf8) return 0;
  const utf8_codec::character c = utf8_codec::decode(text, at);
  return c.valid && shown_as_itself(c.code) ? c.bytes : 0;
}

// A character that a shell would take for something else than part of a word.
bool special_to_the_shell(std::string_view text, std::size_t at) {
  constexpr std::string_view anywhere = " !\"$&'()*;<=>?[\\^`|";
  const char c = text[at];
  if (anywhere.find(c) != std::string_view::npos) return true;
  if (at == 0 && (c == '#' || c == '~')) return true;
  return text.size() == 1 && (c == '{' || c == '}');
}

bool is_integer(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_letter(std::string_view text) {
  return text.size() == 1 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
}

// Whether what stands between two braces is a sequence bash expands: two whole numbers or two
// letters between "..", and perhaps a whole number for the step after a second "..".
bool is_sequence(std::string_view inside) {
  const std::size_t dots = inside.find("..");
  if (dots == std::string_view::npos) return false;
  const std::string_view first = inside.substr(0, dots);
  std::string_view last = inside.substr(dots + 2);
  if (const std::size_t step = last.find(".."); step != std::string_view::npos) {
    if (!is_integer(last.substr(step + 2))) return false;
    last = last.substr(0, step);
  }
  return (is_integer(first) && is_integer(last)) || (is_letter(first) && is_letter(last));
}

// The brace that closes the one at `open`, or npos: the first after it, outside any pair of
// braces between, that follows a comma or a ".." not right before a brace, as bash reads it
// (in a{},b} the } after { is a character of the list). `comma` tells whether a comma did.
std::size_t closing_brace(std::string_view text, std::size_t open, bool& comma) {
  comma = false;
  bool separated = false;
  int depth = 0;
  for (std::size_t at = open + 1; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '{') ++depth;
    if (c == '}' && depth == 0 && separated) return at;
    if (c == '}' && depth > 0) --depth;
    if (depth > 0) continue;
    comma = comma || c == ',';
    separated = separated || c == ',' || (text.substr(at, 2) == ".." && text.substr(at + 2, 1) != "}");
  }
  return std::string_view::npos;
}

// Whether bash expands braces in a text that holds nothing else it would take apart: a brace
// with a comma or a sequence before the brace that closes it. A brace that opens the text
// with the closing one right after it ({}, as find(1) takes it) is passed by, as bash does.
bool expands_braces(std::string_view text) {
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    if (open == 0 && text.size() > 1 && text[1] == '}') continue;
    bool comma = false;
    const std::size_t close = closing_brace(text, open, comma);
    if (close != std::string_view::npos && (comma || is_sequence(text.substr(open + 1, close - open - 1)))) return true;
  }
  return false;
}

bool needs_quotes(std::string_view text, charset set) {
  if (text.empty()) return true;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = printable_length(text, at, set);
    if (length == 0 || special_to_the_shell(text, at)) return true;
    at += length;
  }
  return expands_braces(text);
}

void append_escape(std::string& out, unsigned char byte) {
  out.push_back('\\');
  if (const char letter = short_escape(byte); letter != '\0') {
    out.push_back(letter);
    return;
  }
  for (const int shift : {6, 3, 0}) out.push_back(static_cast<char>('0' + ((byte >> shift) & 7)));
}

// In single quotes; a run of bytes to escape leaves them for one $'...', and the next printable
// character goes back into single quotes.
std::string in_quotes(std::string_view text, charset set) {
  std::string out = "'";
  bool escaping = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = printable_length(text, at, set);
    if (length == 0) {
      if (!escaping) out.append("'$'");
      escaping = true;
      append_escape(out, byte_at(text, at));
      ++at;
      continue;
    }
    if (text[at] == '\'')
      out.append("'\\''");  // ends either kind of quotes and opens single ones again
    else
      out.append(escaping ? "''" : "").append(text.substr(at, length));
    escaping = false;
    at += length;
  }
  out.push_back('\'');
  return out;
}

}  // namespace

charset of_locale() {
  // Loading a locale costs more than a message's writing (some 15 us), and a split may tell a
  // notice for each of a million lines: the answer is kept for the locale's name, which the C
  // library takes from the first of these set and not empty.
  static std::string name_looked_up;
  static std::optional<charset> known;
  const char* name = "";
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (known && name_looked_up == name) return *known;
  const locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t{});
  const bool utf8 = user != locale_t{} && std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  if (user != locale_t{}) freelocale(user);
  name_looked_up = name;
  known = utf8 ? charset::utf8 : charset::other;
  return *known;
}

namespace {

charset needed_for(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return of_locale();
  return charset::other;
}

}  // namespace

std::string of(std::string_view text) { return of(text, needed_for(text)); }

std::string always(std::string_view text) { return always(text, needed_for(text)); }

std::string of(std::string_view text, charset set) {
  return needs_quotes(text, set) ? in_quotes(text, set) : std::string(text);
}

std::string always(std::string_view text, charset set) { return in_quotes(text, set); }

}  // namespace quote
