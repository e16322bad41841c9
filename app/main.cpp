// The game's entry point: runs Lumivesk with its command line on the platform it was built
// for (the desktop, or a browser page).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/host_platform.h"
#include "framework/launch.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

int main(int argc, char** argv) {
  Platform::SdlPlatform::EnterGameFolder();
  const Framework::InstallLayout layout{LUMIVESK_VERSION, LUMIVESK_DATADIR_FROM_BINDIR,
                                        LUMIVESK_INSTALLED_DATADIR};
  Platform::Install(Platform::CreateHostPlatform());
  return Framework::RunFromCommandLine("lumivesk", std::vector<std::string>(argv + 1, argv + argc),
                                       layout, std::cout, std::cerr);
}
