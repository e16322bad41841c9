// Frame pacing: decides which passes of the main loop become frames and counts the frames
// of the last whole second.
#include "framework/frame_pacer.h"

#include "framework/application.h"
#include "platform/platform.h"

namespace Framework {

bool FramePacer::IsFrameDue(Application& application) {
  const std::int64_t now = Platform::Get().GetMilliseconds();

  // The platform clock counts up to 2^31 - 1 ms and then starts again at 0 (after about
  // 24.8 days). A clock below the last frame or below the start of the counting window can
  // only mean that wrap. Such a pass is a due frame and closes the counting window, so the
  // game neither stalls for as long as the clock had run nor shows a stale figure.
  const bool wrapped = now < secondStart || now < lastFrame;
  if (wrapped) {
    lastFrame = now;
  } else if (application.timerPacing) {
    if (now < lastFrame + periodMs) {
      return false;
    }
    lastFrame = now;
  }

  ++framesThisSecond;
  if (wrapped || now >= secondStart + 1000) {
    lastFps = framesThisSecond;
    framesThisSecond = 0;
    secondStart = now;
  }
  application.measuredFps = lastFps;
  return true;
}

}  // namespace Framework
