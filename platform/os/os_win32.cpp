// Files and the executable's location on Windows. Paths arrive in UTF-8 and go to the wide
// (UTF-16) functions, so folders with Japanese names work; files are read and written as raw
// bytes (no text-mode line-ending translation). Paths handed back use '/' like the rest of
// the game; Windows takes either separator.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_common.h"
#include "platform/os/win32_text.h"

// After windows.h, which it needs.
#include <shellapi.h>

namespace Platform::Os {
namespace {

// Closes a handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (Valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }
  // Closes now; false when closing failed.
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

FileWrite Failure(std::string problem) { return FileWrite{false, std::move(problem)}; }

std::string LastError() { return Win32::ErrorText(GetLastError()); }

bool WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0) return false;
    data.remove_prefix(written);
  }
  return true;
}

// Writes `data` from the start of the open file, cuts the file to its length and flushes it.
bool Overwrite(HANDLE file, std::string_view data) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, data) &&
         SetEndOfFile(file) && FlushFileBuffers(file);
}

// Used where no file can be made or renamed beside the target but the target itself is
// writable: overwrites it. A failure part way puts the old contents back as far as it can.
FileWrite WriteInPlace(const std::string& target, const std::wstring& wideTarget,
                       std::string_view contents) {
  const FileContents old = ReadFileContents(target, contents.size() + (std::size_t{1} << 20));
  if (old.status != ReadStatus::Ok) {
    return Failure("cannot read " + target + " before writing it in place: " + old.problem);
  }
  Handle file(CreateFileW(wideTarget.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return Failure("cannot open " + target + " for writing: " + LastError());
  if (!Overwrite(file.Get(), contents)) {
    const std::string problem = LastError();
    Overwrite(file.Get(), old.bytes);  // best effort
    return Failure("cannot write " + target + " in place: " + problem);
  }
  if (!file.Close()) return Failure("cannot write " + target + " in place: " + LastError());
  return FileWrite{true, {}};
}

// A LockFileEx lock on the first byte of the lock file: released when it is destroyed (and by
// Windows when the process ends, however it ends).
class Win32FileLock final : public FileLock {
 public:
  explicit Win32FileLock(HANDLE handle) : handle_(handle) {}
  ~Win32FileLock() override {
    if (!locked) return;
    OVERLAPPED start{};
    UnlockFileEx(handle_.Get(), 0, 1, 0, &start);
  }
  HANDLE Get() const { return handle_.Get(); }
  bool locked = false;

 private:
  Handle handle_;
};

}  // namespace

// The module's own file name, as SDL_GetBasePath finds it, with '/' separators.
std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      std::string narrow = Win32::Narrow(path);
      std::replace(narrow.begin(), narrow.end(), '\\', '/');
      return narrow;
    }
    if (path.size() >= 32768) return {};  // longer than any Windows path
    path.resize(path.size() * 2);         // cut off: try a longer buffer
  }
}

// A new temporary file beside the target (CreateFileW, never an existing one) takes the
// contents and is flushed to the disk; MoveFileExW then puts it in the target's place in one
// step, replacing the old file and waiting until the move is on the disk.
FileWrite ReplaceFileContents(const std::string& path, std::string_view contents) {
  const std::wstring target = Win32::Widen(path);
  if (target.empty()) return Failure(path + " is not a valid path");
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Failure(path + " is not a regular file");
  }
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Failure(path + " is read-only");
  }

  // A name no other file has: CREATE_NEW refuses an existing one.
  std::wstring temporary;
  HANDLE created = INVALID_HANDLE_VALUE;
  DWORD createError = ERROR_SUCCESS;
  for (unsigned attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = target + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64() + attempt);
    created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    createError = GetLastError();
    if (created == INVALID_HANDLE_VALUE && createError != ERROR_FILE_EXISTS) break;
  }
  if (created == INVALID_HANDLE_VALUE) {
    if (exists) return WriteInPlace(path, target, contents);
    return Failure("cannot create a temporary file beside " + path + ": " +
                   Win32::ErrorText(createError));
  }
  Handle file(created);
  const bool written = WriteAll(file.Get(), contents) && FlushFileBuffers(file.Get());
  const std::string writeProblem = written ? std::string() : LastError();
  const bool closed = file.Close();
  if (!written || !closed) {
    const std::string problem = written ? LastError() : writeProblem;
    DeleteFileW(temporary.c_str());
    return Failure("cannot write " + Win32::Narrow(temporary) + ": " + problem);
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::string problem = LastError();
    DeleteFileW(temporary.c_str());
    if (exists) return WriteInPlace(path, target, contents);
    return Failure("cannot replace " + path + ": " + problem);
  }
  return FileWrite{true, {}};
}

LockAttempt LockFile(const std::string& path, int waitMilliseconds) {
  LockAttempt attempt;
  const std::wstring widePath = Win32::Widen(path);
  if (widePath.empty()) {
    attempt.problem = path + " is not a valid path";
    return attempt;
  }
  constexpr DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE opened = CreateFileW(widePath.c_str(), GENERIC_READ | GENERIC_WRITE, Share, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    // A folder where nothing may be made: an existing lock file still works read-only.
    opened = CreateFileW(widePath.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (opened == INVALID_HANDLE_VALUE) {
    attempt.problem = "cannot open " + path + ": " + LastError();
    return attempt;
  }
  auto lock = std::make_unique<Win32FileLock>(opened);
  if (GetFileType(lock->Get()) != FILE_TYPE_DISK) {
    attempt.problem = path + " is not a regular file";
    return attempt;
  }
  for (int waited = 0;; waited += LockRetryMilliseconds) {
    OVERLAPPED start{};
    if (LockFileEx(lock->Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &start)) {
      lock->locked = true;
      attempt.lock = std::move(lock);
      return attempt;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      attempt.problem = "cannot lock " + path + ": " + Win32::ErrorText(error);
      return attempt;
    }
    if (waited >= waitMilliseconds) {
      attempt.busy = true;
      attempt.problem =
          path + " is still locked by another process after " + std::to_string(waited) + " ms";
      return attempt;
    }
    Sleep(LockRetryMilliseconds);
  }
}

// The Windows heap gives freed pages back by itself.
void ReleaseFreedMemory() {}
void ReturnLargeBlocksWhenFreed() {}

// A console closing is a console control event, not a signal; SDL's own handling applies.
void CatchCloseSignals() {}
void ReleaseCloseSignals() {}
const char* CaughtCloseSignal() { return nullptr; }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count),
                                                     &LocalFree);
  if (!wide) {  // cannot happen short of running out of memory: the narrow form then
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Win32::Narrow(wide.get()[i]));
  return arguments;
}

bool StandardStreamsReachable() {
  const auto usable = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
  };
  if (usable(STD_OUTPUT_HANDLE) && usable(STD_ERROR_HANDLE)) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  // Started from a command prompt: write to it.
  return std::freopen("CONOUT$", "w", stdout) != nullptr &&
         std::freopen("CONOUT$", "w", stderr) != nullptr;
}

// Windows shows its display adapters through no files: the driver is asked.
bool GraphicsDeviceMayExist() { return true; }

// No copy of a running process on Windows: the work is done here.
ChildAnswer::ChildAnswer(const std::function<std::string()>& work) : answer_(work()) {}
ChildAnswer::~ChildAnswer() = default;
std::optional<std::string> ChildAnswer::Take(int) { return std::exchange(answer_, std::nullopt); }
void ChildAnswer::End() {}

}  // namespace Platform::Os
