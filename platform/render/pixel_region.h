// A region of the frame as a few rectangles: where the window's pixels changed since they were
// last shown, or where they may differ from pixels kept earlier. Rectangles may overlap and may
// cover more than was touched, never less: past MaxRects, a new rectangle is merged into the
// one it grows least.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <span>

namespace Platform {

class PixelRegion {
 public:
  static constexpr std::size_t MaxRects = 16;

  // A region of a frame of the given size, covering all of it until cleared.
  PixelRegion(int width, int height) : width_(width), height_(height) {}

  void Clear() {
    count_ = 0;
    everything_ = false;
  }
  void AddEverything() { everything_ = true; }
  // Adds a rectangle, cut to the frame.
  void Add(const SDL_Rect& rect);

  bool Empty() const { return !everything_ && count_ == 0; }
  // Whether the rectangle shares a pixel with the region.
  bool Touches(const SDL_Rect& rect) const;
  bool Everything() const { return everything_; }
  // The rectangles (the whole frame when Everything()).
  std::span<const SDL_Rect> Rects() const;
  // Pixels covered, counting overlaps twice.
  long long Area() const;

 private:
  int width_;
  int height_;
  bool everything_ = true;  // nothing is known until cleared
  std::array<SDL_Rect, MaxRects> rects_{};
  std::size_t count_ = 0;
  SDL_Rect whole_{0, 0, width_, height_};
};

}  // namespace Platform
