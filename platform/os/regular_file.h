// Opening files without ever blocking: only regular files are opened, so a named pipe or a
// device put in place of a picture, sound or piece of music is refused at once instead of
// stalling the loading screen until something writes to it, and one in place of the log
// instead of stalling the start until something reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/platform_types.h"

namespace Platform {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen for a UTF-8 path on every system (Windows takes it as UTF-16).
FilePtr OpenFile(const std::string& path, const char* mode);

// A file opened for reading: `file` with its `size` when it is a regular file; otherwise null,
// with `status` Missing when nothing is at the path and Unreadable for anything else (a
// folder, a named pipe, a device, no permission), and the reason in `problem`.
struct OpenedFile {
  FilePtr file;
  std::uint64_t size = 0;
  ReadStatus status = ReadStatus::Missing;
  std::string problem;
};

// Opens path for binary reading when it is a regular file (after following links), without
// blocking on anything else. Every read of a whole file (Os::ReadFileContents) starts here.
OpenedFile OpenRegularFile(const std::string& path);

// Opens path for writing from an empty start when it is a regular file (after following links)
// or does not exist yet (it is created); without blocking on a named pipe or a device in its
// place. Null for anything else, with the reason (naming the path) in *problem.
FilePtr OpenRegularFileForWriting(const std::string& path, std::string* problem);

}  // namespace Platform
