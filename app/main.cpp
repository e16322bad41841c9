// The game's entry point: runs Lumivesk with its command line on the platform it was built
// for (the desktop, or a browser page).
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/host_platform.h"
#include "framework/application.h"
#include "framework/launch.h"
#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/web/web_platform.h"

int main(int argc, char** argv) {
  Platform::SdlPlatform::EnterGameFolder();
  const Framework::InstallLayout layout{LUMIVESK_VERSION, LUMIVESK_DATADIR_FROM_BINDIR,
                                        LUMIVESK_INSTALLED_DATADIR};
  Platform::Install(Platform::CreateHostPlatform());
#ifdef __EMSCRIPTEN__
  // A page a test drives frame by frame (?manual) starts its games at once, as the harness's
  // scripted games do, so both give the same frames; ?new-player shows the first-game rules.
  Framework::Application::GetInstance().offerFirstGameRules =
      !Platform::WebPlatform::PageHasParameter("manual") ||
      Platform::WebPlatform::PageHasParameter("new-player");
#endif
  const std::vector<std::string> args = Platform::Os::CommandLineArguments(argc, argv);
  if (Platform::Os::StandardStreamsReachable()) {
    return Framework::RunFromCommandLine("lumivesk", args, layout, std::cout, std::cerr);
  }
  // Started without a console (from Explorer or a shortcut on Windows): what the game would
  // print, a mistake on its command line or its help, is shown in a box instead.
  std::ostringstream out;
  std::ostringstream err;
  const int status = Framework::RunFromCommandLine("lumivesk", args, layout, out, err);
  if (!err.str().empty()) {
    Platform::Get().ShowErrorBox("Lumivesk", err.str());
  } else if (!out.str().empty()) {
    Platform::SdlPlatform::ShowInformationBox("Lumivesk", out.str());
  }
  return status;
}
