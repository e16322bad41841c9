// The floors: what SDL alone costs for the draws of a frame, issued straight to the renderer
// with no game code, set up the way the platform sets itself up (software renderer, a
// 1024 x 768 back buffer texture copied to the window at present).
#pragma once

#include <optional>
#include <string>

namespace Bench {

struct FloorFigures {
  double presentMs = 0.0;  // clear and present alone
  double spritesMs = 0.0;  // the draws of a gameplay frame
  double menuMs = 0.0;     // the draws of a settings-menu frame
};

// Runs its own SDL session (initialised and shut down here) with the pictures under
// resourceDir/image; frames is the number of timed frames of each floor. Nothing when SDL,
// a picture or the font cannot be set up (the reason is written to standard error).
std::optional<FloorFigures> MeasureFloors(const std::string& resourceDir, int frames);

}  // namespace Bench
