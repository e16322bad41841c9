// The platform the game runs on where it was built: SDL2 on the desktop, SDL2 with the page's
// needs in a browser.
#include "app/host_platform.h"

#include <memory>

#include "platform/sdl/sdl_platform.h"
#include "platform/web/web_platform.h"

namespace Platform {

std::unique_ptr<Platform> CreateHostPlatform() {
#ifdef __EMSCRIPTEN__
  return std::make_unique<WebPlatform>();
#else
  return std::make_unique<SdlPlatform>();
#endif
}

}  // namespace Platform
