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
#include <vector>

namespace Platform {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen for a UTF-8 path on every system (Windows takes it as UTF-16).
FilePtr OpenFile(const std::string& path, const char* mode);

// Opens path for binary reading when it is a regular file (after following links), and reports
// its size. Null for anything else, without blocking.
FilePtr OpenRegularFile(const std::string& path, std::uint64_t* size);

// Opens path for writing from an empty start when it is a regular file (after following links)
// or does not exist yet (it is created); without blocking on a named pipe or a device in its
// place. Null for anything else, with the reason (naming the path) in *problem.
FilePtr OpenRegularFileForWriting(const std::string& path, std::string* problem);

// Reads a whole regular file of at most maxBytes bytes; the size is checked before anything is
// allocated. False for anything else.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes,
                     std::vector<unsigned char>* bytes);

}  // namespace Platform
