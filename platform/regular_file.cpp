// Regular files only, opened without blocking (POSIX: a non-blocking open, then fstat).
#include "platform/regular_file.h"

#ifdef _WIN32
#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

#ifdef _WIN32
// Windows has no named pipes among files: a regular file is checked for, then opened.
FilePtr OpenRegularFile(const std::string& path, std::uint64_t* size) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  const std::uintmax_t length = std::filesystem::file_size(path, error);
  if (error) return nullptr;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (file) *size = static_cast<std::uint64_t>(length);
  return file;
}
#else
FilePtr OpenRegularFile(const std::string& path, std::uint64_t* size) {
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  // Reads from a regular file never wait anyway; the flag goes so the stream behaves plainly.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FilePtr file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  *size = static_cast<std::uint64_t>(status.st_size);
  return file;
}
#endif

bool ReadRegularFile(const std::string& path, std::size_t maxBytes,
                     std::vector<unsigned char>* bytes) {
  std::uint64_t size = 0;
  const FilePtr file = OpenRegularFile(path, &size);
  if (!file || size > maxBytes) return false;
  bytes->resize(static_cast<std::size_t>(size));
  return std::fread(bytes->data(), 1, bytes->size(), file.get()) == bytes->size();
}

}  // namespace Platform
