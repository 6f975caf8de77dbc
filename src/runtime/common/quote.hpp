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
// Printable are the bytes 0x20-0x7E, and the characters from U+00A0 on in valid UTF-8
// (shortest form, no surrogates), whatever the locale, except the line and paragraph
// separators U+2028 and U+2029 and the controls that turn the direction of the text after them
// (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069). Not printable: the C0 controls, DEL,
// the C1 controls U+0080-U+009F, and every byte outside a valid UTF-8 sequence.
//
// Quotes are needed for the empty text, a byte that is not printable, a blank or any of
// ! " $ & ' ( ) * ; < = > ? [ \ ^ ` |, a # or ~ at the start, and a { or } alone.
namespace quote {

// For a name that begins a message ("notes.txt: ..."): in quotes only where needed.
std::string of(std::string_view text);

// For a word within a sentence ("extra operand 'b'"): always in quotes.
std::string always(std::string_view text);

}  // namespace quote
