// The folder queries on Windows. Paths arrive in UTF-8 and go to the wide (UTF-16) functions;
// folders handed back use '/' like the rest of the game (Windows takes either separator).
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/os_folders.h"
#include "platform/os/win32_text.h"

namespace Platform::Os {
namespace {

DWORD Attributes(const std::string& path) {
  const std::wstring wide = Win32::Widen(path);
  return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether a file may be created in the folder. Windows decides that from the folder's access
// list (and the account's rights), which only an attempt answers reliably: a new file of a
// name no other has, deleted again as soon as its handle closes.
bool MayCreateIn(const std::wstring& folder) {
  std::wstring base = folder;
  if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring probe = base + L".lumivesk-probe-" + std::to_wstring(GetCurrentProcessId()) +
                               L"-" + std::to_wstring(attempt);
    const HANDLE file = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

std::string WithForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

bool PathExists(const std::string& path) {
  return !path.empty() && Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) { return !path.empty() && IsFolder(Attributes(path)); }

bool MayWrite(const std::string& path) {
  const std::wstring wide = Win32::Widen(path);
  if (wide.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (IsFolder(attributes)) return MayCreateIn(wide);
  // A file the player marked read-only stays so, even for an account that could change it.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // Opening for writing without changing anything asks the access list.
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool MakeDirectories(const std::string& path, std::string* problem) {
  const std::wstring wide = Win32::Widen(path);
  if (wide.empty()) {
    *problem = "not a valid path";
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(wide), error);
  if (IsDirectory(path)) return true;
  *problem = error ? error.message() : "not a folder";
  return false;
}

// The roaming application data folder (%APPDATA%), where SDL_GetPrefPath puts the folder of a
// game that names no organisation: %APPDATA%\app\.
std::string UserDataFolder(const std::string& app, std::string* problem) {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    *problem = "Windows names no application data folder";
    return {};
  }
  const std::string base = Win32::Narrow(folder);
  if (base.empty()) {
    *problem = "Windows names no application data folder";
    return {};
  }
  return WithForwardSlashes(base) + "/" + app + "/";
}

}  // namespace Platform::Os
