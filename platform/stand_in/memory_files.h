// Files and folders kept in memory, for the recording stand-in: files as path -> bytes,
// folders as a set of paths, and read-only marks. The platform's file and folder operations
// work on them as the operating system's part does on real ones (the same results and the
// same kinds of problem text), so that tests of the game's rules touch no real file.
//
// Paths are '/'-separated. A relative path is taken from the current folder; "." and ".." are
// resolved by name (there are no links here). The root and the current folder always exist.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace Platform {

class MemoryFiles {
 public:
  explicit MemoryFiles(std::string currentFolder = "/play");

  // ---- Setting up and looking at the files (for tests) ----
  // Stores a file, making the folders it is in when they are missing.
  void Write(const std::string& path, std::string_view bytes);
  // The file's bytes, or nothing when no file is at path.
  std::optional<std::string> Read(const std::string& path) const;
  // The file's bytes, or empty when no file is at path.
  std::string Text(const std::string& path) const;
  // Makes the folder and its missing parents.
  void MakeFolder(const std::string& path);
  // Removes the file, or the folder with everything in it; nothing when neither is there.
  void Remove(const std::string& path);
  bool IsFile(const std::string& path) const;
  bool IsFolder(const std::string& path) const;
  // A read-only file cannot be replaced; nothing can be created in a read-only folder (a
  // writable file in it can still be rewritten in place).
  void SetReadOnly(const std::string& path, bool readOnly = true);
  // Names of the files and folders directly in the folder, sorted.
  std::vector<std::string> Entries(const std::string& folder) const;
  // The absolute form of path: "." and ".." resolved, no doubled or trailing separator ("/"
  // for the root). Empty for an empty path.
  std::string Normal(const std::string& path) const;
  const std::string& CurrentFolder() const { return currentFolder_; }

  // ---- The platform's operations (see Platform::Platform) ----
  bool PathExists(const std::string& path) const;
  bool IsDirectory(const std::string& path) const;
  bool MayWrite(const std::string& path) const;
  bool MakeDirectories(const std::string& path, std::string* problem);
  FileContents ReadFileContents(const std::string& path, std::size_t maxSize) const;
  FileWrite ReplaceFileContents(const std::string& path, std::string_view contents);
  // The lock file is made as the system makes it; a lock already held here is busy (there is
  // no other process to wait for).
  LockAttempt LockFile(const std::string& path);

 private:
  static std::string Parent(const std::string& normal);
  bool IsReadOnly(const std::string& normal) const { return readOnly_.contains(normal); }

  std::string currentFolder_;
  std::map<std::string, std::string> files_;  // by normal path
  std::set<std::string> folders_;             // normal paths
  std::set<std::string> readOnly_;            // normal paths of files and folders
  // Normal paths of the lock files held; shared with the locks, which may outlive the files.
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
};

}  // namespace Platform
