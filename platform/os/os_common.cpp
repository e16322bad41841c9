#include "platform/os/os_common.h"

#include <utility>

#include "platform/os/os.h"

namespace Platform::Os {

FileContents ReadToEnd(std::size_t maxSize, const ReadChunk& readChunk) {
  FileContents file;
  std::string bytes;
  char buffer[16384];
  while (bytes.size() <= maxSize) {
    std::string problem;
    const std::optional<std::size_t> count = readChunk(buffer, sizeof buffer, &problem);
    if (!count) {
      file.status = ReadStatus::Unreadable;
      file.problem = std::move(problem);
      return file;
    }
    if (*count == 0) break;
    bytes.append(buffer, *count);
  }
  if (bytes.size() > maxSize) {
    file.status = ReadStatus::Unreadable;
    file.problem = "larger than " + std::to_string(maxSize) + " bytes";
    return file;
  }
  file.status = ReadStatus::Ok;
  file.bytes = std::move(bytes);
  return file;
}

std::string ExecutableDirectory() {
  std::string path = ExecutablePath();
  const std::size_t slash = path.rfind('/');
  path.resize(slash == std::string::npos ? 0 : slash + 1);
  return path;
}

}  // namespace Platform::Os
