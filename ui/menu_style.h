// The look and motion both menus share: font, cursor speed, item spacing, the pulsing
// highlight band, the labels sliding in from the right and the chosen item blinking while the
// menu fades out.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace MenuStyle {

inline constexpr double CursorRate = 0.2;  // weight units the cursor travels per frame
inline constexpr int FontSize = 24;
inline constexpr int FontType = 3;  // edged, anti-aliased
inline constexpr int ItemSpacing = 48;
inline constexpr int BandOffsetY = 126;

// How far item i still stands right of its place at the menu's frame F: 16 pixels less per
// frame, each item starting 10 frames after the one before, never more than 256.
constexpr int Slide(int frame, int item) { return std::min(16 * (frame - 10 * item), 256); }

// Opacity of the highlight band: a triangle wave between 192 and 64 over 64 frames.
constexpr int BandAlpha(int frame) { return std::abs(frame % 64 - 32) * 4 + 64; }

// The chosen item is hidden every other 8 frames while the menu fades out.
constexpr bool BlinkedOut(bool leaving, bool lit, int frame) {
  return leaving && lit && (frame / 8) % 2 == 1;
}

}  // namespace MenuStyle
