// The platform the game runs on where it was built.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace Platform {

// The real platform for where the game was built (the desktop, or a browser page).
std::unique_ptr<Platform> CreateHostPlatform();

}  // namespace Platform
