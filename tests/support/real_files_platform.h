// The recording stand-in on real files: its folder and file operations go to the operating
// system's part of the platform instead of its files in memory. For the platform tests that
// look at what the system does with the game's files (and for the settings fuzzer); it needs
// the operating system's library, which the rules tests do not link.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_folders.h"
#include "platform/stand_in/recording_platform.h"

namespace TestSupport {

class RealFilesPlatform : public Platform::RecordingPlatform {
 public:
  bool PathExists(const std::string& path) override { return ::Platform::Os::PathExists(path); }
  bool IsDirectory(const std::string& path) override { return ::Platform::Os::IsDirectory(path); }
  bool MayWrite(const std::string& path) override { return ::Platform::Os::MayWrite(path); }
  bool MakeDirectories(const std::string& path, std::string* problem) override {
    return ::Platform::Os::MakeDirectories(path, problem);
  }
  // Worked out from the environment ($XDG_DATA_HOME, $HOME) and made when asked to.
  std::string UserDataFolder(bool create, std::string* problem) override {
    std::string folder = ::Platform::Os::UserDataFolder("lumivesk", problem);
    if (create && !folder.empty() && !::Platform::Os::MakeDirectories(folder, problem)) return {};
    return folder;
  }
  ::Platform::FileContents ReadFileContents(const std::string& path, std::size_t maxSize) override {
    return ::Platform::Os::ReadFileContents(path, maxSize);
  }
  ::Platform::LockAttempt LockFile(const std::string& lockPath) override {
    return ::Platform::Os::LockFile(lockPath, ::Platform::Os::LockWaitMilliseconds);
  }
  // A fault set by the test still fails every write, as on the stand-in.
  ::Platform::FileWrite ReplaceFileContents(const std::string& path,
                                            std::string_view contents) override {
    if (!replaceFault.empty()) return ::Platform::FileWrite{false, replaceFault};
    ::Platform::FileWrite result = ::Platform::Os::ReplaceFileContents(path, contents);
    filesReplaced += result.written ? 1 : 0;
    return result;
  }
};

}  // namespace TestSupport
