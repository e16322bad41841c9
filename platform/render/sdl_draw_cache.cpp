// The draw cache: pre-scaled copies and composites of slow draws, made with SDL's own renderer
// so that drawing from them gives exactly the pixels drawing straight would.
#include "platform/render/sdl_draw_cache.h"

#include <algorithm>
#include <utility>

namespace Platform {
namespace {

constexpr DrawStyle PlainCopy{SDL_BLENDMODE_NONE, 255, 255, 255, 255};
// Pre-scaled copies are made up to this scale and this many pictures.
constexpr int MaxPrescale = 4;
constexpr long long MaxPrescaledSheetPixels = 512 * 512;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool IsWhite(const DrawStyle& style) {
  return style.red == 255 && style.green == 255 && style.blue == 255;
}

// Whether SDL's software renderer copies this without its generic per-pixel blitter: a plain
// copy, or an unscaled blend by the picture's own alpha.
bool IsFastDraw(const SdlDrawCache::Draw& draw) {
  const bool unscaled = draw.source.w == draw.target.w && draw.source.h == draw.target.h;
  if (draw.style.alpha != 255 || !IsWhite(draw.style)) return false;
  return draw.style.blend == SDL_BLENDMODE_NONE ||
         (draw.style.blend == SDL_BLENDMODE_BLEND && unscaled);
}

void Copy(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& source,
          const SDL_Rect& target, const DrawStyle& style) {
  SDL_SetTextureBlendMode(picture, style.blend);
  SDL_SetTextureAlphaMod(picture, style.alpha);
  SDL_SetTextureColorMod(picture, style.red, style.green, style.blue);
  SDL_RenderCopy(renderer, picture, &source, &target);
}

}  // namespace

SdlDrawCache::SdlDrawCache() {
  changed_.reserve(MaxChangedAreas);
  prescaled_.reserve(MaxPrescaled);
  composites_.reserve(MaxComposites);
  seen_.reserve(MaxComposites);
  seenBefore_.reserve(MaxComposites);
  forgetting_.reserve(MaxComposites + 1);
  mark_.changed.reserve(MaxChangedAreas);
}

void SdlDrawCache::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Reset();
}

void SdlDrawCache::SetTargetFormat(std::uint32_t format) {
  if (format == targetFormat_) return;
  targetFormat_ = format;
  Reset();
}

void SdlDrawCache::Reset() {
  marked_ = false;
  base_ = Base{};
  changed_.clear();
  changedEverywhere_ = true;
  composites_.clear();
  prescaled_.clear();
  seen_.clear();
  seenBefore_.clear();
}

void SdlDrawCache::Clear(SDL_Renderer* renderer) {
  base_ = Base{true, nullptr, SDL_Point{0, 0}};
  changed_.clear();
  changedEverywhere_ = false;
  clearPending_ = true;
  if (!enabled_) FinishClear(renderer);
}

void SdlDrawCache::FinishClear(SDL_Renderer* renderer) {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
}

void SdlDrawCache::OnChanged(const SDL_Rect& area) {
  if (changedEverywhere_ || area.w <= 0 || area.h <= 0) return;
  if (changed_.size() >= MaxChangedAreas) {
    changedEverywhere_ = true;
    return;
  }
  changed_.push_back(area);
}

void SdlDrawCache::OnChangedEverywhere() { changedEverywhere_ = true; }

void SdlDrawCache::OnPresented() {
  ++frame_;
  std::swap(seen_, seenBefore_);
  seen_.clear();
  DropIdlePrescaled();
}

long long SdlDrawCache::LargeCopiesArea() const {
  long long pixels = 0;
  const auto count = [&pixels](int width, int height) {
    const long long area = static_cast<long long>(width) * height;
    if (area >= LargeCopyArea) pixels += area;
  };
  for (const Prescaled& entry : prescaled_) {
    int width = 0;
    int height = 0;
    SDL_QueryTexture(entry.copy.get(), nullptr, nullptr, &width, &height);
    count(width, height);
  }
  for (const Composite& composite : composites_) count(composite.key.area.w, composite.key.area.h);
  return pixels;
}

void SdlDrawCache::DropIdlePrescaled() {
  for (auto entry = prescaled_.begin(); entry != prescaled_.end();) {
    if (frame_ - entry->lastUsed <= PrescaledIdleFrames) {
      ++entry;
      continue;
    }
    Forget(entry->copy.get());
    entry = prescaled_.erase(entry);
  }
}

void SdlDrawCache::Forget(const SDL_Texture* picture) {
  // A composite made from or over the picture goes, and so, in turn, does every composite made
  // over that one. The pointers are only compared: nothing is made meanwhile that could take
  // a freed texture's address.
  std::vector<const SDL_Texture*>& gone = forgetting_;  // reserved: no allocation in a frame
  gone.assign(1, picture);
  while (!gone.empty()) {
    const SDL_Texture* texture = gone.back();
    gone.pop_back();
    const auto uses = [texture](const Key& key) {
      const auto first = key.layers.begin();
      return key.base.picture == texture ||
             std::any_of(first, first + static_cast<std::ptrdiff_t>(key.count),
                         [texture](const Draw& layer) { return layer.picture == texture; });
    };
    std::erase_if(composites_, [&](const Composite& composite) {
      if (!uses(composite.key)) return false;
      gone.push_back(composite.pixels.get());
      return true;
    });
    std::erase_if(seen_, uses);
    std::erase_if(seenBefore_, uses);
    if (base_.picture == texture) {
      base_ = Base{};
      changedEverywhere_ = true;
    }
    if (marked_ && mark_.base.picture == texture) {
      mark_.base = Base{};
      mark_.changedEverywhere = true;
    }
  }
}

void SdlDrawCache::Mark() {
  mark_.base = base_;
  mark_.changed.assign(changed_.begin(), changed_.end());
  mark_.changedEverywhere = changedEverywhere_;
  mark_.clearPending = clearPending_;
  mark_.prescaledUsedCount = 0;
  for (const Prescaled& entry : prescaled_) {
    if (entry.lastUsed == frame_ && mark_.prescaledUsedCount < MaxPrescaled) {
      mark_.prescaledUsed[mark_.prescaledUsedCount++] = entry.copy.get();
    }
  }
  marked_ = true;
}

void SdlDrawCache::RestoreMark() {
  if (!marked_) {
    base_ = Base{};
    changed_.clear();
    changedEverywhere_ = true;
    clearPending_ = false;
    return;
  }
  base_ = mark_.base;
  changed_.assign(mark_.changed.begin(), mark_.changed.end());
  changedEverywhere_ = mark_.changedEverywhere;
  clearPending_ = mark_.clearPending;
  const auto used = std::span(mark_.prescaledUsed).first(mark_.prescaledUsedCount);
  for (Prescaled& entry : prescaled_) {
    if (std::find(used.begin(), used.end(), entry.copy.get()) != used.end()) {
      entry.lastUsed = frame_;
    }
  }
}

void SdlDrawCache::DrawPicture(SDL_Renderer* renderer, SDL_Texture* backBuffer, int backBufferWidth,
                               int backBufferHeight, const Draw& draw) {
  const SDL_Rect& target = draw.target;
  const bool inside = target.w > 0 && target.h > 0 && target.x >= 0 && target.y >= 0 &&
                      target.w <= backBufferWidth - target.x &&
                      target.h <= backBufferHeight - target.y;
  if (!enabled_ || !inside) {
    FinishClear(renderer);
    Copy(renderer, draw.picture, draw.source, target, draw.style);
    OnChanged(target);
    return;
  }
  Draw actual = draw;
  const int scale = draw.source.w > 0 ? target.w / draw.source.w : 0;
  // A sharp picture (a card, a glyph of the bitmap font) is copied pixel by pixel where it is
  // opaque: the same bytes as its pre-scaled copy blended by SDL, without the copy.
  if (draw.sharpAlpha && draw.pixels != nullptr && sharpCopier_ &&
      draw.style.blend == SDL_BLENDMODE_BLEND && draw.style.alpha == 255 && IsWhite(draw.style)) {
    FinishClear(renderer);
    if (sharpCopier_(draw)) {
      OnChanged(target);
      return;
    }
  }
  if (scale >= 2 && scale <= MaxPrescale && target.w == draw.source.w * scale &&
      target.h == draw.source.h * scale) {
    if (SDL_Texture* copy = FindPrescaled(renderer, backBuffer, draw, scale)) {
      actual.picture = copy;
      actual.source = SDL_Rect{draw.source.x * scale, draw.source.y * scale, target.w, target.h};
    }
  }
  if (!IsFastDraw(actual)) {
    if (SDL_Texture* composite =
            FindComposite(renderer, backBuffer, std::span(&actual, 1), actual.target)) {
      DrawComposite(renderer, composite, target, backBufferWidth, backBufferHeight);
      return;
    }
  }
  const bool coversAll = target.x == 0 && target.y == 0 && target.w == backBufferWidth &&
                         target.h == backBufferHeight && actual.source.w == target.w &&
                         actual.source.h == target.h;
  // A plain copy over everything leaves nothing of the clear.
  if (coversAll && actual.style.blend == SDL_BLENDMODE_NONE) {
    clearPending_ = false;
  } else {
    FinishClear(renderer);
  }
  const bool scaled = actual.source.w != target.w || actual.source.h != target.h;
  if (scaled && actual.pixels != nullptr && actual.picture == draw.picture && scaledBlender_ &&
      actual.style.blend == SDL_BLENDMODE_BLEND && actual.style.alpha == 255 &&
      IsWhite(actual.style) && scaledBlender_(actual)) {
    OnChanged(target);
    return;
  }
  Copy(renderer, actual.picture, actual.source, target, actual.style);
  if (coversAll && actual.style == PlainCopy) {
    // The back buffer now holds exactly this picture's pixels.
    base_ = Base{true, actual.picture, SDL_Point{actual.source.x, actual.source.y}};
    changed_.clear();
    changedEverywhere_ = false;
  } else {
    OnChanged(target);
  }
}

void SdlDrawCache::DrawLayers(SDL_Renderer* renderer, SDL_Texture* backBuffer, int backBufferWidth,
                              int backBufferHeight, std::span<const Draw> layers) {
  if (layers.size() == 1) {
    DrawPicture(renderer, backBuffer, backBufferWidth, backBufferHeight, layers.front());
    return;
  }
  SDL_Rect area{};
  bool slow = false;
  for (const Draw& layer : layers) {
    SDL_UnionRect(&area, &layer.target, &area);
    slow = slow || !IsFastDraw(layer);
  }
  const bool inside = area.w > 0 && area.h > 0 && area.x >= 0 && area.y >= 0 &&
                      area.w <= backBufferWidth - area.x && area.h <= backBufferHeight - area.y;
  if (enabled_ && inside && slow && layers.size() <= MaxLayers) {
    if (SDL_Texture* composite = FindComposite(renderer, backBuffer, layers, area)) {
      DrawComposite(renderer, composite, area, backBufferWidth, backBufferHeight);
      return;
    }
  }
  FinishClear(renderer);
  for (const Draw& layer : layers) {
    Copy(renderer, layer.picture, layer.source, layer.target, layer.style);
    OnChanged(layer.target);
  }
}

void SdlDrawCache::DrawComposite(SDL_Renderer* renderer, SDL_Texture* composite,
                                 const SDL_Rect& area, int backBufferWidth, int backBufferHeight) {
  const bool coversAll =
      area.x == 0 && area.y == 0 && area.w == backBufferWidth && area.h == backBufferHeight;
  if (coversAll) {
    clearPending_ = false;  // the composite holds what the clear would have left underneath
  } else {
    FinishClear(renderer);
  }
  Copy(renderer, composite, SDL_Rect{0, 0, area.w, area.h}, area, PlainCopy);
  if (coversAll) {
    // A full-screen composite (a dimmed backdrop) is the base the next draws are composed over.
    base_ = Base{true, composite, SDL_Point{0, 0}};
    changed_.clear();
    changedEverywhere_ = false;
  } else {
    OnChanged(area);
  }
}

// A whole picture scaled by the renderer's own stretch into a texture of its own.
SDL_Texture* SdlDrawCache::FindPrescaled(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                         const Draw& draw, int scale) {
  int width = 0;
  int height = 0;
  if (SDL_QueryTexture(draw.picture, nullptr, nullptr, &width, &height) != 0) return nullptr;
  // A cell of a sheet (a glyph of the font) is drawn from a copy of the whole sheet, when that
  // stays small: scaling by a whole factor maps each cell onto its own block of the copy.
  const bool whole = SameRect(draw.source, SDL_Rect{0, 0, width, height});
  if (!whole && (!draw.sharpAlpha || static_cast<long long>(width) * height * scale * scale >
                                         MaxPrescaledSheetPixels)) {
    return nullptr;
  }
  // A plain copy ignores the picture's alpha, so its copy can drop it and take the back
  // buffer's format.
  const bool opaque = draw.style.blend == SDL_BLENDMODE_NONE;
  for (Prescaled& entry : prescaled_) {
    if (entry.picture == draw.picture && entry.scale == scale && entry.opaque == opaque) {
      entry.lastUsed = frame_;
      return entry.copy.get();
    }
  }
  if (prescaled_.size() >= MaxPrescaled) return nullptr;
  const SDL_Rect scaled{0, 0, width * scale, height * scale};
  SdlPtr<SDL_Texture> copy = CopyInto(renderer, backBuffer, SDL_PIXELFORMAT_ARGB8888, draw.picture,
                                      SDL_Rect{0, 0, width, height}, scaled);
  // Scaled as it always is, then converted: the same colours as drawing the picture itself.
  if (copy && opaque && targetFormat_ != SDL_PIXELFORMAT_ARGB8888) {
    copy = CopyInto(renderer, backBuffer, targetFormat_, copy.get(), scaled, scaled);
  }
  if (!copy) return nullptr;
  prescaled_.push_back(Prescaled{draw.picture, scale, opaque, frame_, std::move(copy)});
  return prescaled_.back().copy.get();
}

// A new texture of the given format holding the picture's source rectangle, drawn as a plain
// copy to fill the whole texture (target's size).
SdlPtr<SDL_Texture> SdlDrawCache::CopyInto(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                           std::uint32_t format, SDL_Texture* picture,
                                           const SDL_Rect& source, const SDL_Rect& target) {
  SdlPtr<SDL_Texture> copy(
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, target.w, target.h));
  if (!copy) return nullptr;
  const bool made = SDL_SetRenderTarget(renderer, copy.get()) == 0;
  if (made) Copy(renderer, picture, source, target, PlainCopy);
  SDL_SetRenderTarget(renderer, backBuffer);
  if (!made) return nullptr;
  return copy;
}

bool SdlDrawCache::Untouched(const SDL_Rect& area) const {
  if (changedEverywhere_) return false;
  // Asked for every draw against every change of the frame so far: the overlap test is written
  // out here rather than called through SDL's dispatch table each time. Areas are never empty.
  const int right = area.x + area.w;
  const int bottom = area.y + area.h;
  return std::none_of(changed_.begin(), changed_.end(), [&](const SDL_Rect& changed) {
    return changed.x < right && area.x < changed.x + changed.w && changed.y < bottom &&
           area.y < changed.y + changed.h;
  });
}

SDL_Texture* SdlDrawCache::FindComposite(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                         std::span<const Draw> layers, const SDL_Rect& area) {
  if (!base_.known || !Untouched(area)) return nullptr;
  Key key;
  std::copy(layers.begin(), layers.end(), key.layers.begin());
  key.count = layers.size();
  key.area = area;
  key.base = base_;
  const auto sameLayer = [](const Draw& a, const Draw& b) {
    return a.picture == b.picture && SameRect(a.source, b.source) && SameRect(a.target, b.target) &&
           a.style == b.style;
  };
  const auto same = [&key, &sameLayer](const Key& other) {
    const auto first = key.layers.begin();
    return other.count == key.count &&
           std::equal(first, first + static_cast<std::ptrdiff_t>(key.count), other.layers.begin(),
                      sameLayer) &&
           other.base.picture == key.base.picture && other.base.origin.x == key.base.origin.x &&
           other.base.origin.y == key.base.origin.y;
  };
  for (Composite& composite : composites_) {
    if (same(composite.key)) {
      composite.lastUsed = frame_;
      return composite.pixels.get();
    }
  }
  // Only a draw the previous frame made as well is worth a composite.
  if (std::none_of(seenBefore_.begin(), seenBefore_.end(), same)) {
    if (seen_.size() < MaxComposites) seen_.push_back(key);
    return nullptr;
  }
  if (composites_.size() >= MaxComposites) {
    const auto oldest = std::min_element(
        composites_.begin(), composites_.end(),
        [](const Composite& a, const Composite& b) { return a.lastUsed < b.lastUsed; });
    if (oldest->lastUsed == frame_) return nullptr;  // every one serves this frame
    // Composites made over this one go with it; the texture lives until they are forgotten,
    // so that its address cannot come back meanwhile.
    const SdlPtr<SDL_Texture> gone = std::move(oldest->pixels);
    composites_.erase(oldest);
    Forget(gone.get());
    if (!base_.known || base_.picture != key.base.picture) return nullptr;
  }
  SdlPtr<SDL_Texture> pixels = MakeComposite(renderer, backBuffer, key);
  if (!pixels) return nullptr;
  composites_.push_back(Composite{key, frame_, std::move(pixels)});
  return composites_.back().pixels.get();
}

// Draws the base's part under the area, then the draws themselves, into a texture of the
// area's size: the same blitters on the same pixels as the draws on the back buffer.
SdlPtr<SDL_Texture> SdlDrawCache::MakeComposite(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                                const Key& key) const {
  const SDL_Rect& area = key.area;
  const SDL_Rect local{0, 0, area.w, area.h};
  // Drawn only as a plain copy: the back buffer's format, colours blended as on the back buffer.
  SdlPtr<SDL_Texture> pixels(
      SDL_CreateTexture(renderer, targetFormat_, SDL_TEXTUREACCESS_TARGET, area.w, area.h));
  if (!pixels) return nullptr;
  if (SDL_SetRenderTarget(renderer, pixels.get()) != 0) {
    SDL_SetRenderTarget(renderer, backBuffer);
    return nullptr;
  }
  if (key.base.picture == nullptr) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  } else {
    const SDL_Rect under{area.x + key.base.origin.x, area.y + key.base.origin.y, area.w, area.h};
    Copy(renderer, key.base.picture, under, local, PlainCopy);
  }
  for (std::size_t index = 0; index < key.count; ++index) {
    const Draw& layer = key.layers[index];
    const SDL_Rect placed{layer.target.x - area.x, layer.target.y - area.y, layer.target.w,
                          layer.target.h};
    Copy(renderer, layer.picture, layer.source, placed, layer.style);
  }
  SDL_SetRenderTarget(renderer, backBuffer);
  return pixels;
}

}  // namespace Platform
