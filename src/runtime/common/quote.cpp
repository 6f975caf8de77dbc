#include "runtime/common/quote.hpp"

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
std::size_t printable_length(std::string_view text, std::size_t at) {
  const unsigned char byte = byte_at(text, at);
  if (byte < 0x80) return byte >= 0x20 && byte != 0x7F ? 1 : 0;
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

bool needs_quotes(std::string_view text) {
  if (text.empty()) return true;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = printable_length(text, at);
    if (length == 0 || special_to_the_shell(text, at)) return true;
    at += length;
  }
  return false;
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
std::string in_quotes(std::string_view text) {
  std::string out = "'";
  bool escaping = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = printable_length(text, at);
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

std::string of(std::string_view text) { return needs_quotes(text) ? in_quotes(text) : std::string(text); }

std::string always(std::string_view text) { return in_quotes(text); }

}  // namespace quote
