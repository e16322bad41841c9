// Heap-allocation counting for the benchmark: the C++ allocations (the global operator new is
// replaced in this program) and SDL's own (through SDL's memory-function hooks), counted on
// the thread that turns counting on while it is on.
#pragma once

#include <cstdint>

namespace Bench {

struct AllocCount {
  std::uint64_t cxx = 0;  // operator new calls
  std::uint64_t sdl = 0;  // SDL_malloc, SDL_calloc and SDL_realloc calls
};

// Routes SDL's allocations through counting wrappers; call before SDL allocates anything.
void InstallSdlAllocHooks();

// Counts this thread's allocations from now until StopCounting, which returns them.
void StartCounting();
AllocCount StopCounting();

}  // namespace Bench
