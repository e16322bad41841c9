// Checks made on a sound file before SDL's decoders read it.
#pragma once

#include <SDL.h>

namespace Platform {

// Most chunks walked in a WAVE file: SDL's own reader gives up after as many.
inline constexpr int MaxWaveChunks = 10000;

// Whether every chunk of a RIFF WAVE file that SDL's reader will look at fits in the file.
// SDL's WAV reader allocates a chunk's declared size before reading it, so a damaged header
// asked for gigabytes (found by fuzzing); such a file is refused instead. The walk stops where
// SDL's reader stops, once it has the format and the data chunk (or after MaxWaveChunks
// chunks), so whatever follows them costs nothing however long it is. Anything that is not
// RIFF WAVE (MP3) passes on to the decoders. The stream is left at its start.
bool WaveChunksFit(SDL_RWops* stream);

}  // namespace Platform
