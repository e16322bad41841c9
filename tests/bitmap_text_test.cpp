// Bitmap text: glyph placement from the pen, advances independent of glyph size, skipped
// bytes, printf-style formatting and centring by the advance.
#include "ui/bitmap_text.h"

#include <gtest/gtest.h>

#include <string>

#include "menus_fixture.h"

namespace {

using menus_test::MenusFixture;

class BitmapTextTest : public MenusFixture {
 protected:
  // Glyph `c` drawn with its centre at (x, y).
  static Platform::RecordedCall Glyph(char c, int x, int y, double scale) {
    return Call::DrawRotated(x, y, scale, 0, GlyphHandle(c - 32), true, false);
  }
};

TEST_F(BitmapTextTest, GlyphTopLeftSitsOnThePenAndThePenAdvances) {
  DrawText(10, 20, 12, 0, ascii8.data(), "Ab~", 2.0);
  ASSERT_EQ(rec->calls.size(), 3u);
  EXPECT_EQ(rec->calls[0], Glyph('A', 18, 28, 2));
  EXPECT_EQ(rec->calls[1], Glyph('b', 30, 28, 2));  // lower case has its own cell
  EXPECT_EQ(rec->calls[2], Glyph('~', 42, 28, 2));
}

TEST_F(BitmapTextTest, SpacesControlAndHighBytesAdvanceWithoutDrawing) {
  DrawText(0, 0, 10, 0, ascii8.data(),
           "A \t\x7f\x80\xff"
           "B",
           1.0);
  ASSERT_EQ(rec->calls.size(), 2u);
  EXPECT_EQ(rec->calls[0], Glyph('A', 4, 4, 1));
  EXPECT_EQ(rec->calls[1], Glyph('B', 64, 4, 1));
}

TEST_F(BitmapTextTest, NullAndEmptyTextDrawNothing) {
  DrawText(0, 0, 10, 0, ascii8.data(), nullptr, 1.0);
  DrawText(0, 0, 10, 0, ascii8.data(), "", 1.0);
  DrawTextFormat(0, 0, 10, 0, 1.0, ascii8.data(), "%s", "");
  DrawTextCentered(0, 0, 10, 0, 1.0, ascii8.data(), "%s", "");
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(BitmapTextTest, PaddedNumberDrawsItsDigitFiveAdvancesRight) {
  DrawTextFormat(100, 50, 24, 0, 4.0, ascii8.data(), "%6d", 7);
  ASSERT_EQ(rec->calls.size(), 1u);
  EXPECT_EQ(rec->calls[0], Glyph('7', 100 + 5 * 24 + 16, 50 + 16, 4));
}

TEST_F(BitmapTextTest, CentringCountsOnlyTheAdvance) {
  // "3" centred on 512 with advance 48 at scale 8: the 64-pixel glyph covers 488..552.
  DrawTextCentered(512, 16, 48, 0, 8.0, ascii8.data(), "%d", 3);
  ASSERT_EQ(rec->calls.size(), 1u);
  EXPECT_EQ(rec->calls[0], Glyph('3', 488 + 32, 16 + 32, 8));

  // The high-score line: 18 characters at advance 11 start 99 pixels left of the centre.
  rec->ClearCalls();
  DrawTextCentered(512, 16, 11, 0, 2.0, ascii8.data(), "HIGH SCORE: %6d", 1200);
  ASSERT_EQ(rec->calls.size(), 14u);
  EXPECT_EQ(rec->calls[0], Glyph('H', 413 + 8, 24, 2));
  EXPECT_EQ(rec->calls[13], Glyph('0', 413 + 17 * 11 + 8, 24, 2));
}

TEST_F(BitmapTextTest, VerticalAdvanceStepsDownAndCentringShiftsUp) {
  DrawTextCentered(100, 100, 0, 10, 1.0, ascii8.data(), "%s", "ABC");
  ASSERT_EQ(rec->calls.size(), 3u);
  // Start y = 100 - (3 * 10) / 2 = 85; each glyph centre is 4 below its pen.
  EXPECT_EQ(rec->calls[0], Glyph('A', 104, 89, 1));
  EXPECT_EQ(rec->calls[1], Glyph('B', 104, 99, 1));
  EXPECT_EQ(rec->calls[2], Glyph('C', 104, 109, 1));
}

TEST_F(BitmapTextTest, CentringTruncatesHalfAdvancesTowardZero) {
  // Odd length with odd advance: (3 * 11) / 2 = 16; negative advance: (3 * -11) / 2 = -16.
  DrawTextCentered(100, 0, 11, 0, 1.0, ascii8.data(), "%s", "abc");
  DrawTextCentered(100, 0, -11, 0, 1.0, ascii8.data(), "%s", "abc");
  ASSERT_EQ(rec->calls.size(), 6u);
  EXPECT_EQ(rec->calls[0], Glyph('a', 84 + 4, 4, 1));
  EXPECT_EQ(rec->calls[3], Glyph('a', 116 + 4, 4, 1));
}

TEST_F(BitmapTextTest, OverlongFormattedTextIsTruncatedAt511Characters) {
  const std::string longText(600, 'x');
  DrawTextFormat(0, 0, 1, 0, 1.0, ascii8.data(), "%s", longText.c_str());
  EXPECT_EQ(rec->calls.size(), 511u);
}

}  // namespace
