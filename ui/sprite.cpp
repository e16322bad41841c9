// Sprite drawing: an image centred on a point with separate horizontal and vertical scale.
#include "ui/sprite.h"

#include "platform/platform.h"

void DrawSprite(int x, int y, double scaleX, double scaleY, int image) {
  auto& platform = Platform::Get();
  int width = 0;
  int height = 0;
  platform.GetImageSize(image, &width, &height);
  if (scaleX == scaleY) {
    // Equal scales: one rotated draw about the integer centre of the image.
    platform.DrawRotatedAbout(x, y, width / 2, height / 2, scaleX, 0.0, image, true, false);
    return;
  }
  // Unequal scales: stretch into the rectangle around (x, y); static_cast truncates toward
  // zero, which is the placement rule (-16.7 becomes -16).
  const double halfWidth = width * scaleX * 0.5;
  const double halfHeight = height * scaleY * 0.5;
  platform.DrawStretched(static_cast<int>(x - halfWidth), static_cast<int>(y - halfHeight),
                         static_cast<int>(x + halfWidth), static_cast<int>(y + halfHeight), image,
                         true);
}
