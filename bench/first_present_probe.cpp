// Preloaded into the real game (LD_PRELOAD) to time its first presented frame: the first
// SDL_RenderPresent runs as usual, then the monotonic clock in nanoseconds is written to the
// file named by LUMIVESK_FIRST_PRESENT_FILE and the process ends at once. The game itself
// carries nothing for this.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using PresentFunction = void (*)(SDL_Renderer*);
  PresentFunction real = nullptr;
  void* symbol = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  std::memcpy(&real, &symbol, sizeof real);
  if (real != nullptr) real(renderer);

  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* path = std::getenv("LUMIVESK_FIRST_PRESENT_FILE"); path != nullptr) {
    if (std::FILE* file = std::fopen(path, "w"); file != nullptr) {
      std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fclose(file);
    }
  }
  _exit(0);
}
