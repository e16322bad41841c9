// A region must always cover every rectangle added to it (cut to the frame), whatever the
// order and however many; it may cover more once rectangles are merged, never less.
#include "platform/render/pixel_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Platform::PixelRegion;

// A pixel counts as covered when it lies in any kept rectangle, with half-open bounds: a rectangle
// at x 4 with width 8 covers x 4 to 11, not 12.
bool Covered(const PixelRegion& region, int x, int y) {
  for (const SDL_Rect& rect : region.Rects()) {
    if (x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h) return true;
  }
  return false;
}

// A new 64 × 48 region starts as the whole frame, area 3072; Clear empties it.
TEST(PixelRegionTest, CoversTheWholeFrameUntilClearedAndNothingAfter) {
  PixelRegion region(64, 48);
  EXPECT_TRUE(region.Everything());
  EXPECT_EQ(region.Area(), 64 * 48);
  region.Clear();
  EXPECT_TRUE(region.Empty());
  EXPECT_EQ(region.Area(), 0);
}

TEST(PixelRegionTest, KeepsRectanglesCutToTheFrame) {
  struct Case {
    const char* name;
    std::vector<SDL_Rect> added;
    std::vector<SDL_Rect> expected;
    bool everything;
  };
  // Expected lists are exact and in order. Cut at the edges: x -4 to 5 and y 40 to 59 leave x 0 to
  // 5 (width 6) and y 40 to 47 (height 8).
  const std::vector<Case> cases = {
      {"one inside", {{4, 4, 8, 8}}, {{4, 4, 8, 8}}, false},
      {"cut at the edges", {{-4, 40, 10, 20}}, {{0, 40, 6, 8}}, false},
      {"wholly outside", {{100, 100, 5, 5}}, {}, false},
      {"one inside another", {{0, 0, 20, 20}, {5, 5, 2, 2}}, {{0, 0, 20, 20}}, false},
      {"a larger one replaces", {{5, 5, 2, 2}, {0, 0, 20, 20}}, {{0, 0, 20, 20}}, false},
      {"the whole frame", {{1, 1, 2, 2}, {-10, -10, 200, 200}}, {{0, 0, 64, 48}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelRegion region(64, 48);
    // Cleared first, since a new region already covers everything.
    region.Clear();
    for (const SDL_Rect& rect : c.added) region.Add(rect);
    EXPECT_EQ(region.Everything(), c.everything);
    ASSERT_EQ(region.Rects().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_TRUE(SDL_RectEquals(&region.Rects()[i], &c.expected[i])) << "rect " << i;
    }
  }
}

TEST(PixelRegionTest, ManyRectanglesAreMergedWithoutLosingAPixel) {
  std::mt19937 random(5);
  // Positions from -8 to 70 put some rectangles across or past every edge of the 64 × 48 frame.
  std::uniform_int_distribution<int> place(-8, 70);
  std::uniform_int_distribution<int> size(1, 9);
  PixelRegion region(64, 48);
  region.Clear();
  std::vector<SDL_Rect> added;
  for (int i = 0; i < 60; ++i) {
    added.push_back(SDL_Rect{place(random), place(random), size(random), size(random)});
    region.Add(added.back());
  }
  // However many rectangles are added, the list stays within MaxRects.
  EXPECT_LE(region.Rects().size(), PixelRegion::MaxRects);
  for (const SDL_Rect& rect : added) {
    // Only each rectangle's part inside the frame must be covered; ASSERT stops at the first
    // missing pixel.
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.h, 48); ++y) {
      for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.w, 64); ++x) {
        ASSERT_TRUE(Covered(region, x, y)) << x << ", " << y;
      }
    }
  }
}

}  // namespace
