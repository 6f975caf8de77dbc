#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the page files are named: PAGE1.TXT, PAGE2.TXT, ... by default, or by a FORMAT the user
// gives (--page-name=page%03d.txt), which holds the page number once.
namespace page_names {

// A naming: the text before the page number and after it, and the digits the number is given
// at least, zeros before it.
struct naming {
  std::string before = "PAGE";
  std::string after = ".TXT";
  std::size_t width = 0;
  // A name the user chose is used exactly as it stands: not raised to capitals, not looked up
  // in other spellings, and it names no device. The default is named as a typed name is.
  bool chosen = false;

  bool operator==(const naming&) const = default;
};

// The longest name a page may have, as the file system takes a name.
inline constexpr std::size_t longest_name = 255;

// FORMAT read into a naming: exactly one %d, which may be %0Nd (N digits at least, filled with
// zeros), %% for a percent sign, every other byte as it is. Refused, with `reason` set, for no
// %d or more than one, any other conversion, a lone % at the end, a width without the 0 flag,
// a '/' (a page goes in the page directory, nowhere else), '*' or '?' (which no file name
// opened takes), and a name longer than longest_name. A name made from it always holds a
// digit, so it is never empty, "." or "..".
std::optional<naming> from_format(std::string_view format, std::string& reason);

// The name page `page` (1 or more) has on disk, where a page of another spelling does not stand
// for it: by default "PAGE", its number, ".TXT", which the file services raise to capitals
// anyway, so this is the name they create, the name they look for and the name a message
// gives; else as --page-name made it, used as it stands.
std::string name_of(const naming& n, std::int64_t page);

}  // namespace page_names
