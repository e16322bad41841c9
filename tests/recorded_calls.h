// Expected platform calls as values, for comparing with what the recording platform kept:
// `EXPECT_EQ(rec->calls[0], Call::DrawBox(0, 0, 1024, 768, 0x000000, true))`. Each maker has
// the platform call's own parameter types, so `1` given for a scale is the number 1.0.
#pragma once

#include <string_view>

#include "platform/recorded_call.h"

namespace Call {

using Platform::BlendMode;
using Platform::Color;
using Platform::MakeCall;
using Platform::RecordedCall;

// ---- Screen ----
inline RecordedCall SetBlendMode(BlendMode mode, int parameter) {
  return MakeCall("SetBlendMode", mode, parameter);
}
inline RecordedCall SetDrawBrightness(int r, int g, int b) {
  return MakeCall("SetDrawBrightness", r, g, b);
}
inline RecordedCall DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) {
  return MakeCall("DrawBox", x1, y1, x2, y2, color, filled);
}
inline RecordedCall DrawString(int x, int y, std::string_view text, Color color) {
  return MakeCall("DrawString", x, y, text, color);
}
inline RecordedCall DrawEdgedString(int x, int y, std::string_view text, Color color,
                                    Color edgeColor) {
  return MakeCall("DrawEdgedString", x, y, text, color, edgeColor);
}
inline RecordedCall DrawRotated(int x, int y, double scale, double angle, int handle,
                                bool transparent, bool mirror) {
  return MakeCall("DrawRotated", x, y, scale, angle, handle, transparent, mirror);
}
inline RecordedCall DrawRotatedAbout(int x, int y, int cx, int cy, double scale, double angle,
                                     int handle, bool transparent, bool mirror) {
  return MakeCall("DrawRotatedAbout", x, y, cx, cy, scale, angle, handle, transparent, mirror);
}
inline RecordedCall DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
  return MakeCall("DrawStretched", x1, y1, x2, y2, handle, transparent);
}

}  // namespace Call
