/*
 * Generates the text files that benchmark runs split, and checks or clears the page files those
 * runs leave. Line content depends just on the line's number and the source's settings, so a rerun
 * writes identical bytes. Page checks and removal need the page count, which pages_for() works out
 * by arithmetic; they probe names directly instead of listing the directory.
 */
#include "bench_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace bench_files {
namespace fs = std::filesystem;

namespace {

// The closing blank keeps words apart when fill_line() wraps round to the start.
constexpr std::string_view ascii_words = "the quick brown fox jumps over the lazy dog while five boxing wizards ";

// Repeated entries such as the particles and the full stop are drawn more often.
constexpr std::string_view japanese_words[] = {
    "吾輩",     "は",     "猫",   "である", "。",           "名前",       "は",       "まだ", "無い",   "。",
    "どこで",   "生れた", "か",   "とんと", "見当",         "が",         "つかぬ",   "。",   "何でも", "薄暗い",
    "じめじめ", "した",   "所",   "で",     "ニャーニャー", "泣いていた", "事",       "だけ", "は",     "記憶",
    "している", "、",     "東京", "駅",     "の",           "日本語",     "テキスト", "と",   "書生",   "という",
    "人間中",   "で",     "一番", "獰悪な", "種族",         "であった",   "そうだ",   "。"};

constexpr std::string_view latin_words[] = {"der ",   "Bahnhof ", "liegt ", "près ",   "du ",     "café ",  "naïve ",
                                            "über ",  "schön ",   "crème ", "brûlée ", "façade ", "élève ", "garçon ",
                                            "Tōkyō ", "Ōsaka ",   "señor ", "año ",    "mañana ", "the ",   "of ",
                                            "and ",   "in ",      "is ",    "text ",   "not ",    "with "};

// The same words for the same line on every run: a small generator seeded by the line.
std::uint32_t next_random(std::uint32_t& state) {
  // Unsigned arithmetic wraps modulo 2^32. The shift drops the low bits, which repeat with short
  // periods in such a generator.
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

std::string_view word_of(text kind, std::uint32_t& state) {
  // For japanese the test stops before drawing, so a word uses one random number; mixed text uses
  // two, one to choose the table and one the word.
  if (kind == text::japanese || next_random(state) % 2 == 0)
    return japanese_words[next_random(state) % std::size(japanese_words)];
  return latin_words[next_random(state) % std::size(latin_words)];
}

// Line `n` of `source`, without its CR LF: its number, then words up to its bytes, then blanks.
void fill_line(const source_file& source, int n, std::string& line) {
  char head[16];
  std::snprintf(head, sizeof head, "%05d ", n);
  line.assign(head);
  if (source.kind == text::ascii) {
    auto at = static_cast<std::size_t>(n) % ascii_words.size();
    while (line.size() < source.line_chars) line += ascii_words[at++ % ascii_words.size()];
    line.resize(source.line_chars);
    return;
  }
  std::uint32_t state = static_cast<std::uint32_t>(n);
  // Stops at the first word that would not fit, so no multi-byte character is cut. With 10 bytes,
  // the 6-byte number leaves 4: a 3-byte word fits and one blank is added.
  for (std::string_view word = word_of(source.kind, state); line.size() + word.size() <= source.line_chars;
       word = word_of(source.kind, state))
    line += word;
  line.resize(source.line_chars, ' ');
}

}  // namespace

void write_source(const fs::path& directory, const source_file& source) {
  std::ofstream out(directory / source.name, std::ios::binary | std::ios::trunc);
  std::string line;
  for (int n = 1; n <= source.lines; ++n) {
    fill_line(source, n, line);
    line += "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + (directory / source.name).string());
}

std::string page_name(int page) { return "PAGE" + std::to_string(page) + ".TXT"; }

int pages_for(int lines, int lines_per_page) {
  // Each line fills a page and opens the next, hence the extra one. This also keeps the divisor
  // below from being zero.
  if (lines_per_page <= 1) return lines + 1;
  // Later pages lose one line to the "from page" notice, and a full page opens another at once. At
  // 75 per page, 74 lines give 1 page, 75 give 2 and 149 give 3.
  return lines < lines_per_page ? 1 : 2 + (lines - lines_per_page) / (lines_per_page - 1);
}

std::string check_pages(const fs::path& directory, int pages) {
  std::error_code ignored;
  if (!fs::is_regular_file(directory / page_name(pages), ignored) ||
      fs::exists(directory / page_name(pages + 1), ignored))
    return "the split did not leave " + std::to_string(pages) + " pages in " + directory.string();
  return {};
}

void remove_pages(const fs::path& directory, int pages) {
  std::error_code ignored;
  // Goes one past the count because check_pages() rejects a leftover page there.
  for (int page = 1; page <= pages + 1; ++page) fs::remove(directory / page_name(page), ignored);
}

namespace {

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string compare_pages(const fs::path& one, const fs::path& other, int pages) {
  // Checked before comparing, since contents() returns an empty string for a file it cannot open.
  if (auto wrong = check_pages(one, pages); !wrong.empty()) return wrong;
  if (auto wrong = check_pages(other, pages); !wrong.empty()) return wrong;
  for (int page = 1; page <= pages; ++page)
    if (contents(one / page_name(page)) != contents(other / page_name(page)))
      return page_name(page) + " differs between " + one.string() + " and " + other.string();
  return {};
}

void crowd(const fs::path& directory, int count) {
  fs::create_directories(directory);
  for (int n = 1; n <= count; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "note-%06d.txt", n);
    const int fd = ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(std::string("cannot create ") + name + ": " + std::strerror(errno));
    ::close(fd);
  }
}

}  // namespace bench_files
