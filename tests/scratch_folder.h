// A fresh, uniquely named folder under the system's temporary folder, made the same way on
// every system (mkdtemp is POSIX only).
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace TestFiles {

// Creates and returns <temp>/<prefix><random suffix>; throws when no name could be had.
inline std::filesystem::path MakeScratchFolder(const std::string& prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / (prefix + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) return candidate;
  }
  throw std::runtime_error("cannot create a scratch folder under " + base.string());
}

}  // namespace TestFiles
