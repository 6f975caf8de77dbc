#pragma once

#include <string>
#include <string_view>

// Names and typed words as a message on standard error prints them, quoted as the GNU tools
// quote for a shell: the text, pasted into bash, gives back exactly its bytes, and no byte of
// it can drive the terminal it is printed on.
//
// Text that needs no quotes is printed as it is. Any other goes in single quotes; a single
// quote inside is written '\'' and each byte that is not a printable character goes into a
// $'...' part as \a \b \t \n \v \f \r \e or in octal (\302\233), so that
//   a b       is  'a b'
//   \e]0;x    is  '\e]0;x'
//   ESC ]0;x  is  ''$'\e'']0;x'
//
// Printable are the bytes 0x20-0x7E, and, where the locale's character set is UTF-8, the
// characters from U+00A0 on in valid UTF-8 (shortest form, no surrogates), except the line and
// paragraph separators U+2028 and U+2029 and the controls that turn the direction of the text
// after them (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069). Not printable: the C0
// controls, DEL, the C1 controls U+0080-U+009F, every byte outside a valid UTF-8 sequence, and
// in any other locale every byte from 0x80 (caf\303\251 is 'caf'$'\303\251'), as a terminal
// in 8-bit mode takes 0x9B for a control.
//
// Quotes are needed for the empty text, a byte that is not printable, a blank or any of
// ! " $ & ' ( ) * ; < = > ? [ \ ^ ` |, a # or ~ at the start, a { or } alone, and braces
// that bash expands: a{b,c}, x{1..3}, {a..e..2}, {,}; not {}, {a} or {1..}.
namespace quote {

// What a byte from 0x80 is part of: a UTF-8 character, or a character set of one byte each.
enum class charset { utf8, other };

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), as the environment names it
// now, whether or not the program has set its own locale: other where the locale named cannot be
// loaded, as the C library then falls back to "C". Looked up once for each name.
charset of_locale();

// For a name that begins a message ("notes.txt: ..."): in quotes only where needed. Without a
// charset, the locale's, looked up only for a text with a byte from 0x80: ASCII is quoted
// alike in every locale, and the look-up reads the locale's files, which takes a short run
// longer than its notice.
std::string of(std::string_view text, charset set);
std::string of(std::string_view text);

// For a word within a sentence ("extra operand 'b'"): always in quotes.
std::string always(std::string_view text, charset set);
std::string always(std::string_view text);

}  // namespace quote
