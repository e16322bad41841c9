// Checks made on a sound file before SDL's decoders read it.
#include "platform/audio/sound_checks.h"

#include <cstdint>
#include <cstring>

namespace Platform {

// The 12-byte RIFF header is read first. A file shorter than 12 bytes, one that fails the read, or
// one that is not RIFF…WAVE keeps `fits` true and passes on to the decoders.
bool WaveChunksFit(SDL_RWops* stream) {
  const Sint64 size = SDL_RWsize(stream);
  unsigned char header[12];
  bool fits = true;
  if (size >= 12 && SDL_RWread(stream, header, 1, sizeof header) == sizeof header &&
      std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0) {
    Sint64 at = 12;
    bool format = false;
    bool data = false;
    // Each pass reads one 8-byte chunk header at `at`: four tag bytes, then a 32-bit little-endian
    // length. The loop stops on a failed seek or read, on a length that overruns the file, once
    // both the fmt and data chunks are seen, after MaxWaveChunks chunks, or when fewer than 8
    // bytes remain.
    for (int chunks = 0; fits && !(format && data) && chunks < MaxWaveChunks && size - at >= 8;
         ++chunks) {
      unsigned char chunk[8] = {};
      fits = SDL_RWseek(stream, at, RW_SEEK_SET) == at &&
             SDL_RWread(stream, chunk, 1, sizeof chunk) == sizeof chunk;
      // Byte 7 is widened to uint32 before the shift so that a top byte of 128 or more does not
      // reach int's sign bit. The length therefore runs from 0 to 4294967295 and fits the Sint64.
      const Sint64 length = static_cast<Sint64>(chunk[4] | chunk[5] << 8 | chunk[6] << 16 |
                                                static_cast<std::uint32_t>(chunk[7]) << 24);
      fits = fits && length <= size - at - 8;
      format = format || std::memcmp(chunk, "fmt ", 4) == 0;
      data = data || std::memcmp(chunk, "data", 4) == 0;
      // Example: a chunk at 12 with length 5 moves `at` to 12 + 8 + 5 + 1 = 26.
      at += 8 + length + (length & 1);  // chunks are padded to an even length
    }
  }
  // The stream is rewound on every path, including refusal, so a decoder always starts at byte 0.
  SDL_RWseek(stream, 0, RW_SEEK_SET);
  return fits;
}

}  // namespace Platform
