#include "runtime/common/utf8_codec.hpp"

namespace utf8_codec {
namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// What a lead byte starts: the sequence's length, the lead's bits of the code, and the range
// its second byte must be in for the sequence to be valid. The range rules out what the bits
// alone would allow: an overlong form, a surrogate, a value past U+10FFFF.
struct lead_form {
  std::size_t length = 0;  // 0: the byte starts no sequence of 2 bytes or more
  char32_t bits = 0;
  unsigned char low = 0x80, high = 0xBF;
};

lead_form form_of(unsigned char lead) {
  // 110xxxxx 10xxxxxx: U+0080-U+07FF; 0xC0 and 0xC1 would only say U+0000-U+007F again.
  if (lead >= 0xC2 && lead <= 0xDF) return {2, lead & 0x1Fu};
  // 1110xxxx 10xxxxxx 10xxxxxx: U+0800-U+FFFF; after 0xE0 a second byte below 0xA0 is an
  // overlong form, after 0xED one above 0x9F a surrogate (U+D800-U+DFFF).
  if (lead == 0xE0) return {3, 0, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x0D, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, lead & 0x0Fu};
  // 11110xxx 10xxxxxx 10xxxxxx 10xxxxxx: U+10000-U+10FFFF; after 0xF0 a second byte below
  // 0x90 is an overlong form, after 0xF4 one above 0x8F is past U+10FFFF; 0xF5-0xFF start none.
  if (lead == 0xF0) return {4, 0, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x04, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, lead & 0x07u};
  // 10xxxxxx is a continuation byte, never a lead.
  return {};
}

}  // namespace

character decode(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // 0xxxxxxx: U+0000-U+007F, the byte itself.
  if (lead < 0x80) return {lead, 1, true};
  const character not_valid{lead, 1, false};
  const lead_form form = form_of(lead);
  if (form.length == 0 || form.length > text.size() - at) return not_valid;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < form.low || second > form.high) return not_valid;
  char32_t code = form.bits;
  for (std::size_t k = 1; k < form.length; ++k) {
    const auto b = static_cast<unsigned char>(text[at + k]);
    if (!is_continuation(b)) return not_valid;
    code = code << 6 | (b & 0x3Fu);  // each continuation byte adds its low 6 bits
  }
  return {code, form.length, true};
}

void append(std::string& out, char32_t code) {
  const auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
  if (code < 0x80) {  // 0xxxxxxx
    byte(code);
  } else if (code < 0x800) {  // 110xxxxx 10xxxxxx
    byte(0xC0 | code >> 6);
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {  // 1110xxxx 10xxxxxx 10xxxxxx
    byte(0xE0 | code >> 12);
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {  // 11110xxx 10xxxxxx 10xxxxxx 10xxxxxx
    byte(0xF0 | code >> 18);
    byte(0x80 | (code >> 12 & 0x3F));
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

}  // namespace utf8_codec
