// The folder queries on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/os/os_folders.h"

namespace Platform::Os {

bool PathExists(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link whose target is missing counts as absent.
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MayWrite(const std::string& path) {
  if (path.empty()) return false;
  // Creating a file in a folder needs the right to write it and to search it.
  const int mode = IsDirectory(path) ? (W_OK | X_OK) : W_OK;
  return ::access(path.c_str(), mode) == 0;
}

bool MakeDirectories(const std::string& path, std::string* problem) {
  std::error_code error;
  // The error is ignored when the folder exists afterwards, for example when it was already there.
  // A file already holding the name gives "not a folder".
  std::filesystem::create_directories(path, error);
  if (IsDirectory(path)) return true;
  *problem = error ? error.message() : "not a folder";
  return false;
}

std::string UserDataFolder(const std::string& app, std::string* problem) {
  std::string base;
  // A variable that is set but empty counts as unset.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] != '\0') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::string(home) + "/.local/share";
  } else {
    *problem = "neither XDG_DATA_HOME nor HOME is set";
    return {};
  }
  // At most one separator is added. XDG_DATA_HOME "/data/" with app "game" gives "/data/game/".
  if (base.back() != '/') base += '/';
  return base + app + '/';
}

}  // namespace Platform::Os
