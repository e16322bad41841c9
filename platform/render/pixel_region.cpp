// Rectangles of a frame, merged when there are too many.
#include "platform/render/pixel_region.h"

#include <limits>

namespace Platform {
namespace {

// Multiplied as long long, so the area of a large rectangle cannot overflow int.
long long AreaOf(const SDL_Rect& rect) { return static_cast<long long>(rect.w) * rect.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both{};
  SDL_UnionRect(&a, &b, &both);
  return both;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void PixelRegion::Add(const SDL_Rect& rect) {
  if (everything_) return;
  SDL_Rect cut{};
  // A rectangle that misses the frame, or is empty, adds nothing; only the part inside the frame
  // is kept.
  if (!SDL_IntersectRect(&rect, &whole_, &cut)) return;
  if (Contains(cut, whole_)) {
    everything_ = true;
    return;
  }
  // A cut that an existing rectangle already holds adds nothing, and a cut that holds an existing
  // one replaces it, so nested rectangles take no extra slot.
  for (std::size_t i = 0; i < count_; ++i) {
    if (Contains(rects_[i], cut)) return;
    if (Contains(cut, rects_[i])) {
      rects_[i] = cut;
      return;
    }
  }
  if (count_ < MaxRects) {
    rects_[count_++] = cut;
    return;
  }
  // When all slots are full, the cut merges into the rectangle it grows least. For example, 10x10
  // at (0,0) with 10x10 at (10,0) unions to 20x10, a growth of 100. Ties keep the lowest index.
  std::size_t best = 0;
  long long leastGrowth = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < count_; ++i) {
    const long long growth = AreaOf(Union(rects_[i], cut)) - AreaOf(rects_[i]);
    if (growth < leastGrowth) {
      leastGrowth = growth;
      best = i;
    }
  }
  rects_[best] = Union(rects_[best], cut);
}

bool PixelRegion::Touches(const SDL_Rect& rect) const {
  for (const SDL_Rect& mine : Rects()) {
    if (SDL_HasIntersection(&mine, &rect)) return true;
  }
  return false;
}

std::span<const SDL_Rect> PixelRegion::Rects() const {
  // The whole frame is returned as a single rectangle.
  if (everything_) return std::span(&whole_, 1);
  return std::span(rects_).first(count_);
}

long long PixelRegion::Area() const {
  long long area = 0;
  for (const SDL_Rect& rect : Rects()) area += AreaOf(rect);
  return area;
}

}  // namespace Platform
