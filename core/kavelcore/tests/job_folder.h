// Test helper: a fresh job folder named by a prefix and the process number, made the current
// folder for the test's lifetime and removed afterwards (the core opens job files where it runs).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace kt {

struct JobFolder {
  std::filesystem::path dir, old;
  explicit JobFolder(const std::string& prefix) {
    old = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~JobFolder() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

}  // namespace kt
