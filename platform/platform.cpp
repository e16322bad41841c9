// Holds the platform the game runs on.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Platform {
namespace {
// One slot shared by Get, Install and Uninstall, made on first use so no other static's start-up
// order matters.
std::unique_ptr<Platform>& Installed() {
  static std::unique_ptr<Platform> platform;
  return platform;
}
}  // namespace

Platform& Get() {
  auto& platform = Installed();
  // Get before Install, or after Uninstall, stops the program here.
  if (!platform) {
    std::fputs("lumivesk: no platform installed\n", stderr);
    std::abort();
  }
  return *platform;
}

// Any platform already installed is destroyed.
void Install(std::unique_ptr<Platform> platform) { Installed() = std::move(platform); }

// The slot is left empty.
std::unique_ptr<Platform> Uninstall() { return std::move(Installed()); }

}  // namespace Platform
