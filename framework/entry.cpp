// The program's entry point behind main(): prepares and starts the platform, runs the main
// loop and shuts down.
#include "framework/application.h"
#include "framework/texts.h"
#include "platform/platform.h"

namespace Framework {

int RunGame() {
  Application& app = Application::GetInstance();
  if (app.PreInitLibrary() != 0) {
    Platform::Get().ShowErrorBox("Init Error", Localize(Texts::PreInitFailed));
    return -1;
  }
  if (app.InitLibrary() != 0) {
    Platform::Get().ShowErrorBox("Init Error", Localize(Texts::InitFailed));
    return -1;
  }
  app.RunMainLoop();
  app.Shutdown();
  // A game stopped by an error (after its message box) is a failure for whoever started it.
  return app.stoppedByError ? -1 : 0;
}

}  // namespace Framework
