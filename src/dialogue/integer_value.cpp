#include "dialogue/integer_value.hpp"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/common/error_numbers.hpp"

namespace integer_value {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit (A or a = 10 and so on), or -1.
int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

std::int16_t based_value(std::string_view digits, int base) {
  unsigned value = 0;
  for (char c : digits) {
    const int d = digit_value(c);
    if (d < 0 || d >= base) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Digits worth more than 16 bits give 0, however many follow.
    if (value > 0xFFFF) return 0;
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

std::int16_t value_after_ampersand(std::string_view rest) {
  if (rest.empty()) return 0;
  switch (rest.front()) {
    case 'H':
    case 'h': return based_value(rest.substr(1), 16);
    case 'O':
    case 'o':
    case 'Q':
    case 'q': return based_value(rest.substr(1), 8);
    case 'B':
    case 'b': return based_value(rest.substr(1), 2);
    default: return based_value(rest, 8);
  }
}

// The longest leading part of `text` that fits sign, digits, one point and an exponent,
// rewritten in the form strtold reads (the exponent letter D becomes E). Empty when it holds
// no digit before the exponent.
std::string decimal_part(std::string_view text) {
  std::string number;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) number += text[at++];
  bool any_digit = false;
  bool point_seen = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (is_digit(c)) {
      any_digit = true;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
    } else {
      break;
    }
    number += c;
  }
  if (!any_digit) return {};
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    std::string exponent = "e";
    std::size_t e = at + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponent += text[e++];
    const std::size_t first_digit = e;
    while (e < text.size() && is_digit(text[e])) exponent += text[e++];
    if (e > first_digit) number += exponent;
  }
  return number;
}

}  // namespace

std::int16_t of(std::string_view answer, errors::position at) {
  std::size_t start = 0;
  while (start < answer.size() && (answer[start] == ' ' || answer[start] == '\t' || answer[start] == '\n')) ++start;
  const std::string_view text = answer.substr(start);
  if (!text.empty() && text.front() == '&') return value_after_ampersand(text.substr(1));

  const std::string number = decimal_part(text);
  if (number.empty()) return 0;
  // Only LC_CTYPE follows the user's locale, so strtold's decimal point is always '.'.
  const long double value = std::strtold(number.c_str(), nullptr);
  const int rounding = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyint(value);
  std::fesetround(rounding);
  if (!(rounded >= -32768.0L && rounded <= 32767.0L)) errors::raise(error_numbers::overflow, at);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace integer_value
