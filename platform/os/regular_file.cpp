// Regular files only, opened without blocking (POSIX: a non-blocking open, then fstat).
#include "platform/os/regular_file.h"

#include <cerrno>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>

#include "platform/os/win32_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

#ifdef _WIN32
// The path goes to Windows as UTF-16: the narrow functions would read it in the system's code
// page, where a folder with a Japanese name is lost.
FilePtr OpenFile(const std::string& path, const char* mode) {
  const std::wstring widePath = Win32::Widen(path);
  const std::wstring wideMode = Win32::Widen(mode);
  if (widePath.empty() || wideMode.empty()) return nullptr;
  return FilePtr(_wfopen(widePath.c_str(), wideMode.c_str()));
}

// Opened, then checked to be a file on a disk: a device or a pipe is refused.
OpenedFile OpenRegularFile(const std::string& path) {
  OpenedFile opened;
  errno = 0;
  FilePtr file = OpenFile(path, "rb");
  if (!file) {
    const int error = errno;
    if (error == 0) {
      opened.problem = "not a valid path";  // not UTF-8: Windows cannot be given it
      return opened;
    }
    opened.status = error == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    opened.problem = std::generic_category().message(error);
    return opened;
  }
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())));
  LARGE_INTEGER length{};
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileSizeEx(handle, &length) || length.QuadPart < 0) {
    opened.status = ReadStatus::Unreadable;
    opened.problem = "not a regular file";
    return opened;
  }
  opened.file = std::move(file);
  opened.size = static_cast<std::uint64_t>(length.QuadPart);
  return opened;
}

FilePtr OpenRegularFileForWriting(const std::string& path, std::string* problem) {
  FilePtr file = OpenFile(path, "w");
  if (!file) {
    *problem = "cannot write " + path;
    return nullptr;
  }
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
    *problem = path + " is not a regular file";
    return nullptr;
  }
  return file;
}
#else
FilePtr OpenFile(const std::string& path, const char* mode) {
  return FilePtr(std::fopen(path.c_str(), mode));
}

OpenedFile OpenRegularFile(const std::string& path) {
  OpenedFile opened;
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    opened.status =
        (error == ENOENT || error == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
    opened.problem = std::generic_category().message(error);
    return opened;
  }
  opened.status = ReadStatus::Unreadable;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    ::close(fd);
    opened.problem = "not a regular file";
    return opened;
  }
  // Reads from a regular file never wait anyway; the flag goes so the stream behaves plainly.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FilePtr file(::fdopen(fd, "rb"));
  if (!file) {
    opened.problem = std::generic_category().message(errno);
    ::close(fd);
    return opened;
  }
  opened.file = std::move(file);
  opened.size = static_cast<std::uint64_t>(status.st_size);
  return opened;
}

FilePtr OpenRegularFileForWriting(const std::string& path, std::string* problem) {
  // O_NONBLOCK: opening a named pipe for writing would otherwise wait for a reader (without
  // one it fails with ENXIO). Not O_TRUNC: only a regular file is emptied, once it is known to
  // be one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    const int error = errno;
    *problem = error == ENXIO
                   ? path + " is not a regular file"
                   : "cannot write " + path + ": " + std::generic_category().message(error);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    *problem = path + " is not a regular file";
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FilePtr file(::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "w") : nullptr);
  if (!file) {
    *problem = "cannot write " + path + ": " + std::generic_category().message(errno);
    ::close(fd);
    return nullptr;
  }
  return file;
}
#endif

}  // namespace Platform
