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

struct SpriteCase {
  const char* name;
  int width, height;
  int x, y;
  double scaleX, scaleY;
  const char* expected;  // the draw line without its handle and transparency flags
};

TEST_F(SpriteTest, PlacesTheImageByTheRules) {
  const SpriteCase cases[] = {
      {"unequal scales", 64, 64, 100, 100, 0.5, 1.0, "DrawStretched 84 68 116 132"},
      {"zero width", 64, 64, 100, 100, 0.0, 1.0, "DrawStretched 100 68 100 132"},
      {"panel at double height", 64, 64, 100, 100, 1.5, 2.0, "DrawStretched 52 36 148 164"},
      // -16.7 and 16.7 both truncate toward zero: -16 and 16, not -17.
      {"truncation toward zero", 167, 10, 0, 0, 0.2, 1.0, "DrawStretched -16 -5 16 5"},
      {"exact halves of an odd size", 33, 17, 50, 60, 1.0, 2.0, "DrawStretched 33 43 66 77"},
      {"natural size", 64, 48, 100, 100, 1.0, 1.0, "DrawRotatedAbout 100 100 32 24 1 0"},
      // The uniform branch pivots on the integer half: 16, 8 for 33 x 17.
      {"odd size pivot", 33, 17, 50, 60, 1.0, 1.0, "DrawRotatedAbout 50 60 16 8 1 0"},
      {"uniform scale", 33, 17, 50, 60, 0.5, 0.5, "DrawRotatedAbout 50 60 16 8 0.5 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = Picture(c.width, c.height);
    DrawSprite(c.x, c.y, c.scaleX, c.scaleY, handle);
    ASSERT_EQ(rec->calls.size(), 1u);
    const std::string tail = std::string(c.expected).starts_with("DrawStretched")
                                 ? " " + std::to_string(handle) + " 1"
                                 : " " + std::to_string(handle) + " 1 0";
    EXPECT_EQ(rec->calls[0], c.expected + tail);
  }
}

TEST_F(SpriteTest, InvalidHandleDrawsNothingVisibleAndDoesNotCrash) {
  DrawSprite(10, 10, 0.5, 1.0, -1);
  ASSERT_EQ(rec->calls.size(), 1u);
  EXPECT_EQ(rec->calls[0], "DrawStretched 10 10 10 10 -1 1");
}

}  // namespace
