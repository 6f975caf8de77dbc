// The files a benchmark case works on: its generated source, the page files a split leaves, and
// a directory crowded with unrelated files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench_files {

// ASCII words; Japanese prose (kana and kanji, 3 bytes each, with a few ASCII digits); or
// Latin words, some with accents of 2 bytes, and Japanese words mixed at random, about as many
// bytes of each.
enum class text { ascii, japanese, latin_and_japanese };

struct source_file {
  std::string name;  // in capitals: the program folds typed names to capitals
  int lines = 0;
  std::size_t line_chars = 0;  // bytes; the UTF-8 text ends each line with blanks to make them up
  text kind = text::ascii;
};

// Printable text that changes from line to line and never holds the screen mark "pages.".
void write_source(const std::filesystem::path& directory, const source_file& source);

std::string page_name(int page);

// The pages a split of `lines` source lines writes at `lines_per_page`.
int pages_for(int lines, int lines_per_page);

// "" when `directory` holds PAGE1.TXT to PAGE<pages>.TXT and no PAGE<pages+1>.TXT, else what is wrong.
std::string check_pages(const std::filesystem::path& directory, int pages);

// Removes PAGE1.TXT to PAGE<pages+1>.TXT by name: a crowded directory is not listed for it.
void remove_pages(const std::filesystem::path& directory, int pages);

// "" when the two directories hold the same PAGE1.TXT to PAGE<pages>.TXT byte for byte.
std::string compare_pages(const std::filesystem::path& one, const std::filesystem::path& other, int pages);

// Fills `directory` with `count` empty files of lower-case names, as a directory of notes would
// have, none of them a page file's name in any letter case.
void crowd(const std::filesystem::path& directory, int count);

}  // namespace bench_files
