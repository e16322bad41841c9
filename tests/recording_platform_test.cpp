// The recording stand-in itself: picture headers it reads, its random sequence, its trace.
#include "platform/stand_in/recording_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Platform::RecordingPlatform;

// Builds the first 24 bytes of a PNG: the eight-byte signature, the IHDR chunk's length (13) and
// type, then the width and the height as four bytes each. That is enough for ReadPictureSize to
// get a size, as the next test shows.
std::vector<unsigned char> PngHeader(int width, int height) {
  std::vector<unsigned char> data = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (int value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      // The shift runs 24, 16, 8, 0, so the most significant byte comes first: 256 becomes 00 00
      // 01 00.
      data.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
    }
  }
  return data;
}

TEST(StandIn, ReadsPictureSizesFromHeaders) {
  int width = 0;
  int height = 0;
  const auto png = PngHeader(256, 64);
  ASSERT_TRUE(RecordingPlatform::ReadPictureSize(png.data(), png.size(), &width, &height));
  EXPECT_EQ(width, 256);
  EXPECT_EQ(height, 64);

  // A zeroed 54-byte BMP header with "BM" in front. The width is the little-endian 32-bit value at
  // byte 18 and the height the one at byte 22.
  std::vector<unsigned char> bmp(54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[18] = 128;
  // C0 FF FF FF read little-endian is 0xFFFFFFC0, which is -64. The expected 64 below shows the
  // reader reports the height without its sign.
  bmp[22] = 0xC0;  // -64: a top-down bitmap
  bmp[23] = bmp[24] = bmp[25] = 0xFF;
  ASSERT_TRUE(RecordingPlatform::ReadPictureSize(bmp.data(), bmp.size(), &width, &height));
  EXPECT_EQ(width, 128);
  EXPECT_EQ(height, 64);

  const unsigned char garbage[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_FALSE(RecordingPlatform::ReadPictureSize(garbage, sizeof garbage, &width, &height));
  // The right signature cut to 10 bytes ends before the size fields, so it is refused too.
  EXPECT_FALSE(RecordingPlatform::ReadPictureSize(png.data(), 10, &width, &height));
}

TEST(StandIn, MemoryPictureSmallerThanItsGridIsRefused) {
  RecordingPlatform platform;
  // A 4 x 4 grid of 64-pixel cells needs 256 x 256. A width of 255 is one pixel short, so the call
  // returns -1.
  const auto png = PngHeader(255, 256);
  std::vector<int> handles(16);
  EXPECT_EQ(platform.CreateDividedImageFromMemory(png.data(), png.size(), 16, 4, 4, 64, 64,
                                                  handles.data()),
            -1);
  const auto fits = PngHeader(256, 256);
  EXPECT_EQ(platform.CreateDividedImageFromMemory(fits.data(), fits.size(), 16, 4, 4, 64, 64,
                                                  handles.data()),
            0);
  // The last of the 16 handles refers to a loaded image.
  EXPECT_TRUE(platform.IsValidImage(handles[15]));
}

TEST(StandIn, RandomCyclesThroughScriptedValuesWithinRange) {
  RecordingPlatform platform;
  // The values are used in turn and start over when they run out, each taken modulo max + 1. The
  // fourth call reuses 0, and the fifth takes 5 % 1 = 0.
  platform.randomValues = {0, 5, 2};
  EXPECT_EQ(platform.Random(3), 0);
  EXPECT_EQ(platform.Random(3), 1);  // 5 % 4
  EXPECT_EQ(platform.Random(2), 2);
  EXPECT_EQ(platform.Random(3), 0);
  EXPECT_EQ(platform.Random(0), 0);
}

TEST(StandIn, ForwardsToInnerPlatformAndTracesThroughSink) {
  RecordingPlatform inner;
  inner.AddImageFile("Resource/image/card.png", 256, 256);
  std::vector<std::string> lines;
  // The tracer passes each call on to `inner` and hands its text to the sink instead of keeping it
  // in its own `calls`. GetColor leaves no line.
  RecordingPlatform tracer(&inner, [&](const std::string& line) { lines.push_back(line); });
  std::vector<int> handles(16);
  EXPECT_EQ(tracer.LoadDividedImage("Resource/image/card.png", 16, 4, 4, 64, 64, handles.data()),
            0);
  tracer.DrawBox(0, 0, 10, 10, tracer.GetColor(255, 0, 0), true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "LoadDividedImage \"Resource/image/card.png\" 16 4 4 64 64");
  EXPECT_EQ(lines[1], "DrawBox 0 0 10 10 0xff0000 1");
  EXPECT_TRUE(tracer.calls.empty());
  EXPECT_EQ(inner.CountNamed("DrawBox"), 1);
}

// The same calls made on a recorder that keeps values and on one that writes trace lines.
void MakeEveryKindOfCall(Platform::Platform& platform) {
  // Covers negative numbers, doubles printed to six significant digits (1/3 as 0.333333,
  // 123456789.0 as 1.23457e+08), quotes inside strings left as they are, enum names and booleans
  // as 0 or 1.
  platform.DrawRotated(-3, 700, 0.1, 1.0 / 3, 104, true, false);
  platform.DrawEdgedString(32, 640, "Press \"Z\"", 0x0000ff, 0xffffff);
  platform.SetBlendMode(Platform::BlendMode::Additive, 48);
  platform.SetBlendMode(Platform::BlendMode::Alpha, 256);
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  platform.SetScaling(Platform::Scaling::Integer);
  platform.SetScaling(Platform::Scaling::Fit);
  platform.SetWindowed(false);
  platform.SetLogFile("/tmp/lumivesk log.txt");
  platform.DrawRotatedAbout(1, 2, 3, 4, 1e-7, 123456789.0, 5, false, true);
}

TEST(StandIn, RecordedCallsReadExactlyAsTheTraceLines) {
  RecordingPlatform inner;
  std::vector<std::string> lines;
  RecordingPlatform tracer(&inner, [&](const std::string& line) { lines.push_back(line); });
  MakeEveryKindOfCall(tracer);
  const std::vector<std::string> expected = {
      "DrawRotated -3 700 0.1 0.333333 104 1 0",
      "DrawEdgedString 32 640 \"Press \"Z\"\" 0x0000ff 0xffffff",
      "SetBlendMode Additive 48",
      "SetBlendMode Alpha 256",
      "SetBlendMode None 0",
      "SetScaling Integer",
      "SetScaling Fit",
      "SetWindowed 0",
      "SetLogFile \"/tmp/lumivesk log.txt\"",
      "DrawRotatedAbout 1 2 3 4 1e-07 1.23457e+08 5 0 1",
  };
  EXPECT_EQ(lines, expected);

  RecordingPlatform keeper;
  MakeEveryKindOfCall(keeper);
  ASSERT_EQ(keeper.calls.size(), expected.size());
  // Both recorders must format every call the same way, so a kept call reads exactly as its trace
  // line.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(keeper.calls[i].Text(), expected[i]);
  // Equality compares the typed arguments, not the text.
  EXPECT_EQ(keeper.calls[0],
            Platform::MakeCall("DrawRotated", -3, 700, 0.1, 1.0 / 3, 104, true, false));
  // Text(2) gives the string argument without its surrounding quotes, and ColorArg(3) gives the
  // colour as an unsigned value.
  EXPECT_EQ(keeper.calls[1].Text(2), "Press \"Z\"");
  EXPECT_EQ(keeper.calls[1].ColorArg(3), 0x0000ffu);
}

TEST(StandIn, RecordedCallsCompareAndPrintByTypedValue) {
  using Platform::MakeCall;
  const auto call = MakeCall("DrawRotated", 446, 317, 1.0, 0.0, 107, true, false);
  // The same line in the trace, but a whole number is not a scale and 1 is not a colour.
  EXPECT_NE(call, MakeCall("DrawRotated", 446, 317, 1, 0.0, 107, true, false));
  EXPECT_NE(MakeCall("DrawBox", 1, Platform::Color{1}), MakeCall("DrawBox", 1, 1));
  // There is no tolerance: 1.0000001 differs from 1.0, although both trace as "1".
  EXPECT_NE(call, MakeCall("DrawRotated", 446, 317, 1.0000001, 0.0, 107, true, false));
  // Printing for test messages writes whole doubles as 1.0, booleans as true or false, colours as
  // six hex digits and enums with their type name.
  EXPECT_EQ(::testing::PrintToString(call), "DrawRotated(446, 317, 1.0, 0.0, 107, true, false)");
  EXPECT_EQ(::testing::PrintToString(MakeCall("DrawString", 1, "A", Platform::Color{0xff},
                                              Platform::BlendMode::Additive, 0.25)),
            "DrawString(1, \"A\", 0x0000ff, BlendMode::Additive, 0.25)");
}

}  // namespace
