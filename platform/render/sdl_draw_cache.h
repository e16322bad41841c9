// The draw cache that spares SDL's software renderer its slow blending paths without changing
// a pixel.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/render/sdl_handles.h"

namespace Platform {

// SDL's software renderer blends a picture drawn with an alpha below 255, additively, with a
// brightness or scaled through its generic per-pixel blitter, several times slower than a plain
// copy. Two kinds of copies made once and then drawn instead, each holding exactly the pixels
// the renderer itself produced:
// - a pre-scaled copy of a whole picture drawn at an integer scale, or of the small sheet a
//   cell drawn so comes from (scaled with the renderer's own nearest-neighbour stretch), drawn
//   unscaled;
// - a composite: the result of a slow draw over what the back buffer held underneath (black
//   after a clear, or a full-screen opaque picture), drawn as a plain copy while that part of the
//   back buffer still holds the same. The cache follows what the back buffer holds: a clear or
//   a full-screen opaque copy sets it, every other draw marks its area as changed.
// A composite is made only for a draw repeated from the previous frame, so one-off draws and
// moving pictures never fill the cache.
class SdlDrawCache {
 public:
  // What a draw copies: the picture, its source rectangle, where and how.
  struct Draw {
    SDL_Texture* picture = nullptr;
    SDL_Rect source{};
    SDL_Rect target{};
    DrawStyle style;
    // The picture's pixels are each fully opaque or fully transparent: blended unscaled from
    // a pre-scaled copy they give what the scaled blend gives (SDL's two blenders round
    // partly transparent pixels differently).
    bool sharpAlpha = false;
    // The picture's pixels in memory, when the images keep them (small pictures).
    const SDL_Surface* pixels = nullptr;
  };
  // Draws a picture scaled and blended (nothing to modulate) by other means than SDL's
  // renderer, with the same pixels; false when it cannot.
  using ScaledBlender = std::function<bool(const Draw& draw)>;
  void SetScaledBlender(ScaledBlender blender) { scaledBlender_ = std::move(blender); }
  // Draws a picture whose pixels are each opaque or transparent (sharpAlpha), blended at a
  // whole scale with nothing to modulate, by other means than SDL's renderer, with the bytes a
  // pre-scaled copy drawn by the renderer gives; false when it cannot.
  void SetSharpCopier(ScaledBlender copier) { sharpCopier_ = std::move(copier); }

  static constexpr std::size_t MaxComposites = 128;
  static constexpr std::size_t MaxPrescaled = 8;
  static constexpr std::size_t MaxChangedAreas = 256;
  // A pre-scaled copy not drawn for this many frames is freed: a full-screen picture scaled to
  // the back buffer is as large as the back buffer itself, and the scene that drew it has
  // usually moved on (the title's backdrop during play).
  static constexpr std::uint64_t PrescaledIdleFrames = 120;

  SdlDrawCache();
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // The back buffer's pixel format. Copies that are only ever drawn as plain copies (composites,
  // pre-scaled copies of opaque draws) are kept in it, so drawing them is a copy of rows rather
  // than a conversion of every pixel.
  void SetTargetFormat(std::uint32_t format);

  // Frees every copy and forgets the back buffer's content (pictures deleted, device reset).
  void Reset();
  // The back buffer is to be cleared to opaque black. With the cache enabled the clear waits
  // for the next draw, and a first draw that covers the whole back buffer opaquely (a backdrop)
  // makes it unneeded: a frame's worth of memory written for nothing.
  void Clear(SDL_Renderer* renderer);
  // Does the clear still waiting, before a draw the cache does not make.
  void FinishClear(SDL_Renderer* renderer);
  // Part of the back buffer changed (a box, a turned or mirrored picture, ...).
  void OnChanged(const SDL_Rect& area);
  void OnChangedEverywhere();
  // A frame was presented: draws of this frame become the previous frame's.
  void OnPresented();

  // Draws a picture on the back buffer (the renderer's current target) of the given size,
  // through a cached copy where one serves. The target must be whole pixels.
  void DrawPicture(SDL_Renderer* renderer, SDL_Texture* backBuffer, int backBufferWidth,
                   int backBufferHeight, const Draw& draw);
  // Draws up to MaxLayers pictures one over the other (a string's edge, then its glyphs),
  // through one composite of them all where one serves.
  static constexpr std::size_t MaxLayers = 2;
  void DrawLayers(SDL_Renderer* renderer, SDL_Texture* backBuffer, int backBufferWidth,
                  int backBufferHeight, std::span<const Draw> layers);
  // Forgets every copy made from or over the picture, which is about to be destroyed.
  void Forget(const SDL_Texture* picture);
  // The cache's view of the back buffer, kept with the back buffer's pixels part-way through a
  // frame and put back with them, so that later draws still find their copies. Putting it
  // back also counts the pre-scaled copies drawn before the mark as drawn this frame.
  void Mark();
  void RestoreMark();
  // A clear is waiting for the next draw (Clear).
  bool ClearPending() const { return clearPending_; }

  std::size_t PrescaledCount() const { return prescaled_.size(); }
  // Pixels held in copies of at least LargeCopyArea each (pre-scaled backdrops, a dimmed
  // backdrop's composite).
  static constexpr long long LargeCopyArea = 256 * 256;
  long long LargeCopiesArea() const;
  std::size_t CompositeCount() const { return composites_.size(); }

 private:
  struct Prescaled {
    SDL_Texture* picture = nullptr;
    int scale = 0;
    bool opaque = false;  // in the back buffer's format, for draws that ignore the alpha
    std::uint64_t lastUsed = 0;
    SdlPtr<SDL_Texture> copy;
  };
  // What the back buffer holds where nothing has been drawn since: black, or the picture's
  // pixels one to one (back buffer pixel (x, y) = picture pixel (x + origin.x, y + origin.y)).
  struct Base {
    bool known = false;
    SDL_Texture* picture = nullptr;  // null: black
    SDL_Point origin{};
  };
  // Slow draws over a known base: the same key gives the same pixels.
  struct Key {
    std::array<Draw, MaxLayers> layers;
    std::size_t count = 0;
    SDL_Rect area{};  // the layers' bounding box, the composite's place on the back buffer
    Base base;
  };
  struct Composite {
    Key key;
    std::uint64_t lastUsed = 0;
    SdlPtr<SDL_Texture> pixels;
  };
  struct View {
    Base base;
    std::vector<SDL_Rect> changed;
    bool changedEverywhere = true;
    bool clearPending = false;
    std::array<const SDL_Texture*, MaxPrescaled> prescaledUsed{};
    std::size_t prescaledUsedCount = 0;
  };

  SDL_Texture* FindPrescaled(SDL_Renderer* renderer, SDL_Texture* backBuffer, const Draw& draw,
                             int scale);
  static SdlPtr<SDL_Texture> CopyInto(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                      std::uint32_t format, SDL_Texture* picture,
                                      const SDL_Rect& source, const SDL_Rect& target);
  void DropIdlePrescaled();
  bool Untouched(const SDL_Rect& area) const;
  void DrawComposite(SDL_Renderer* renderer, SDL_Texture* composite, const SDL_Rect& area,
                     int backBufferWidth, int backBufferHeight);
  SDL_Texture* FindComposite(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                             std::span<const Draw> layers, const SDL_Rect& area);
  SdlPtr<SDL_Texture> MakeComposite(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                    const Key& key) const;

  ScaledBlender scaledBlender_;
  ScaledBlender sharpCopier_;
  bool enabled_ = true;
  bool clearPending_ = false;
  std::uint32_t targetFormat_ = SDL_PIXELFORMAT_ARGB8888;
  Base base_;
  std::vector<SDL_Rect> changed_;
  bool changedEverywhere_ = true;
  std::vector<Prescaled> prescaled_;
  std::vector<Composite> composites_;
  // Slow draws over the known base this frame and the previous one (not cached yet).
  std::vector<Key> seen_;
  std::vector<Key> seenBefore_;
  std::uint64_t frame_ = 0;
  std::vector<const SDL_Texture*> forgetting_;  // Forget's work list
  View mark_;
  bool marked_ = false;
};

}  // namespace Platform
