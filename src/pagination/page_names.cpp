#include "pagination/page_names.hpp"

#include <algorithm>

#include "runtime/common/quote.hpp"

namespace page_names {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// printf's length modifiers, which a conversion may carry before its letter (%ld, %zu).
bool length_modifier(char c) { return std::string_view("hlLqjzt").find(c) != std::string_view::npos; }

// The conversion that starts at the '%' at `at`, up to and with its letter: as printf would
// read it, for telling it.
std::string_view conversion_at(std::string_view format, std::size_t at) {
  std::size_t end = at + 1;
  while (end < format.size() && (!letter(format[end]) || length_modifier(format[end])) && format[end] != '%') ++end;
  return format.substr(at, end < format.size() ? end - at + 1 : end - at);
}

// Reads the %d or %0Nd at `at` into `n`; returns where the text after it starts, or nothing
// with `reason` set.
std::optional<std::size_t> number_at(std::string_view format, std::size_t at, naming& n, std::string& reason) {
  std::size_t k = at + 1;
  const bool zeros = k < format.size() && format[k] == '0';
  if (zeros) ++k;
  std::size_t width = 0;
  for (; k < format.size() && digit(format[k]); ++k)
    width = std::min(width * 10 + static_cast<std::size_t>(format[k] - '0'), longest_name + 1);
  if (k < format.size() && format[k] == 'd' && (zeros || width == 0)) {
    n.width = width;
    return k + 1;
  }
  if (k < format.size() && format[k] == 'd')
    reason = "a width needs the 0 flag: %0" + std::string(format.substr(at + 1, k - at - 1)) + "d";
  else
    reason = quote::always(conversion_at(format, at)) + " is not %d, %0Nd or %%";
  return std::nullopt;
}

// The reason a byte of the text around the number cannot stand in a page's name, or "".
std::string refused_byte(char c) {
  if (c == '/') return "a '/', which no page name may hold: -d names the directory";
  if (c == '*' || c == '?') return std::string("a '") + c + "', which no page name may hold";
  return {};
}

}  // namespace

std::optional<naming> from_format(std::string_view format, std::string& reason) {
  reason.clear();
  naming n;
  n.before.clear();
  n.after.clear();
  n.chosen = true;
  bool numbered = false;
  for (std::size_t at = 0; at < format.size();) {
    std::string& text = numbered ? n.after : n.before;
    if (format[at] != '%') {
      if (reason = refused_byte(format[at]); !reason.empty()) return std::nullopt;
      text.push_back(format[at++]);
    } else if (at + 1 == format.size()) {
      reason = "a '%' at the end; %% stands for a percent sign";
      return std::nullopt;
    } else if (format[at + 1] == '%') {
      text.push_back('%');
      at += 2;
    } else {
      naming second;
      const std::optional<std::size_t> after = number_at(format, at, numbered ? second : n, reason);
      if (after && numbered) reason = "more than one %d";
      if (!reason.empty()) return std::nullopt;
      numbered = true;
      at = *after;
    }
  }
  if (!numbered)
    reason = format.empty() ? "empty; it needs a %d for the page number" : "no %d for the page number";
  else if (n.before.size() + n.after.size() + std::max<std::size_t>(n.width, 1) > longest_name)
    reason = "longer than " + std::to_string(longest_name) + " bytes, the longest name a file may have";
  if (!reason.empty()) return std::nullopt;
  return n;
}

std::string name_of(const naming& n, std::int64_t page) {
  const std::string digits = std::to_string(page);
  std::string name = n.before;
  if (digits.size() < n.width) name.append(n.width - digits.size(), '0');
  return name.append(digits).append(n.after);
}

}  // namespace page_names
