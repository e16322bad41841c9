// A fresh, uniquely named folder under the system's temporary folder, made the same way on
// every system (mkdtemp is POSIX only), and the whole-file text helpers the tests use in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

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

// A scratch folder that is removed with everything in it when this goes out of scope, even
// where a test took its own permissions away.
// A path as UTF-8 text, the form SDL's file functions take on every system (path::string()
// is in the ANSI code page on Windows, and c_str() in UTF-16 there).
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "lumivesk-test-")
      : path_(MakeScratchFolder(prefix)) {}
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The settings file the game keeps in its executable's folder, when this stands for it.
  std::string Ini() const { return (path_ / "Game.ini").string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The whole file, or empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace TestFiles
