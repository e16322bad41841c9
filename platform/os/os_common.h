// What the systems' implementations of the operating system's part share: the parts of
// reading a file and of the executable's location that need no system call.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform_types.h"

namespace Platform::Os {

// One read of at most capacity bytes into buffer: the count read, 0 at the end of the file,
// or nothing with the reason in *problem.
using ReadChunk = std::function<std::optional<std::size_t>(char* buffer, std::size_t capacity,
                                                           std::string* problem)>;

// Reads an opened file to its end through readChunk, stopping as soon as it holds more than
// maxSize bytes; Unreadable when a read fails or the file is larger than that. Room for
// `expected` bytes (at most maxSize) is made at once.
FileContents ReadToEnd(std::size_t maxSize, const ReadChunk& readChunk, std::size_t expected = 0);

}  // namespace Platform::Os
