// The game's entry point: runs Lumivesk on the SDL2 platform with its command line.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "framework/launch.h"
#include "platform/platform.h"
#include "platform/sdl_platform.h"

int main(int argc, char** argv) {
  Platform::SdlPlatform::EnterGameFolder();
  const Framework::InstallLayout layout{LUMIVESK_VERSION, LUMIVESK_DATADIR_FROM_BINDIR,
                                        LUMIVESK_INSTALLED_DATADIR};
  Platform::Install(std::make_unique<Platform::SdlPlatform>());
  return Framework::RunFromCommandLine("lumivesk", std::vector<std::string>(argv + 1, argv + argc),
                                       layout, std::cout, std::cerr);
}
