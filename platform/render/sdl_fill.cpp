// Blended and added boxes on XRGB pixels, four pixels at a time where SSE2 is there.
#include "platform/render/sdl_fill.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2, chosen as the program runs.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define LUMIVESK_FILL_AVX2 1
#include <immintrin.h>
#endif

namespace Platform {
namespace {

[[maybe_unused]] constexpr std::uint32_t RgbMask = 0x00FFFFFFu;  // SDL writes XRGB pixels with X = 0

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

#if LUMIVESK_FILL_AVX2
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

// BlendRow's arithmetic on eight pixels at once; returns how many pixels it blended (a multiple
// of eight), the rest is left to the narrower loops.
__attribute__((target("avx2"))) int BlendRowAvx2(const std::uint32_t* from, std::uint32_t* row,
                                                 int count, unsigned inva, unsigned r, unsigned g,
                                                 unsigned b) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i by257 = _mm256_set1_epi16(257);
  const __m256i factor = _mm256_set1_epi16(static_cast<short>(inva));
  const auto sb = static_cast<short>(b);
  const auto sg = static_cast<short>(g);
  const auto sr = static_cast<short>(r);
  const __m256i colour =
      _mm256_setr_epi16(sb, sg, sr, 0, sb, sg, sr, 0, sb, sg, sr, 0, sb, sg, sr, 0);
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(RgbMask));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    // Unpacking and packing stay within each half of the register, so the pixels come back
    // in their order. (A lambda would not take the function's instruction set.)
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(pixels, zero), factor);
    __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(pixels, zero), factor);
    low = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(low, one), by257), colour);
    high = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(high, one), by257), colour);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                        _mm256_and_si256(_mm256_packus_epi16(low, high), mask));
  }
  return x;
}
#endif

// Blends a row of count pixels read from `from` into `row` (the same row for a box drawn in
// place).
void BlendRow(const std::uint32_t* from, std::uint32_t* row, int count, unsigned inva, unsigned r,
              unsigned g, unsigned b) {
  int x = 0;
#if LUMIVESK_FILL_AVX2
  if (HasAvx2()) x = BlendRowAvx2(from, row, count, inva, r, g, b);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i by257 = _mm_set1_epi16(257);  // (x + 1) * 257 / 65536 is x / 255 here
  const __m128i factor = _mm_set1_epi16(static_cast<short>(inva));
  // Two pixels of 16-bit lanes in memory order: blue, green, red, unused.
  const __m128i colour =
      _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), 0,
                     static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), 0);
  const __m128i mask = _mm_set1_epi32(static_cast<int>(RgbMask));
  const auto blend = [&](__m128i lanes) {
    const __m128i product = _mm_mullo_epi16(lanes, factor);
    const __m128i quotient = _mm_mulhi_epu16(_mm_add_epi16(product, one), by257);
    return _mm_add_epi16(quotient, colour);
  };
  for (; x + 4 <= count; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(pixels, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                     _mm_and_si128(_mm_packus_epi16(low, high), mask));
  }
#endif
  for (; x < count; ++x) row[x] = BlendPixel(from[x], inva, r, g, b);
}

void AddRow(const std::uint32_t* from, std::uint32_t* row, int count, unsigned r, unsigned g,
            unsigned b) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i colour = _mm_set1_epi32(static_cast<int>(r << 16 | g << 8 | b));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(RgbMask));
  for (; x + 4 <= count; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                     _mm_and_si128(_mm_adds_epu8(pixels, colour), mask));
  }
#endif
  for (; x < count; ++x) row[x] = AddPixel(from[x], r, g, b);
}

// SDL's scaled blend of one picture pixel over one window pixel: the colour weighed by its
// alpha, the window's by the rest.
std::uint32_t BlendPicturePixel(std::uint32_t source, std::uint32_t pixel) {
  const unsigned alpha = source >> 24;
  const unsigned rest = 255u - alpha;
  const unsigned red =
      Div255((source >> 16 & 0xFFu) * alpha) + Div255((pixel >> 16 & 0xFFu) * rest);
  const unsigned green =
      Div255((source >> 8 & 0xFFu) * alpha) + Div255((pixel >> 8 & 0xFFu) * rest);
  const unsigned blue = Div255((source & 0xFFu) * alpha) + Div255((pixel & 0xFFu) * rest);
  return red << 16 | green << 8 | blue;
}

#if defined(__SSE2__)
// Four picture pixels over four window pixels at once, the same arithmetic.
__m128i BlendPicturePixels(__m128i source, __m128i pixels) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i by257 = _mm_set1_epi16(257);
  // x / 255 rounded down, as Div255: (x + 1) * 257 / 65536 for every x up to 255 * 255.
  const auto div255 = [&](__m128i x) { return _mm_mulhi_epu16(_mm_add_epi16(x, one), by257); };
  const auto half = [&](__m128i from, __m128i onto) {
    // Each pixel's alpha in all four of its lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(from, 0xFF), 0xFF);
    const __m128i rest = _mm_sub_epi16(full, alpha);
    return _mm_add_epi16(div255(_mm_mullo_epi16(from, alpha)), div255(_mm_mullo_epi16(onto, rest)));
  };
  const __m128i low = half(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(pixels, zero));
  const __m128i high = half(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(pixels, zero));
  return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(RgbMask)));
}
#endif

bool Inside(const SDL_Rect& rect, int width, int height) {
  return rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 && rect.w <= width - rect.x &&
         rect.h <= height - rect.y;
}

}  // namespace

bool BlendScaledPicture(const SDL_Surface* picture, const SDL_Rect& source, SDL_Surface* pixels,
                        const SDL_Rect& target) {
  if (picture == nullptr || pixels == nullptr ||
      picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      pixels->format->format != SDL_PIXELFORMAT_RGB888 ||
      (source.w == target.w && source.h == target.h) || !Inside(source, picture->w, picture->h) ||
      !Inside(target, pixels->w, pixels->h)) {
    return false;
  }
  // SDL's nearest-pixel stepping in 16.16 fixed point, starting half a step in.
  const int stepX = (source.w << 16) / target.w;
  const int stepY = (source.h << 16) / target.h;
  auto* out = static_cast<unsigned char*>(pixels->pixels);
  const auto* in = static_cast<const unsigned char*>(picture->pixels);
  std::uint32_t positionY = static_cast<std::uint32_t>(stepY / 2);
  for (int y = 0; y < target.h; ++y, positionY += static_cast<std::uint32_t>(stepY)) {
    const auto* sourceRow =
        reinterpret_cast<const std::uint32_t*>(
            in + static_cast<std::ptrdiff_t>(source.y + static_cast<int>(positionY >> 16)) *
                     picture->pitch) +
        source.x;
    auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(target.y + y) *
                                                           pixels->pitch) +
                target.x;
    std::uint32_t positionX = static_cast<std::uint32_t>(stepX / 2);
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= target.w; x += 4) {
      std::uint32_t gathered[4];
      for (std::uint32_t& one : gathered) {
        one = sourceRow[positionX >> 16];
        positionX += static_cast<std::uint32_t>(stepX);
      }
      auto* at = reinterpret_cast<__m128i*>(row + x);
      const __m128i blended = BlendPicturePixels(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(gathered)), _mm_loadu_si128(at));
      _mm_storeu_si128(at, blended);
    }
#endif
    for (; x < target.w; ++x, positionX += static_cast<std::uint32_t>(stepX)) {
      row[x] = BlendPicturePixel(sourceRow[positionX >> 16], row[x]);
    }
  }
  return true;
}

bool CopySharpPicture(const SDL_Surface* picture, const SDL_Rect& source, SDL_Surface* pixels,
                      const SDL_Rect& target) {
  if (picture == nullptr || pixels == nullptr ||
      picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      pixels->format->format != SDL_PIXELFORMAT_RGB888 || !Inside(source, picture->w, picture->h) ||
      !Inside(target, pixels->w, pixels->h)) {
    return false;
  }
  int shift = -1;  // the factor as a power of two
  for (const int candidate : {0, 1, 2}) {
    if (target.w == source.w << candidate && target.h == source.h << candidate) shift = candidate;
  }
  if (shift < 0) return false;
  const auto* in = static_cast<const unsigned char*>(picture->pixels);
  const auto sourceRow = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(in + static_cast<std::ptrdiff_t>(source.y + y) *
                                                           picture->pitch) +
           source.x;
  };
  // Partly transparent pixels would be blended, with SDL's own rounding: left to SDL.
  for (int y = 0; y < source.h; ++y) {
    const std::uint32_t* row = sourceRow(y);
    for (int x = 0; x < source.w; ++x) {
      const std::uint32_t alpha = row[x] >> 24;
      if (alpha != 0 && alpha != 0xFF) return false;
    }
  }
  auto* out = static_cast<unsigned char*>(pixels->pixels);
  for (int y = 0; y < target.h; ++y) {
    const std::uint32_t* from = sourceRow(y >> shift);
    auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(target.y + y) *
                                                           pixels->pitch) +
                target.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= target.w; x += 4) {
      const __m128i colours = _mm_setr_epi32(
          static_cast<int>(from[x >> shift]), static_cast<int>(from[(x + 1) >> shift]),
          static_cast<int>(from[(x + 2) >> shift]), static_cast<int>(from[(x + 3) >> shift]));
      // All ones where the pixel is opaque: its alpha byte, shifted down with its sign, is -1.
      const __m128i opaque = _mm_cmpeq_epi32(_mm_srai_epi32(colours, 24), _mm_set1_epi32(-1));
      auto* at = reinterpret_cast<__m128i*>(row + x);
      const __m128i under = _mm_loadu_si128(at);
      _mm_storeu_si128(
          at, _mm_or_si128(_mm_and_si128(opaque, colours), _mm_andnot_si128(opaque, under)));
    }
#endif
    for (; x < target.w; ++x) {
      const std::uint32_t colour = from[x >> shift];
      if ((colour >> 24) == 0xFF) row[x] = colour;
    }
  }
  return true;
}

bool BlendFillBox(SDL_Surface* surface, const SDL_Rect& box, SDL_BlendMode mode, Uint8 r, Uint8 g,
                  Uint8 b, Uint8 a) {
  if (surface == nullptr) return false;
  return BlendFillBoxFrom(static_cast<const unsigned char*>(surface->pixels), surface->pitch,
                          surface, box, mode, r, g, b, a);
}

bool BlendFillBoxFrom(const unsigned char* from, int fromPitch, SDL_Surface* surface,
                      const SDL_Rect& box, SDL_BlendMode mode, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  if (surface == nullptr || from == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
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
    const auto* source =
        reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromPitch) +
        area.x;
    if (mode == SDL_BLENDMODE_BLEND) {
      BlendRow(source, row, area.w, inva, red, green, blue);
    } else {
      AddRow(source, row, area.w, red, green, blue);
    }
  }
  return true;
}

}  // namespace Platform
