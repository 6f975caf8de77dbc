#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh, empty current directory for one test, removed afterwards.
struct work_dir {
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::path path;

  work_dir();
  ~work_dir();
  work_dir(const work_dir&) = delete;
  work_dir& operator=(const work_dir&) = delete;
};

// Whole files as bytes.
std::string file_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, std::string_view bytes);
