/*
 * Builds the words that describe a test case and turns such words into a test name. What spelled
 * and key produce can be part of the text given to identifier, which drops the quotes and turns
 * the angle brackets into underscores: "a<cr>" in its quotes ends as a_cr.
 */
#include "support/case_names.hpp"

#include <cstdio>
#include <string>

namespace case_names {

std::string spelled(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and print wrongly as hex.
    const auto code = static_cast<unsigned char>(c);
    switch (code) {
      case 0: shown += "<nul>"; break;
      case 8: shown += "<bs>"; break;
      case 9: shown += "<tab>"; break;
      case 10: shown += "<lf>"; break;
      case 13: shown += "<cr>"; break;
      case 27: shown += "<esc>"; break;
      default:
        if (code >= 32 && code < 127) {
          shown += c;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "<0x%02X>", code);
          shown += hex;
        }
    }
  }
  return shown + "\"";
}

std::string key(int code) {
  // Outside 0 to 255 the cast to char below would lose part of the number.
  if (code < 0 || code > 255) return std::to_string(code);
  return spelled(std::string(1, static_cast<char>(code)));
}

std::string identifier(std::string_view words) {
  std::string name;
  const auto separate = [&name] {
    if (name.empty() || name.back() != '_') name += '_';
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (c == '"' && i + 1 < words.size() && words[i + 1] == '"') {
      // Two quotes in a row are an empty text, which would otherwise leave no trace in the name.
      separate();
      name += "empty";
      ++i;
    } else if (c == '-') {
      name += "minus";
    } else if (c == '+') {
      name += "plus";
    } else if (c == '.') {
      name += "point";
    } else if (c == '&') {
      name += "amp";
    } else if (c == ',') {
      name += "comma";
    } else if (c == '"' || c == '\'') {
      // quotes only mark where a text begins and ends
    } else {
      separate();
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

}  // namespace case_names
