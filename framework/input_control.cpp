// Input control: turns the platform's pad-state word into per-button phases and counters.
#include "framework/input_control.h"

#include <limits>

#include "platform/platform.h"

namespace Framework {
namespace {
std::int32_t Increment(std::int32_t frames) {
  return frames < std::numeric_limits<std::int32_t>::max() ? frames + 1 : frames;
}
}  // namespace

void InputControl::Poll() {
  Platform::Platform& platform = Platform::Get();
  Advance(platform.GetPadState(padId | Platform::KeyboardBit));
  int x = 0;
  int y = 0;
  tapped = platform.TakePointerPress(&x, &y);
  tapX = tapped ? x : 0;
  tapY = tapped ? y : 0;
}

void InputControl::Advance(std::int32_t word) {
  rawState = word;
  for (int index = 0; index < ButtonCount; ++index) {
    ButtonState& button = buttons[static_cast<std::size_t>(index)];
    const bool down = ((word >> ButtonBits[static_cast<std::size_t>(index)]) & 1) != 0;
    const bool wasDown = button.held;
    button.held = down;
    // The counters stop at their maximum instead of overflowing after years of holding.
    if (down) {
      button.heldFrames = Increment(button.heldFrames);
      button.releasedFrames = 0;
    } else {
      button.releasedFrames = Increment(button.releasedFrames);
      button.heldFrames = 0;
    }
    if (down) {
      button.phase = wasDown ? Held : Pressed;
    } else {
      button.phase = wasDown ? Released : Off;
    }
  }
}

bool InputControl::IsRepeat(int button, int delay, int interval) const {
  if (button < 0 || button >= ButtonCount) {
    return false;
  }
  const int frames = buttons[static_cast<std::size_t>(button)].heldFrames;
  if (frames == 1) {
    return true;
  }
  // A non-positive interval would divide by zero; treat it as "no repeat after the delay
  // frame" so a caller's mistake cannot crash the game.
  if (frames < delay) {
    return false;
  }
  if (interval <= 0) {
    return frames == delay;
  }
  return (frames - delay) % interval == 0;
}

}  // namespace Framework
