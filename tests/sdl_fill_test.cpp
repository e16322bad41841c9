// Boxes blended or added straight into XRGB pixels, and pictures drawn so, must give exactly
// what SDL's software renderer gives for the same draw. For boxes: every opacity, every channel
// value under the box, boxes partly outside the pixels, and widths that leave pixels after the
// last groups of eight and four (the widths blended several pixels at a time, on processors
// with and without AVX2).
#include "platform/render/sdl_fill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/render/sdl_handles.h"

namespace {

using Platform::SdlPtr;

// 256 pixels across in which every channel takes every value.
SdlPtr<SDL_Surface> Pattern(int height = 64) {
  SdlPtr<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, 256, height, 32, SDL_PIXELFORMAT_RGB888));
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                 y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const auto red = static_cast<std::uint32_t>(x);
      const auto green = static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
      const auto blue = static_cast<std::uint32_t>(255 - x);
      row[x] = red << 16 | green << 8 | blue;
    }
  }
  return surface;
}

// An ARGB picture of many colours, each pixel's alpha from alphaAt.
SdlPtr<SDL_Surface> Picture(int width, int height, std::uint32_t (*alphaAt)(int x, int y)) {
  SdlPtr<SDL_Surface> picture(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!picture) return picture;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(picture->pixels) +
                                                 y * picture->pitch);
    for (int x = 0; x < width; ++x) {
      row[x] = alphaAt(x, y) << 24 | static_cast<std::uint32_t>((x * 37 + y) & 0xFF) << 16 |
               static_cast<std::uint32_t>((y * 11) & 0xFF) << 8 |
               static_cast<std::uint32_t>((x ^ y) * 3 & 0xFF);
    }
  }
  return picture;
}

SdlPtr<SDL_Surface> Copy(const SdlPtr<SDL_Surface>& surface) {
  return SdlPtr<SDL_Surface>(SDL_DuplicateSurface(surface.get()));
}

TEST(BlendFillBox, MatchesSdlsSoftwareRendererForEveryOpacity) {
  const SdlPtr<SDL_Surface> pattern = Pattern();
  ASSERT_TRUE(pattern);
  struct Box {
    SDL_Rect rect;
    const char* name;
  };
  const Box boxes[] = {
      {{0, 0, 256, 64}, "the whole surface"},
      {{3, 5, 101, 7}, "a width that leaves pixels after the last eight and four"},
      {{-20, 50, 60, 40}, "partly outside"},
  };
  const SDL_Color colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {200, 31, 97, 0}};
  for (const SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
    for (const Box& box : boxes) {
      for (const SDL_Color& colour : colours) {
        for (int alpha = 0; alpha <= 255; ++alpha) {
          const SdlPtr<SDL_Surface> expected = Copy(pattern);
          const SdlPtr<SDL_Surface> actual = Copy(pattern);
          {
            SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(expected.get()));
            ASSERT_TRUE(renderer);
            SDL_SetRenderDrawBlendMode(renderer.get(), mode);
            SDL_SetRenderDrawColor(renderer.get(), colour.r, colour.g, colour.b,
                                   static_cast<Uint8>(alpha));
            SDL_RenderFillRect(renderer.get(), &box.rect);
            SDL_RenderPresent(renderer.get());
          }
          ASSERT_TRUE(Platform::BlendFillBox(actual.get(), box.rect, mode, colour.r, colour.g,
                                             colour.b, static_cast<Uint8>(alpha)));
          const std::size_t bytes = static_cast<std::size_t>(pattern->pitch) * pattern->h;
          ASSERT_EQ(std::memcmp(actual->pixels, expected->pixels, bytes), 0)
              << box.name << ", mode " << mode << ", colour " << int{colour.r} << " "
              << int{colour.g} << " " << int{colour.b} << ", alpha " << alpha;
        }
      }
    }
  }
}

// A picture with every alpha value over every colour, drawn stretched the ways the game draws
// (whole factors, a card narrowing while it turns, a sliver one pixel wide, shrinking).
TEST(BlendScaledPicture, MatchesSdlsSoftwareRendererForEveryStretch) {
  const SdlPtr<SDL_Surface> picture = Picture(
      64, 48, [](int x, int y) { return static_cast<std::uint32_t>((x * 4 + y * 5) & 0xFF); });
  ASSERT_TRUE(picture);
  struct Case {
    SDL_Rect source;
    SDL_Rect target;
  };
  const Case cases[] = {
      {{0, 0, 64, 48}, {10, 5, 128, 96}},   // 2x
      {{16, 0, 16, 16}, {3, 7, 64, 64}},    // a cell at 4x
      {{0, 16, 8, 16}, {100, 0, 64, 128}},  // a glyph at 8x
      {{0, 0, 64, 48}, {40, 2, 37, 48}},    // narrowing while it turns
      {{32, 0, 32, 48}, {9, 1, 1, 96}},     // one pixel wide
      {{0, 0, 64, 48}, {0, 0, 21, 13}},     // shrunk
      {{5, 3, 31, 29}, {2, 60, 101, 67}},   // no whole factor at all
  };
  const SdlPtr<SDL_Surface> pattern = Pattern(160);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target.w << " x " << c.target.h << " at " << c.target.x
                                      << ", " << c.target.y);
    const SdlPtr<SDL_Surface> expected = Copy(pattern);
    const SdlPtr<SDL_Surface> actual = Copy(pattern);
    {
      SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(expected.get()));
      SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer.get(), picture.get()));
      ASSERT_TRUE(texture);
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer.get(), texture.get(), &c.source, &c.target);
      SDL_RenderPresent(renderer.get());
    }
    ASSERT_TRUE(Platform::BlendScaledPicture(picture.get(), c.source, actual.get(), c.target));
    const std::size_t bytes = static_cast<std::size_t>(pattern->pitch) * pattern->h;
    EXPECT_EQ(std::memcmp(actual->pixels, expected->pixels, bytes), 0);
  }
  // Unscaled, or reaching outside either surface: left to SDL.
  const SdlPtr<SDL_Surface> untouched = Copy(pattern);
  EXPECT_FALSE(
      Platform::BlendScaledPicture(picture.get(), {0, 0, 8, 8}, untouched.get(), {0, 0, 8, 8}));
  EXPECT_FALSE(
      Platform::BlendScaledPicture(picture.get(), {0, 0, 8, 8}, untouched.get(), {-4, 0, 16, 16}));
  EXPECT_FALSE(
      Platform::BlendScaledPicture(picture.get(), {60, 0, 8, 8}, untouched.get(), {0, 0, 16, 16}));
  EXPECT_EQ(std::memcmp(untouched->pixels, pattern->pixels,
                        static_cast<std::size_t>(pattern->pitch) * pattern->h),
            0);
}

// A picture whose pixels are each opaque or transparent (a card's outline, a font sheet), drawn
// at a whole factor: the same bytes as SDL's renderer scaling it into a copy and blending the
// copy unscaled, as the draw cache did before.
TEST(CopySharpPicture, GivesTheBytesOfSdlsPrescaledCopyBlended) {
  const SdlPtr<SDL_Surface> picture =
      Picture(40, 24, [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 ? 0x00u : 0xFFu; });
  ASSERT_TRUE(picture);
  struct Case {
    SDL_Rect source;
    SDL_Rect target;
  };
  const Case cases[] = {
      {{0, 0, 40, 24}, {3, 5, 40, 24}},     // as it is
      {{0, 0, 40, 24}, {10, 5, 80, 48}},    // whole, at 2x
      {{8, 8, 8, 8}, {101, 7, 32, 32}},     // a cell at 4x
      {{5, 3, 13, 9}, {200, 100, 26, 18}},  // an odd cell at 2x
  };
  const SdlPtr<SDL_Surface> pattern = Pattern(160);
  for (const Case& c : cases) {
    const int factor = c.target.w / c.source.w;
    SCOPED_TRACE(::testing::Message()
                 << "factor " << factor << " at " << c.target.x << ", " << c.target.y);
    const SdlPtr<SDL_Surface> expected = Copy(pattern);
    const SdlPtr<SDL_Surface> actual = Copy(pattern);
    {
      SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(expected.get()));
      SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer.get(), picture.get()));
      SdlPtr<SDL_Texture> scaled(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_TARGET, picture->w * factor,
                                                   picture->h * factor));
      ASSERT_TRUE(texture && scaled);
      SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
      SDL_SetRenderTarget(renderer.get(), scaled.get());
      SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer.get(), nullptr);
      SDL_SetTextureBlendMode(scaled.get(), SDL_BLENDMODE_BLEND);
      const SDL_Rect from{c.source.x * factor, c.source.y * factor, c.target.w, c.target.h};
      SDL_RenderCopy(renderer.get(), scaled.get(), &from, &c.target);
      SDL_RenderPresent(renderer.get());
    }
    ASSERT_TRUE(Platform::CopySharpPicture(picture.get(), c.source, actual.get(), c.target));
    const std::size_t bytes = static_cast<std::size_t>(pattern->pitch) * pattern->h;
    EXPECT_EQ(std::memcmp(actual->pixels, expected->pixels, bytes), 0);
  }
  // A partly transparent pixel under the source, another factor, or reaching outside: left to
  // SDL, nothing touched.
  const SdlPtr<SDL_Surface> untouched = Copy(pattern);
  EXPECT_FALSE(
      Platform::CopySharpPicture(picture.get(), {0, 0, 8, 8}, untouched.get(), {0, 0, 24, 24}));
  EXPECT_FALSE(
      Platform::CopySharpPicture(picture.get(), {0, 0, 8, 8}, untouched.get(), {-4, 0, 16, 16}));
  EXPECT_FALSE(
      Platform::CopySharpPicture(picture.get(), {36, 0, 8, 8}, untouched.get(), {0, 0, 16, 16}));
  static_cast<std::uint32_t*>(picture->pixels)[1] = 0x80FFFFFFu;
  EXPECT_FALSE(
      Platform::CopySharpPicture(picture.get(), {0, 0, 8, 8}, untouched.get(), {0, 0, 16, 16}));
  EXPECT_EQ(std::memcmp(untouched->pixels, pattern->pixels,
                        static_cast<std::size_t>(pattern->pitch) * pattern->h),
            0);
}

TEST(BlendFillBox, LeavesOtherFormatsAndModesToSdl) {
  SdlPtr<SDL_Surface> argb(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
  const SDL_Rect box{0, 0, 8, 8};
  EXPECT_FALSE(Platform::BlendFillBox(argb.get(), box, SDL_BLENDMODE_BLEND, 1, 2, 3, 4));
  const SdlPtr<SDL_Surface> xrgb = Pattern();
  const SdlPtr<SDL_Surface> before = Copy(xrgb);
  EXPECT_FALSE(Platform::BlendFillBox(xrgb.get(), box, SDL_BLENDMODE_NONE, 1, 2, 3, 4));
  EXPECT_FALSE(Platform::BlendFillBox(xrgb.get(), box, SDL_BLENDMODE_MOD, 1, 2, 3, 4));
  EXPECT_EQ(std::memcmp(xrgb->pixels, before->pixels, static_cast<std::size_t>(xrgb->pitch) * 64),
            0);
}

}  // namespace
