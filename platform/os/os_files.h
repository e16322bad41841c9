// The Files part of the platform on the operating system's own calls, for the platforms that
// work on real files: inherited beside Platform, it answers every file and folder operation
// but the ones that depend on where and how the program runs (its own place, the player's
// folder and the locale).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/os/os.h"
#include "platform/os/os_folders.h"
#include "platform/platform.h"

namespace Platform {

class OsFiles : public virtual Files {
 public:
  FileContents ReadFileContents(const std::string& path, std::size_t maxSize) override {
    return Os::ReadFileContents(path, maxSize);
  }
  FileWrite ReplaceFileContents(const std::string& path, std::string_view contents) override {
    return Os::ReplaceFileContents(path, contents);
  }
  LockAttempt LockFile(const std::string& lockPath) override {
    return Os::LockFile(lockPath, Os::LockWaitMilliseconds);
  }
  bool PathExists(const std::string& path) override { return Os::PathExists(path); }
  bool IsDirectory(const std::string& path) override { return Os::IsDirectory(path); }
  bool MayWrite(const std::string& path) override { return Os::MayWrite(path); }
  bool MakeDirectories(const std::string& path, std::string* problem) override {
    return Os::MakeDirectories(path, problem);
  }
};

}  // namespace Platform
