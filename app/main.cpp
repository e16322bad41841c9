// The game's entry point: runs Lumivesk on the SDL2 platform.
#include <memory>

#include "framework/application.h"
#include "platform/platform.h"
#include "platform/sdl_platform.h"

int main() {
  Platform::SdlPlatform::EnterGameFolder();
  Platform::Install(std::make_unique<Platform::SdlPlatform>());
  return Framework::RunGame();
}
