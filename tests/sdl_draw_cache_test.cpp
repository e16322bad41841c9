// Tests of the SDL platform's draw cache on the offscreen driver with the software renderer:
// frames drawn through pre-scaled copies and composites match, pixel for pixel (alpha
// included), the same frames drawn straight through SDL; frames that repeat the last one in
// part or whole, drawn only from where they differ, match drawing every frame whole; deleting
// the pictures or losing the drawing device drops every cached copy, so none outlives the
// pictures it was made from.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "tests/scratch_folder.h"
#include "tests/support/environment.h"

namespace fs = std::filesystem;
using Platform::BlendMode;
using Platform::SdlPlatform;

namespace {

constexpr std::uint32_t Magenta = 0xFFFF00FF;

// A picture of the given size whose pixels (0xAARRGGBB) come from a function of x and y.
void SavePicture(const fs::path& path, int w, int h,
                 const std::function<std::uint32_t(int, int)>& argb) {
  Platform::SdlPtr<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                 y * surface->pitch);
    for (int x = 0; x < w; ++x) row[x] = argb(x, y);
  }
  ASSERT_EQ(IMG_SavePNG(surface.get(), TestFiles::Utf8(path).c_str()), 0) << IMG_GetError();
}

std::uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>((a & 255) << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255));
}

// The handles a frame draws with.
struct Pictures {
  int backdrop = -1;            // 512 x 384, opaque but for a keyed-out corner
  std::array<int, 4> cells{};   // 64 x 64 cells with every alpha value
  std::array<int, 8> glyphs{};  // 8 x 16 cells, each pixel opaque or keyed out (a font sheet)
};

using FrameDraw = std::function<void(SdlPlatform&, const Pictures&, int frame)>;

struct FrameCase {
  const char* name;
  FrameDraw draw;
  bool makesComposites;
  bool makesPrescaled;
};

void SetBlend(SdlPlatform& p, BlendMode mode, int parameter) { p.SetBlendMode(mode, parameter); }

// A menu over its backdrop drawn at 2x and dimmed: once composed, the backdrop is the base
// the strings are composed over.
void DrawDimmedMenu(SdlPlatform& p, const Pictures& pics) {
  SetBlend(p, BlendMode::Alpha, 64);
  p.DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
  SetBlend(p, BlendMode::None, 0);
  p.SetFontType(3);
  for (int line = 0; line < 5; ++line) {
    p.DrawEdgedString(128, 160 + 48 * line, "item " + std::to_string(line),
                      p.GetColor(175, 175, 175), 0);
  }
  SetBlend(p, BlendMode::Alpha, 128);
  p.DrawBox(0, 632, 1024, 680, 0, true);
  SetBlend(p, BlendMode::None, 0);
  p.DrawEdgedString(32, 640, "help", p.GetColor(255, 255, 255), 0);
}

const std::vector<FrameCase>& FrameCases() {
  static const std::vector<FrameCase> cases = {
      {"picture at 2x with alpha 64 over the cleared screen",
       [](SdlPlatform& p, const Pictures& pics, int) {
         SetBlend(p, BlendMode::Alpha, 64);
         p.DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
       },
       true, true},
      {"cell frames at alpha 32 over a 2x background, cards and a cursor between them",
       [](SdlPlatform& p, const Pictures& pics, int frame) {
         SetBlend(p, BlendMode::None, 0);
         p.DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
         for (int i = 0; i < 50; ++i) {
           const int x = 352 + (i % 5) * 64;
           const int y = 64 + (i / 5) * 64;
           SetBlend(p, BlendMode::Alpha, 32);
           p.DrawRotated(x, y, 1.0, 0.0, pics.cells[2], true, false);
           SetBlend(p, BlendMode::None, 0);
           // A card in every third cell, one of them falling into the cell below.
           if (i % 3 == 0)
             p.DrawRotated(x, y + (i == 12 ? 20 + frame : 0), 1.0, 0.0, pics.cells[1], true, false);
         }
         SetBlend(p, BlendMode::Additive, 120);
         p.DrawBox(340, 60, 368, 700, p.GetColor(255, 255, 255), true);
         SetBlend(p, BlendMode::Alpha, 200);
         p.DrawRotated(352 + 64, 64 + 128, 1.0, 0.0, pics.cells[3], true, false);
       },
       true, true},
      {"brightness, additive and scaled cells, a stretched and a turned one",
       [](SdlPlatform& p, const Pictures& pics, int) {
         p.SetDrawBrightness(200, 120, 60);
         SetBlend(p, BlendMode::Alpha, 100);
         p.DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
         p.SetDrawBrightness(255, 255, 255);
         SetBlend(p, BlendMode::Additive, 90);
         p.DrawRotated(100, 100, 2.0, 0.0, pics.cells[0], true, false);
         SetBlend(p, BlendMode::Alpha, 255);
         p.DrawRotated(300, 300, 3.0, 0.0, pics.cells[3], true, false);
         SetBlend(p, BlendMode::Alpha, 77);
         p.DrawStretched(600, 500, 700, 540, pics.cells[2], true);
         p.DrawRotated(800, 200, 1.0, 0.5, pics.cells[1], true, false);
         p.DrawRotated(800, 200, 1.0, 0.0, pics.cells[2], true, true);
       },
       true, true},
      {"boxes and text drawn first, then alpha cells partly over them",
       [](SdlPlatform& p, const Pictures& pics, int) {
         SetBlend(p, BlendMode::Alpha, 128);
         p.DrawBox(0, 0, 200, 200, p.GetColor(40, 200, 90), true);
         SetBlend(p, BlendMode::Alpha, 50);
         p.DrawRotated(190, 190, 1.0, 0.0, pics.cells[2], true, false);  // overlaps the box
         p.DrawRotated(600, 190, 1.0, 0.0, pics.cells[2], true, false);  // clear of it
         SetBlend(p, BlendMode::None, 0);
         p.DrawString(580, 170, "cache", p.GetColor(255, 255, 0));
         SetBlend(p, BlendMode::Alpha, 50);
         p.DrawRotated(600, 190, 1.0, 0.0, pics.cells[0], true, false);  // after the text
       },
       true, false},
      {"edged and coloured strings over a 2x background, one under a pulsing band",
       [](SdlPlatform& p, const Pictures& pics, int frame) {
         SetBlend(p, BlendMode::None, 0);
         p.DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
         SetBlend(p, BlendMode::Alpha, 160 + frame * 8);
         p.DrawBox(0, 494, 1024, 526, p.GetColor(255, 255, 255), true);
         SetBlend(p, BlendMode::None, 0);
         p.SetFontType(3);  // anti-aliased with an edge
         p.DrawEdgedString(64, 496, "on the band", p.GetColor(255, 255, 255),
                           p.GetColor(255, 0, 0));
         p.DrawEdgedString(112, 544, "grey on dark red", p.GetColor(127, 127, 127),
                           p.GetColor(127, 0, 0));
         p.SetDrawBrightness(200, 160, 255);
         p.DrawEdgedString(187, 720, "dimmed hint", p.GetColor(200, 200, 200), 0);
         p.SetDrawBrightness(255, 255, 255);
         p.SetFontType(0);
         p.DrawString(300, 300, "plain yellow", p.GetColor(255, 255, 0));
         p.DrawString(1000, 760, "off the edge", p.GetColor(0, 255, 255));
       },
       true, true},
      {"strings over a dimmed 2x backdrop, a help box and its text",
       [](SdlPlatform& p, const Pictures& pics, int) { DrawDimmedMenu(p, pics); }, true, true},
      {"glyphs of a font sheet at 2x and 4x over the backdrop, and a partly clear cell at 2x",
       [](SdlPlatform& p, const Pictures& pics, int frame) {
         SetBlend(p, BlendMode::None, 0);
         p.DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
         for (int i = 0; i < 8; ++i) {
           p.DrawRotated(100 + 20 * i, 100, 2.0, 0.0, pics.glyphs[static_cast<std::size_t>(i)],
                         true, false);
           p.DrawRotated(100 + 40 * i + frame, 300, 4.0, 0.0,
                         pics.glyphs[static_cast<std::size_t>((i + frame) % 8)], true, false);
         }
         p.DrawRotated(700, 500, 2.0, 0.0, pics.cells[3], true, false);
       },
       true, true},
      {"a picture moving every frame is never cached",
       [](SdlPlatform& p, const Pictures& pics, int frame) {
         SetBlend(p, BlendMode::Alpha, 90);
         p.DrawRotated(100 + frame * 7, 100 + frame * 3, 1.0, 0.0, pics.cells[2], true, false);
         p.DrawRotated(400 + frame * 5, 300, 2.0, 0.0, pics.cells[0], true, false);
       },
       false, false},
  };
  return cases;
}

class SdlDrawCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::SetEnvironment("SDL_VIDEODRIVER", "offscreen", true);
    TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy", true);
    TestSupport::SetEnvironment("SDL_FRAMEBUFFER_ACCELERATION", "0", true);
    StartPlatform(/*windowOfFrameSize=*/false);
    SavePictures("a", 0);
    SavePictures("b", 101);
  }
  // windowOfFrameSize: a window of exactly the frame's size, which frames are drawn straight into.
  void StartPlatform(bool windowOfFrameSize) {
    if (platform) platform->Shutdown();
    platform = std::make_unique<SdlPlatform>();
    platform->SetHardwareDrawing(false);
    if (windowOfFrameSize) {
      platform->SetFirstWindowSize(SdlPlatform::BackBufferWidth, SdlPlatform::BackBufferHeight);
    }
    ASSERT_EQ(platform->Start(), 0);
    ASSERT_TRUE(platform->UsesSoftwareRenderer());
    platform->SetDrawTargetBackBuffer();
    platform->SetTransparentColor(255, 0, 255);
  }
  void TearDown() override { platform->Shutdown(); }

  // A backdrop and a strip of four cells; seed changes every pixel.
  void SavePictures(const std::string& name, int seed) {
    SavePicture(dir / (name + "_backdrop.png"), 512, 384, [seed](int x, int y) {
      if (x < 24 && y < 16) return Magenta;
      return Argb(255, x * 7 + y * 3 + seed, x * y + seed, (x ^ y) + 2 * seed);
    });
    SavePicture(dir / (name + "_glyphs.png"), 64, 16, [seed](int x, int y) {
      if ((x * 3 + y * 5 + seed) % 7 < 3) return Magenta;
      return Argb(255, x * 4 + seed, y * 16, x * y);
    });
    SavePicture(dir / (name + "_cells.png"), 256, 64, [seed](int x, int y) {
      if ((x + y) % 29 == 0) return Magenta;
      return Argb(x * 4 + y * 3 + seed, x + seed, y * 4, x * y + seed);
    });
  }

  Pictures Load(const std::string& name) {
    Pictures pics;
    EXPECT_EQ(platform->LoadDividedImage((dir / (name + "_backdrop.png")).string(), 1, 1, 1, 512,
                                         384, &pics.backdrop),
              0);
    EXPECT_EQ(platform->LoadDividedImage((dir / (name + "_cells.png")).string(), 4, 4, 1, 64, 64,
                                         pics.cells.data()),
              0);
    EXPECT_EQ(platform->LoadDividedImage((dir / (name + "_glyphs.png")).string(), 8, 8, 1, 8, 16,
                                         pics.glyphs.data()),
              0);
    return pics;
  }

  // Four frames as the main loop runs them (clear, draw, present); the back buffer of the last.
  std::vector<std::uint32_t> RunFrames(const FrameDraw& draw, const Pictures& pics) {
    for (int frame = 0; frame < 4; ++frame) {
      platform->ClearDrawTarget();
      platform->SetDrawBrightness(255, 255, 255);
      platform->SetBlendMode(BlendMode::None, 0);
      draw(*platform, pics, frame);
      if (frame < 3) platform->Present();
    }
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(platform->ReadBackBuffer(&pixels));
    return pixels;
  }

  std::vector<std::uint32_t> Reference(const FrameDraw& draw, const Pictures& pics) {
    platform->SetDrawCacheEnabled(false);
    std::vector<std::uint32_t> pixels = RunFrames(draw, pics);
    platform->SetDrawCacheEnabled(true);
    return pixels;
  }

  TestFiles::ScratchFolder folder{"lumivesk-draw-cache-"};
  const fs::path dir = folder.Path();
  std::unique_ptr<SdlPlatform> platform;
};

// The first differing pixel, or success.
::testing::AssertionResult SamePixels(const std::vector<std::uint32_t>& actual,
                                      const std::vector<std::uint32_t>& expected) {
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%zu, %zu) is 0x%08X, drawn straight 0x%08X",
                    i % SdlPlatform::BackBufferWidth, i / SdlPlatform::BackBufferWidth,
                    static_cast<unsigned>(actual[i]), static_cast<unsigned>(expected[i]));
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(SdlDrawCacheTest, CachedFramesMatchStraightDrawingPixelForPixel) {
  const Pictures pics = Load("a");
  for (const FrameCase& c : FrameCases()) {
    SCOPED_TRACE(c.name);
    platform->SetDrawCacheEnabled(true);  // starts empty
    const std::vector<std::uint32_t> expected = Reference(c.draw, pics);
    const std::vector<std::uint32_t> cached = RunFrames(c.draw, pics);
    EXPECT_TRUE(SamePixels(cached, expected));
    EXPECT_EQ(platform->DrawCache().CompositeCount() > 0, c.makesComposites);
    EXPECT_EQ(platform->DrawCache().PrescaledCount() > 0, c.makesPrescaled);
  }
}

TEST_F(SdlDrawCacheTest, SettledFramesKeepTheirCopiesWithoutMakingMore) {
  const Pictures pics = Load("a");
  const FrameDraw& draw = FrameCases()[1].draw;
  RunFrames(draw, pics);
  const std::size_t composites = platform->DrawCache().CompositeCount();
  EXPECT_GT(composites, 0u);
  RunFrames(draw, pics);
  EXPECT_EQ(platform->DrawCache().CompositeCount(), composites);
  EXPECT_LE(composites, Platform::SdlDrawCache::MaxComposites);
}

// A string pushed out of the font's cache takes the composites drawn from it along: its
// textures are freed, and a later string's texture could take the same address.
TEST_F(SdlDrawCacheTest, AStringLeavingTheFontCacheTakesItsCompositesAlong) {
  if (platform->FontFile().empty()) GTEST_SKIP() << "no Japanese-capable font installed";
  const Pictures pics = Load("a");
  const FrameDraw kept = [](SdlPlatform& p, const Pictures& pictures, int) {
    p.DrawRotated(512, 384, 2.0, 0.0, pictures.backdrop, false, false);
    p.SetFontType(3);
    p.DrawEdgedString(100, 600, "kept", p.GetColor(127, 127, 127), p.GetColor(127, 0, 0));
  };
  RunFrames(kept, pics);
  ASSERT_EQ(platform->DrawCache().CompositeCount(), 1u);
  // One frame of as many other strings as the font's cache holds pushes "kept" out.
  platform->ClearDrawTarget();
  platform->DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
  for (std::size_t i = 0; i < Platform::SdlFont::CacheCapacity; ++i) {
    platform->DrawEdgedString(100, 600, "other " + std::to_string(i),
                              platform->GetColor(127, 127, 127), platform->GetColor(127, 0, 0));
  }
  platform->Present();
  EXPECT_EQ(platform->DrawCache().CompositeCount(), 0u);
  EXPECT_TRUE(SamePixels(RunFrames(kept, pics), Reference(kept, pics)));
}

// Strings composed over a composed backdrop go when the backdrop's copies go: left behind,
// they would name a freed composite as what lies under them.
TEST_F(SdlDrawCacheTest, CompositesOverAFreedCompositeGoWithIt) {
  if (platform->FontFile().empty()) GTEST_SKIP() << "no Japanese-capable font installed";
  const Pictures pics = Load("a");
  const FrameDraw menu = [](SdlPlatform& p, const Pictures& pictures, int) {
    DrawDimmedMenu(p, pictures);
  };
  RunFrames(menu, pics);
  ASSERT_GT(platform->DrawCache().CompositeCount(), 1u);  // the backdrop and strings over it
  const FrameDraw otherScene = [](SdlPlatform& p, const Pictures& pictures, int) {
    p.DrawRotated(32, 32, 1.0, 0.0, pictures.cells[0], true, false);
  };
  for (std::uint64_t run = 0; run <= Platform::SdlDrawCache::PrescaledIdleFrames / 3; ++run) {
    RunFrames(otherScene, pics);
  }
  EXPECT_EQ(platform->DrawCache().CompositeCount(), 0u);
  EXPECT_TRUE(SamePixels(RunFrames(menu, pics), Reference(menu, pics)));
}

// A cell drawn at a whole scale comes from a scaled copy of its whole sheet only when the
// sheet's pixels are each opaque or clear: SDL blends partly clear pixels differently scaled
// and unscaled.
TEST_F(SdlDrawCacheTest, OnlySheetsWithoutPartlyClearPixelsArePrescaledForTheirCells) {
  const Pictures pics = Load("a");
  const auto prescaledAfter = [&](int handle) {
    platform->DeleteAllImages();
    const Pictures fresh = Load("a");
    const int cell = handle == pics.glyphs[2] ? fresh.glyphs[2] : fresh.cells[1];
    RunFrames([cell](SdlPlatform& p, const Pictures&,
                     int) { p.DrawRotated(300, 300, 2.0, 0.0, cell, true, false); },
              fresh);
    return platform->DrawCache().PrescaledCount();
  };
  EXPECT_EQ(prescaledAfter(pics.glyphs[2]), 1u);
  EXPECT_EQ(prescaledAfter(pics.cells[1]), 0u);
}

// A scene that stops drawing a pre-scaled picture (the title's backdrop once play starts)
// gives its copy back after a while; drawing it again later makes a new copy with the same
// pixels, and no composite made over the old copy is drawn from again.
TEST_F(SdlDrawCacheTest, APrescaledCopyNotDrawnForAWhileIsFreed) {
  const Pictures pics = Load("a");
  const FrameDraw& scaledScene = FrameCases()[1].draw;  // 2x background, cells over it
  const FrameDraw otherScene = [](SdlPlatform& p, const Pictures& pictures, int) {
    p.DrawRotated(32, 32, 1.0, 0.0, pictures.cells[0], true, false);
  };
  RunFrames(scaledScene, pics);
  ASSERT_EQ(platform->DrawCache().PrescaledCount(), 1u);
  ASSERT_GT(platform->DrawCache().CompositeCount(), 0u);

  // Three presents a run.
  for (std::uint64_t run = 0; run <= Platform::SdlDrawCache::PrescaledIdleFrames / 3; ++run) {
    RunFrames(otherScene, pics);
  }
  EXPECT_EQ(platform->DrawCache().PrescaledCount(), 0u);
  EXPECT_EQ(platform->DrawCache().CompositeCount(), 0u);

  const std::vector<std::uint32_t> cached = RunFrames(scaledScene, pics);
  EXPECT_EQ(platform->DrawCache().PrescaledCount(), 1u);
  EXPECT_TRUE(SamePixels(cached, Reference(scaledScene, pics)));
}

// A menu's life in frames: it settles, its band pulses, a cursor moves now and then, a string
// changes, and it fades to black while a card still falls, the last frames opaque. Drawn into the
// window's pixels, frames that repeat the last one are drawn only from where they differ, or not at
// all; every frame must still match the same frame drawn whole without the cache.
TEST_F(SdlDrawCacheTest, FramesDrawnFromWhereTheyDifferMatchFramesDrawnWhole) {
  StartPlatform(/*windowOfFrameSize=*/true);
  const Pictures pics = Load("a");
  const auto frameAt = [&pics](SdlPlatform& p, int frame) {
    p.ClearDrawTarget();
    SetBlend(p, BlendMode::None, 0);
    p.DrawRotated(512, 384, 2.0, 0.0, pics.backdrop, false, false);
    SetBlend(p, BlendMode::Alpha, 64 + 8 * (std::min(frame, 11) / 2));  // every other frame
    p.DrawBox(0, 200, 1024, 248, p.GetColor(255, 255, 255), true);
    SetBlend(p, BlendMode::None, 0);
    const int cursor = (frame / 5) % 3;
    p.DrawRotated(200 + 100 * cursor, 500, 1.0, 0.0, pics.cells[1], true, false);
    p.SetFontType(1);
    p.DrawEdgedString(100, 216, frame < 9 ? "SE VOLUME" : "BGM VOLUME", p.GetColor(255, 255, 0),
                      p.GetColor(255, 0, 0));
    p.DrawString(600, 700, "still", p.GetColor(200, 200, 200));
    p.DrawRotated(800, 300 + 6 * std::clamp(frame - 12, 0, 4), 1.0, 0.0, pics.cells[2], true,
                  false);
    if (frame >= 12) {
      SetBlend(p, BlendMode::Alpha, std::min(255, 40 * (frame - 11)));
      p.DrawBox(0, 0, 1024, 768, p.GetColor(0, 0, 0), true);
    }
  };
  constexpr int Frames = 20;
  const auto run = [&](bool cached) {
    platform->SetDrawCacheEnabled(cached);
    std::vector<std::vector<std::uint32_t>> frames;
    for (int frame = 0; frame < Frames; ++frame) {
      // Each frame twice at the start: the second repeats the first wholly.
      for (int again = 0; again < (frame < 3 ? 2 : 1); ++again) {
        frameAt(*platform, frame);
        frames.emplace_back();
        EXPECT_TRUE(platform->ReadBackBuffer(&frames.back()));
        platform->Present();
      }
      if (cached) {
        EXPECT_TRUE(platform->DrawsIntoWindowPixels());
      }
    }
    return frames;
  };
  const std::vector<std::vector<std::uint32_t>> expected = run(false);
  const std::vector<std::vector<std::uint32_t>> drawn = run(true);
  ASSERT_EQ(drawn.size(), expected.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_TRUE(SamePixels(drawn[i], expected[i])) << "frame " << i;
  }
}

// After the pictures go (deleted, or lost with the drawing device), new pictures drawn the
// same way show their own pixels, never a copy made from the old ones.
TEST_F(SdlDrawCacheTest, DeletingPicturesOrLosingTheDeviceDropsEveryCopy) {
  const std::array<std::pair<const char*, std::function<void(SdlPlatform&)>>, 2> losses = {{
      {"DeleteAllImages", [](SdlPlatform& p) { p.DeleteAllImages(); }},
      {"SDL_RENDER_DEVICE_RESET",
       [](SdlPlatform& p) {
         SDL_Event event{};
         event.type = SDL_RENDER_DEVICE_RESET;
         ASSERT_EQ(SDL_PushEvent(&event), 1);
         p.ProcessMessages();
       }},
  }};
  for (const auto& [name, lose] : losses) {
    SCOPED_TRACE(name);
    for (const FrameCase& c : FrameCases()) {
      SCOPED_TRACE(c.name);
      platform->DeleteAllImages();
      const Pictures first = Load("a");
      RunFrames(c.draw, first);
      lose(*platform);
      EXPECT_EQ(platform->DrawCache().CompositeCount(), 0u);
      EXPECT_EQ(platform->DrawCache().PrescaledCount(), 0u);
      const Pictures second = Load("b");
      const std::vector<std::uint32_t> cached = RunFrames(c.draw, second);
      EXPECT_TRUE(SamePixels(cached, Reference(c.draw, second)));
    }
  }
}

}  // namespace
