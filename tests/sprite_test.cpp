// DrawSprite: the rotated draw about the integer centre for equal scales, the stretched draw
// into a truncated rectangle otherwise.
#include "ui/sprite.h"

#include <gtest/gtest.h>

#include <string>

#include "menus_fixture.h"

namespace {

using menus_test::MenusFixture;

class SpriteTest : public MenusFixture {
 protected:
  int Picture(int width, int height) {
    const std::string path = "sprite" + std::to_string(width) + "x" + std::to_string(height);
    rec->AddImageFile(path, width, height);
    int handle = -1;
    rec->LoadDividedImage(path, 1, 1, 1, width, height, &handle);
    rec->ClearCalls();
    return handle;
  }
};

// Where the sprite lands: a stretched rectangle, or a rotated draw about a centre point with
// a scale (angle 0); either transparent, not mirrored.
struct Placement {
  bool stretched;
  int a, b, c, d;  // x1 y1 x2 y2, or x y cx cy
  double scale;    // for the rotated draw
};

struct SpriteCase {
  const char* name;
  int width, height;
  int x, y;
  double scaleX, scaleY;
  Placement expected;
};

constexpr Placement Stretched(int x1, int y1, int x2, int y2) { return {true, x1, y1, x2, y2, 0}; }
constexpr Placement About(int x, int y, int cx, int cy, double scale) {
  return {false, x, y, cx, cy, scale};
}

TEST_F(SpriteTest, PlacesTheImageByTheRules) {
  const SpriteCase cases[] = {
      {"unequal scales", 64, 64, 100, 100, 0.5, 1.0, Stretched(84, 68, 116, 132)},
      {"zero width", 64, 64, 100, 100, 0.0, 1.0, Stretched(100, 68, 100, 132)},
      {"panel at double height", 64, 64, 100, 100, 1.5, 2.0, Stretched(52, 36, 148, 164)},
      // -16.7 and 16.7 both truncate toward zero: -16 and 16, not -17.
      {"truncation toward zero", 167, 10, 0, 0, 0.2, 1.0, Stretched(-16, -5, 16, 5)},
      {"exact halves of an odd size", 33, 17, 50, 60, 1.0, 2.0, Stretched(33, 43, 66, 77)},
      {"natural size", 64, 48, 100, 100, 1.0, 1.0, About(100, 100, 32, 24, 1)},
      // The uniform branch pivots on the integer half: 16, 8 for 33 x 17.
      {"odd size pivot", 33, 17, 50, 60, 1.0, 1.0, About(50, 60, 16, 8, 1)},
      {"uniform scale", 33, 17, 50, 60, 0.5, 0.5, About(50, 60, 16, 8, 0.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = Picture(c.width, c.height);
    DrawSprite(c.x, c.y, c.scaleX, c.scaleY, handle);
    ASSERT_EQ(rec->calls.size(), 1u);
    const Placement& p = c.expected;
    EXPECT_EQ(rec->calls[0], p.stretched ? Call::DrawStretched(p.a, p.b, p.c, p.d, handle, true)
                                         : Call::DrawRotatedAbout(p.a, p.b, p.c, p.d, p.scale, 0,
                                                                  handle, true, false));
  }
}

TEST_F(SpriteTest, InvalidHandleDrawsNothingVisibleAndDoesNotCrash) {
  DrawSprite(10, 10, 0.5, 1.0, -1);
  ASSERT_EQ(rec->calls.size(), 1u);
  EXPECT_EQ(rec->calls[0], Call::DrawStretched(10, 10, 10, 10, -1, true));
}

}  // namespace
