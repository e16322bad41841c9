// Puts the game's global state back as at program start, for test fixtures: the
// application's settings and owned objects, the picture and sound globals, the music started
// last and the resource loader (which registers its restore callback with the platform
// installed now).
#pragma once

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"

inline void ResetGameState() {
  Framework::Application::GetInstance().ResetToDefaults();
  Framework::Rc::ResetResourceGlobals();
  Framework::Rc::SetDataFolder("Resource/");
  ResetCurrentBgm();
  Framework::Rc::RcLoader::GetInstance().Reset();
}
