// Input control: turns the platform's pad-state word into per-button phases and counters.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform_types.h"

namespace Framework {

enum ButtonPhase : std::int32_t { Off = 0, Pressed = 1, Held = 2, Released = 3 };

enum ButtonIndex : int {
  Up = 0,
  Down,
  Left,
  Right,
  Button1,
  Button2,
  Button3,
  Button4,
  Button5,
  Button6,
  Button7,
  Button8,
  Button9,
  Button10,
};
inline constexpr int ButtonCount = 14;

// Bit of the pad-state word that feeds each button index.
// clang-format off
inline constexpr std::array<int, ButtonCount> ButtonBits = {
    Platform::PadUpBit, Platform::PadDownBit, Platform::PadLeftBit, Platform::PadRightBit,
    4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// clang-format on
static_assert(ButtonBits[Button1] == Platform::PadFirstButtonBit);

struct ButtonState {
  bool held = false;
  std::int32_t phase = Off;
  std::int32_t heldFrames = 0;
  std::int32_t releasedFrames = 0;
};

class InputControl {
 public:
  virtual ~InputControl() = default;

  // Reads the platform's pad state for padId (keyboard added) and advances the records.
  void Poll();
  // Advances the records from a pad-state word (what Poll does after reading it).
  void Advance(std::int32_t word);
  // True on the first frame down, then on frame `delay` and every `interval` frames after.
  bool IsRepeat(int button, int delay, int interval) const;

  std::int32_t padId = 0x1001;
  std::int32_t rawState = 0;
  // A tap or left click since the last frame, in screen pixels. The first control polled
  // in a frame takes it; the scenes read it from control 0.
  bool tapped = false;
  std::int32_t tapX = 0;
  std::int32_t tapY = 0;
  std::array<ButtonState, ButtonCount> buttons{};
};

}  // namespace Framework
