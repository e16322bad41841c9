// Blended and added boxes on XRGB pixels, four pixels at a time where SSE2 is there.
#include "platform/sdl_fill.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {
namespace {

constexpr std::uint32_t RgbMask = 0x00FFFFFFu;  // SDL writes XRGB pixels with X = 0

// x / 255 rounded down for every x up to 255 * 255, as SDL's blending divides.
constexpr unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's blend of a box: each channel becomes channel * (255 - a) / 255 + colour * a / 255.
std::uint32_t BlendPixel(std::uint32_t pixel, unsigned inva, unsigned r, unsigned g, unsigned b) {
  const unsigned red = Div255(((pixel >> 16) & 0xFFu) * inva) + r;
  const unsigned green = Div255(((pixel >> 8) & 0xFFu) * inva) + g;
  const unsigned blue = Div255((pixel & 0xFFu) * inva) + b;
  return red << 16 | green << 8 | blue;
}

// SDL's addition: each channel gains colour * a / 255, at most 255.
std::uint32_t AddPixel(std::uint32_t pixel, unsigned r, unsigned g, unsigned b) {
  const unsigned red = std::min((pixel >> 16 & 0xFFu) + r, 255u);
  const unsigned green = std::min((pixel >> 8 & 0xFFu) + g, 255u);
  const unsigned blue = std::min((pixel & 0xFFu) + b, 255u);
  return red << 16 | green << 8 | blue;
}

void BlendRow(std::uint32_t* row, int count, unsigned inva, unsigned r, unsigned g, unsigned b) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i factor = _mm_set1_epi16(static_cast<short>(inva));
  // Two pixels of 16-bit lanes in memory order: blue, green, red, unused.
  const __m128i colour =
      _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), 0,
                     static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), 0);
  const __m128i mask = _mm_set1_epi32(static_cast<int>(RgbMask));
  const auto blend = [&](__m128i lanes) {
    const __m128i product = _mm_mullo_epi16(lanes, factor);
    const __m128i quotient =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, one), _mm_srli_epi16(product, 8)), 8);
    return _mm_add_epi16(quotient, colour);
  };
  for (; x + 4 <= count; x += 4) {
    auto* at = reinterpret_cast<__m128i*>(row + x);
    const __m128i pixels = _mm_loadu_si128(at);
    const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(pixels, zero));
    _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(low, high), mask));
  }
#endif
  for (; x < count; ++x) row[x] = BlendPixel(row[x], inva, r, g, b);
}

void AddRow(std::uint32_t* row, int count, unsigned r, unsigned g, unsigned b) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i colour = _mm_set1_epi32(static_cast<int>(r << 16 | g << 8 | b));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(RgbMask));
  for (; x + 4 <= count; x += 4) {
    auto* at = reinterpret_cast<__m128i*>(row + x);
    _mm_storeu_si128(at, _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(at), colour), mask));
  }
#endif
  for (; x < count; ++x) row[x] = AddPixel(row[x], r, g, b);
}

}  // namespace

bool BlendFillBox(SDL_Surface* surface, const SDL_Rect& box, SDL_BlendMode mode, Uint8 r, Uint8 g,
                  Uint8 b, Uint8 a) {
  if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
      (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD)) {
    return false;
  }
  const SDL_Rect bounds{0, 0, surface->w, surface->h};
  SDL_Rect area{};
  if (!SDL_IntersectRect(&box, &bounds, &area)) return true;
  // SDL weighs the colour by the opacity first, for both modes.
  const unsigned red = r * unsigned{a} / 255;
  const unsigned green = g * unsigned{a} / 255;
  const unsigned blue = b * unsigned{a} / 255;
  const unsigned inva = 255u - a;
  auto* pixels = static_cast<unsigned char*>(surface->pixels);
  for (int y = area.y; y < area.y + area.h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch) +
        area.x;
    if (mode == SDL_BLENDMODE_BLEND) {
      BlendRow(row, area.w, inva, red, green, blue);
    } else {
      AddRow(row, area.w, red, green, blue);
    }
  }
  return true;
}

}  // namespace Platform
