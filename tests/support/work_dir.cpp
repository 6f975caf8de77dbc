/*
 * Moves the process into a new temporary directory for the life of an object and deletes that tree
 * afterwards, with helpers that read and write whole files and throw on failure.
 */
#include "support/work_dir.hpp"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

work_dir::work_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sheafwork-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern holds the real name only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
  std::filesystem::current_path(path);
}

work_dir::~work_dir() {
  // The member initialiser saved previous before the constructor body changed directory; leave the
  // tree before deleting it.
  std::filesystem::current_path(previous);
  std::error_code ignored;
  // Tests take rights away from files and folders; give them back so that all can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed through the write, so one check covers both.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}
