// Boxes blended or added straight into XRGB pixels must give exactly what SDL's software
// renderer gives for the same box: every opacity, every channel value under the box, boxes
// partly outside the pixels, and widths that leave pixels after the last group of four.
#include "platform/sdl_fill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/sdl_handles.h"

namespace {

using Platform::SdlPtr;

// 256 x 64 pixels in which every channel takes every value.
SdlPtr<SDL_Surface> Pattern() {
  SdlPtr<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_RGB888));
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
      {{3, 5, 101, 7}, "a width that leaves three pixels after the last four"},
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
