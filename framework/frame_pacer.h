// Frame pacing: decides which passes of the main loop become frames and counts the frames
// of the last whole second.
#pragma once

#include <cstdint>

namespace Framework {

class Application;

struct FramePacer {
  std::int32_t periodMs = 16;
  std::int32_t framesThisSecond = 0;
  std::int32_t lastFps = 0;
  std::int64_t secondStart = 0;
  std::int64_t lastFrame = 0;

  // True when this pass is a frame; refreshes application.measuredFps on every frame.
  bool IsFrameDue(Application& application);
};

}  // namespace Framework
