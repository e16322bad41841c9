// Heap-allocation counting: replaced global operator new / delete and SDL memory hooks.
#include "bench/alloc_counter.h"

#include <SDL.h>

#include <cstdlib>
#include <new>

namespace Bench {
namespace {

// Both are thread_local, so only the thread that called StartCounting sees counting as true;
// allocations made on any other thread are never counted and never touch these tallies.
thread_local bool counting = false;
thread_local AllocCount counts;

// Every plain C++ new, array or not, ends here. A zero size is raised to one byte so that each new
// still returns its own non-null block, and a failed malloc becomes std::bad_alloc.
void* CountedCxxAlloc(std::size_t size) {
  if (counting) ++counts.cxx;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* CountedCxxAlignedAlloc(std::size_t size, std::align_val_t alignment) {
  if (counting) ++counts.cxx;
  const auto align = static_cast<std::size_t>(alignment);
  // std::aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded
  // up: 20 bytes at alignment 16 gives (20 + 15) / 16 * 16 = 32.
  const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
  void* block = std::aligned_alloc(align, rounded);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The SDL hooks tally into sdl rather than cxx, and a reallocation counts as an allocation.
void* SDLCALL SdlMalloc(std::size_t size) {
  if (counting) ++counts.sdl;
  return std::malloc(size);
}

void* SDLCALL SdlCalloc(std::size_t count, std::size_t size) {
  if (counting) ++counts.sdl;
  return std::calloc(count, size);
}

void* SDLCALL SdlRealloc(void* block, std::size_t size) {
  if (counting) ++counts.sdl;
  return std::realloc(block, size);
}

// Frees are passed straight through and are not counted.
void SDLCALL SdlFree(void* block) { std::free(block); }

}  // namespace

void InstallSdlAllocHooks() { SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree); }

// The tallies are cleared before the flag goes on, so each run starts from zero and a second
// StartCounting throws away the first run's numbers.
void StartCounting() {
  counts = AllocCount{};
  counting = true;
}

AllocCount StopCounting() {
  counting = false;
  return counts;
}

}  // namespace Bench

// ---- The replaced global allocation functions ----

void* operator new(std::size_t size) { return Bench::CountedCxxAlloc(size); }
void* operator new[](std::size_t size) { return Bench::CountedCxxAlloc(size); }
// The nothrow form reuses the counting path and turns its bad_alloc into nullptr, so it is counted
// exactly once; the nothrow array form below forwards here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Bench::CountedCxxAlloc(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Bench::CountedCxxAlignedAlloc(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Bench::CountedCxxAlignedAlloc(size, alignment);
}
// Every block comes from malloc or aligned_alloc, and std::free releases both, so each delete form
// ignores the size and alignment it is given.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
