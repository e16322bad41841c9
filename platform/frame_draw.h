// One draw of a frame, as a value: what it draws, where, and the drawing state it is made with.
// Two draws that compare equal give the same pixels over the same pixels, so the comparison is
// the defaulted one over every field: a field added here takes part in it without another line.
// A text draw's bytes travel beside it (they live in whoever keeps the draw); plain C++, no
// library types, so that every part of the platform may pass draws around.
#pragma once

#include <cstdint>

#include "platform/platform_types.h"

namespace Platform {

struct FrameDraw {
  enum class Kind : std::uint8_t { Clear, Box, Picture, MirroredPicture, Text };
  Kind kind = Kind::Clear;
  // Drawing state: brightness, blend mode and parameter, and for text the font's size and type.
  std::uint8_t red = 255;
  std::uint8_t green = 255;
  std::uint8_t blue = 255;
  BlendMode blend = BlendMode::None;
  std::uint8_t parameter = 255;
  int fontSize = 0;
  int fontType = 0;
  // Box: corners (x1, y1) and (x2, y2); mirrored picture: its rectangle's corners; text: the
  // place in x1, y1.
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  // Picture: where it lands, and the pivot it turns about.
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  float pivotX = 0;
  float pivotY = 0;
  bool pivoted = false;
  double angle = 0;
  int handle = 0;
  bool transparent = false;
  bool mirror = false;
  bool filled = false;
  Color color = 0;
  Color edgeColor = 0;

  friend bool operator==(const FrameDraw&, const FrameDraw&) = default;
};

}  // namespace Platform
