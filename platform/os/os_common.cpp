/*
 * Reads whole files into memory under a size limit, cuts the executable's path down to its folder,
 * and scans a device folder for graphics devices. ReadFileContents opens the file with
 * OpenRegularFile and refuses it on its reported size. It then passes an fread-based ReadChunk to
 * ReadToEnd, which loops over chunks and applies the limit a second time to what was actually
 * read.
 */
#include "platform/os/os_common.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/os/os.h"
#include "platform/os/regular_file.h"

namespace Platform::Os {

FileContents ReadToEnd(std::size_t maxSize, const ReadChunk& readChunk, std::size_t expected) {
  FileContents file;
  std::string bytes;
  // The reported size only sets how much room is made. A file said to hold 1 GB under a 4 MB limit
  // gets 4 MB reserved.
  bytes.reserve(std::min(expected, maxSize));
  char buffer[16384];
  // The loop ends once the text holds more than maxSize bytes, so it can read up to one buffer
  // past the limit. With maxSize 10 and a first chunk of 20 bytes, the size becomes 20 and the
  // check below refuses the file.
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
  // This catches a file that grew past the limit after its size was checked.
  if (bytes.size() > maxSize) {
    file.status = ReadStatus::Unreadable;
    file.problem = "larger than " + std::to_string(maxSize) + " bytes";
    return file;
  }
  file.status = ReadStatus::Ok;
  file.bytes = std::move(bytes);
  return file;
}

// The one reader of whole files: opened as a regular file only (never blocking on a pipe or a
// device), refused from its size before anything is allocated when it is too large, then read
// to its end (which also stops a file that grows while it is read).
FileContents ReadFileContents(const std::string& path, std::size_t maxSize) {
  OpenedFile opened = OpenRegularFile(path);
  if (!opened.file) {
    FileContents file;
    file.status = opened.status;
    file.problem = std::move(opened.problem);
    return file;
  }
  if (opened.size > maxSize) {
    FileContents file;
    file.status = ReadStatus::Unreadable;
    file.problem = "larger than " + std::to_string(maxSize) + " bytes";
    return file;
  }
  std::FILE* stream = opened.file.get();
  return ReadToEnd(
      maxSize,
      [stream](char* buffer, std::size_t capacity,
               std::string* problem) -> std::optional<std::size_t> {
        const std::size_t count = std::fread(buffer, 1, capacity, stream);
        // A count of 0 with no error flag means end of file. After a partial read that hit an
        // error, the next call returns 0 with the flag still set, so the error is reported then.
        if (count == 0 && std::ferror(stream)) {
          *problem = std::generic_category().message(errno);
          return std::nullopt;
        }
        return count;
      },
      static_cast<std::size_t>(opened.size));
}

std::string ExecutableDirectory() {
  std::string path = ExecutablePath();
  const std::size_t slash = path.rfind('/');
  // The slash is kept: "/opt/game/bin/game" becomes "/opt/game/bin/". A path with no slash, or an
  // empty one, gives an empty result.
  path.resize(slash == std::string::npos ? 0 : slash + 1);
  return path;
}

bool NamesGraphicsDevice(const std::string& deviceFolder) {
  namespace fs = std::filesystem;
  const auto anyStartingWith = [](const fs::path& folder,
                                  std::initializer_list<std::string_view> starts) {
    std::error_code error;
    // A folder that is missing or cannot be read, or an error while stepping through it, counts as
    // no match.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      for (const std::string_view start : starts) {
        if (name.starts_with(start)) return true;
      }
    }
    return false;
  };
  const fs::path devices(deviceFolder);
  return anyStartingWith(devices / "dri", {"card", "renderD"}) ||
         anyStartingWith(devices, {"nvidia"});
}

}  // namespace Platform::Os
