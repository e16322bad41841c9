// The SDL platform's drawing: back buffer, clearing and presenting, brightness and blend
// modes, boxes, the default font's strings, and pictures (loading, cells, placed draws).
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/regular_file.h"
#include "platform/render/sdl_fill.h"
#include "platform/sdl/sdl_platform.h"

namespace Platform {
namespace {

Uint8 ClampChannel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

Uint8 Scaled(Color color, int shift, Uint8 brightness) {
  return static_cast<Uint8>(((color >> shift) & 0xFFu) * brightness / 255u);
}

// The target as whole pixels, when every edge lies on one (the draw cache's condition).
bool WholePixels(const SDL_FRect& target, SDL_Rect* whole) {
  constexpr float Limit = 1 << 24;
  for (const float value : {target.x, target.y, target.w, target.h}) {
    if (!(std::abs(value) < Limit) || std::floor(value) != value) return false;
  }
  *whole = SDL_Rect{static_cast<int>(target.x), static_cast<int>(target.y),
                    static_cast<int>(target.w), static_cast<int>(target.h)};
  return true;
}

// The rectangle between two corners, whichever way round they are given.
SDL_FRect RectBetween(int x1, int y1, int x2, int y2) {
  return SDL_FRect{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                   static_cast<float>(std::abs(x2 - x1)), static_cast<float>(std::abs(y2 - y1))};
}

// How a picture's texture is to be drawn: blend mode, opacity and brightness.
void ApplyStyle(SDL_Texture* texture, const DrawStyle& style) {
  SDL_SetTextureBlendMode(texture, style.blend);
  SDL_SetTextureAlphaMod(texture, style.alpha);
  SDL_SetTextureColorMod(texture, style.red, style.green, style.blue);
}

// A rectangle beyond any frame: what a draw may touch when no better bound is known.
constexpr SDL_Rect Anywhere{-(1 << 24), -(1 << 24), 1 << 25, 1 << 25};

// Whole pixels surely covering a target that may lie between them (one pixel spare each side,
// whichever way the renderer rounds).
SDL_Rect Covering(const SDL_FRect& target) {
  constexpr float Limit = 1 << 24;
  const float right = target.x + target.w;
  const float bottom = target.y + target.h;
  for (const float value : {target.x, target.y, right, bottom}) {
    if (!(std::abs(value) < Limit)) return Anywhere;
  }
  const int left = static_cast<int>(std::floor(std::min(target.x, right))) - 1;
  const int top = static_cast<int>(std::floor(std::min(target.y, bottom))) - 1;
  const int farRight = static_cast<int>(std::ceil(std::max(target.x, right))) + 1;
  const int farBottom = static_cast<int>(std::ceil(std::max(target.y, bottom))) + 1;
  return SDL_Rect{left, top, farRight - left, farBottom - top};
}

// A box draw's rectangle, whichever way round its corners are given.
SDL_Rect BoxOf(const FrameDraw& draw) {
  return SDL_Rect{std::min(draw.x1, draw.x2), std::min(draw.y1, draw.y2),
                  std::abs(draw.x2 - draw.x1), std::abs(draw.y2 - draw.y1)};
}

// The rectangle a string's layers cover.
SDL_Rect LayersArea(std::span<const SdlDrawCache::Draw> layers) {
  SDL_Rect area{};
  for (const SdlDrawCache::Draw& layer : layers) SDL_UnionRect(&area, &layer.target, &area);
  return area;
}

}  // namespace

SDL_Rect LetterboxRect(int outputWidth, int outputHeight, SDL_Point picture) {
  const int W = std::max(picture.x, 1);
  const int H = std::max(picture.y, 1);
  if (outputWidth <= 0 || outputHeight <= 0) return SDL_Rect{0, 0, W, H};
  // Compare outputWidth / W with outputHeight / H without rounding.
  if (static_cast<long long>(outputWidth) * H <= static_cast<long long>(outputHeight) * W) {
    const int height = static_cast<int>(static_cast<long long>(outputWidth) * H / W);
    return SDL_Rect{0, (outputHeight - height) / 2, outputWidth, height};
  }
  const int width = static_cast<int>(static_cast<long long>(outputHeight) * W / H);
  return SDL_Rect{(outputWidth - width) / 2, 0, width, outputHeight};
}

// ---- Screen ----

void SdlPlatform::SetDrawTargetBackBuffer() {
  if (renderer_ && HasDrawTarget()) SDL_SetRenderTarget(renderer_.get(), DrawTarget());
}

void SdlPlatform::SetTransparentColor(int r, int g, int b) {
  transparentRgb_ =
      static_cast<Uint32>(ClampChannel(r) << 16 | ClampChannel(g) << 8 | ClampChannel(b));
}

void SdlPlatform::ClearDrawTarget() {
  // A clear is the same whatever the drawing state: recorded without it, so that a frame left
  // with another blend mode than the one before still repeats it.
  if (renderer_) Submit(FrameDraw{});
}

SDL_Rect ScaledRect(Scaling scaling, int outputWidth, int outputHeight, SDL_Point picture) {
  const int W = std::max(picture.x, 1);
  const int H = std::max(picture.y, 1);
  const int factor = std::min(outputWidth / W, outputHeight / H);
  if (scaling != Scaling::Integer || factor < 1) {
    return LetterboxRect(outputWidth, outputHeight, picture);
  }
  return SDL_Rect{(outputWidth - W * factor) / 2, (outputHeight - H * factor) / 2, W * factor,
                  H * factor};
}

SDL_Point FirstWindowSize(const SDL_Rect& usable, SDL_Point picture) {
  const int W = std::max(picture.x, 1);
  const int H = std::max(picture.y, 1);
  const int width = usable.w - WindowFrameWidth;
  const int height = usable.h - WindowFrameHeight;
  if (usable.w <= 0 || usable.h <= 0 || (width >= W && height >= H)) return SDL_Point{W, H};
  const SDL_Rect fitted = LetterboxRect(std::max(width, 1), std::max(height, 1), picture);
  return SDL_Point{std::max(fitted.w, 1), std::max(fitted.h, 1)};
}

void SdlPlatform::Present() {
  if (!renderer_ || !HasDrawTarget()) return;
  SettleFrame();
  drawCache_.FinishClear(renderer_.get());
  ComposeWindow();
  ShowWindow();
}

void SdlPlatform::ComposeWindow() {
  SettleFrame();
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderTarget(renderer, nullptr);
  if (drawStraight_) return;  // the frame is already there
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  const SDL_Rect target = ScaledRect(scaling_, outputWidth, outputHeight, PictureSize());
  if (target.w != outputWidth || target.h != outputHeight) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  // Whole factors keep their pixels sharp; other sizes look better smoothed.
  const bool whole = target.w % bufferWidth_ == 0 && target.h % bufferHeight_ == 0;
  SDL_SetTextureScaleMode(backBuffer_.get(), whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer, backBuffer_.get(), nullptr, &target);
}

void SdlPlatform::ShowWindow() {
  // A frame the same as the last one is on the screen already.
  const bool unchanged = machinery_ && recall_.Unchanged();
  const bool exposed = std::exchange(exposed_, false);
  if (exposed) unshown_.AddEverything();
  if (unchanged && !exposed) {
    WaitForRefresh();
  } else {
    ShowChangedPixels();
  }
  unshown_.Clear();
  SDL_SetRenderTarget(renderer_.get(), DrawTarget());
  if (!unchanged) drawCache_.OnPresented();
  const bool wasStraight = drawStraight_;
  ChooseDrawTarget();
  recall_.EndFrame(wasStraight && drawStraight_);
  // The pixels under a fade go with the first frame drawn otherwise (fades over a changing
  // frame are over), and once the draw cache holds more of that size.
  if (unfadedPixels_) {
    const bool idle = !std::exchange(unfadedUsed_, false) &&
                      (!unchanged || ++unfadedIdleFrames_ > UnfadedIdleFrames);
    if (idle || drawCache_.LargeCopiesArea() > MaxLargeCopiesAreaBesideUnfaded) {
      unfadedPixels_.reset();
      recall_.ForgetUnfaded();
    }
  }
  // Once loading has settled, what decoding and parsing freed goes back to the system instead
  // of staying counted against the game for the rest of the run.
  if (framesSinceLoad_ >= 0 && ++framesSinceLoad_ > LoadSettleFrames) {
    Os::ReleaseFreedMemory();
    framesSinceLoad_ = -1;
  }
}

// Shows the frame. Drawn straight into the window's pixels, only the parts that changed since
// the last frame go to the screen, unless that is most of it.
void SdlPlatform::ShowChangedPixels() {
  const long long mostOfTheFrame = 1LL * bufferWidth_ * bufferHeight_ / 2;
  if (!drawStraight_ || unshown_.Everything() || unshown_.Area() > mostOfTheFrame) {
    SDL_RenderPresent(renderer_.get());
    WaitForRefresh();
    return;
  }
  if (!unshown_.Empty()) {
    SDL_RenderFlush(renderer_.get());
    const std::span<const SDL_Rect> rects = unshown_.Rects();
    if (SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size())) !=
        0) {
      SDL_RenderPresent(renderer_.get());
      WaitForRefresh();
      return;
    }
  }
  WaitForRefresh();
}

// With vertical sync asked for on the software renderer, every frame shown (whole, only its
// changed parts, or nothing when it repeats the last one) waits for the display's next refresh
// on one timeline: one refresh interval after the last frame shown. SDL's own imitation counts
// whole milliseconds (16 at 60 Hz), which against the game's 60 steps a second showed some
// steps' pictures twice as long as others; the interval here is the display's own.
void SdlPlatform::WaitForRefresh() {
  if (!vsync_ || !pacesPresents_) return;
  SDL_DisplayMode mode{};
  const int rate = SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 60;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 interval = frequency / static_cast<Uint64>(rate);
  Uint64 now = SDL_GetPerformanceCounter();
  if (lastShown_ != 0 && now - lastShown_ < interval) {
    const Uint64 remaining = interval - (now - lastShown_);
    SDL_Delay(static_cast<Uint32>((remaining * 1000 + frequency - 1) / frequency));
    const Uint64 woken = SDL_GetPerformanceCounter();
    waitedTicks_ += woken - now;
    now = woken;
  }
  const Uint64 elapsed = now - lastShown_;
  if (lastShown_ == 0 || elapsed > frequency) {
    lastShown_ = now;  // a second or more ago: the timeline starts again
  } else {
    lastShown_ += elapsed / interval * interval;
  }
}

bool SdlPlatform::SaveWindowPng(const std::string& path) {
  SettleFrame();
  int width = 0;
  int height = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return false;
  SdlPtr<SDL_Surface> shot(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
  const bool saved = shot &&
                     SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB24,
                                          shot->pixels, shot->pitch) == 0 &&
                     IMG_SavePNG(shot.get(), path.c_str()) == 0;
  if (!saved) Log("cannot save the screenshot " + path + ": " + SDL_GetError());
  return saved;
}

SDL_Point SdlPlatform::WindowPixelSize() {
  SDL_Point size{0, 0};
  if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
  return size;
}

void SdlPlatform::SetDrawBrightness(int r, int g, int b) {
  brightRed_ = ClampChannel(r);
  brightGreen_ = ClampChannel(g);
  brightBlue_ = ClampChannel(b);
}

void SdlPlatform::SetBlendMode(BlendMode mode, int parameter) {
  blendMode_ = mode;
  blendParameter_ = ClampChannel(parameter);
}

Color SdlPlatform::GetColor(int r, int g, int b) {
  return static_cast<Color>(ClampChannel(r) << 16 | ClampChannel(g) << 8 | ClampChannel(b));
}

// Alpha blending uses the parameter as opacity, additive blending as strength; without
// blending a transparent draw still honours the picture's transparent pixels.
DrawStyle SdlPlatform::TextureStyle(bool transparent) const {
  DrawStyle style;
  style.red = brightRed_;
  style.green = brightGreen_;
  style.blue = brightBlue_;
  switch (blendMode_) {
    case BlendMode::Alpha:
      style.blend = SDL_BLENDMODE_BLEND;
      style.alpha = blendParameter_;
      break;
    case BlendMode::Additive:
      style.blend = SDL_BLENDMODE_ADD;
      style.alpha = blendParameter_;
      break;
    default:
      style.blend = transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
      style.alpha = 255;
      break;
  }
  return style;
}

void SdlPlatform::ApplyDrawColor(Color color) {
  const DrawStyle style = TextureStyle(false);
  SDL_SetRenderDrawBlendMode(renderer_.get(), style.blend);
  SDL_SetRenderDrawColor(renderer_.get(), Scaled(color, 16, style.red),
                         Scaled(color, 8, style.green), Scaled(color, 0, style.blue), style.alpha);
}

void SdlPlatform::DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) {
  if (!renderer_ || x1 == x2 || y1 == y2) return;
  FrameDraw draw = StateDraw(FrameDraw::Kind::Box);
  draw.x1 = x1;
  draw.y1 = y1;
  draw.x2 = x2;
  draw.y2 = y2;
  draw.color = color;
  draw.filled = filled;
  Submit(draw);
}

SDL_Rect SdlPlatform::MakeBox(const FrameDraw& draw) {
  const SDL_Rect box = BoxOf(draw);
  drawCache_.FinishClear(renderer_.get());
  ApplyDrawColor(draw.color);
  drawCache_.OnChanged(box);
  if (draw.filled) {
    if (!FillBoxInWindowPixels(box)) SDL_RenderFillRect(renderer_.get(), &box);
  } else {
    SDL_RenderDrawRect(renderer_.get(), &box);
  }
  return box;
}

// The window's pixels, with everything queued so far drawn into them, for drawing there
// directly; null unless the frame goes straight into a window of its size.
SDL_Surface* SdlPlatform::FlushedWindowPixels() {
  if (!drawStraight_) return nullptr;
  SDL_Surface* pixels = SDL_GetWindowSurface(window_.get());
  if (pixels == nullptr || pixels->w != bufferWidth_ || pixels->h != bufferHeight_) {
    return nullptr;
  }
  SDL_RenderFlush(renderer_.get());  // what was drawn before lies under what comes next
  return pixels;
}

// A blended box drawn straight into the window's pixels, with SDL's own results but several
// pixels at a time (a fade covers the whole frame every frame it lasts).
bool SdlPlatform::FillBoxInWindowPixels(const SDL_Rect& box) {
  if (!drawStraight_) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  Uint8 a = 0;
  SDL_GetRenderDrawBlendMode(renderer_.get(), &mode);
  SDL_GetRenderDrawColor(renderer_.get(), &r, &g, &b, &a);
  if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
  SDL_Surface* pixels = FlushedWindowPixels();
  return pixels != nullptr && BlendFillBox(pixels, box, mode, r, g, b, a);
}

// A picture drawn scaled and blended straight into the window's pixels, with SDL's own results
// but four pixels at a time.
bool SdlPlatform::BlendPictureInWindowPixels(const SdlDrawCache::Draw& draw) {
  if (!drawStraight_) return false;
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(draw.picture, &mode) != 0 || mode != SDL_ScaleModeNearest) {
    return false;
  }
  SDL_Surface* pixels = FlushedWindowPixels();
  return pixels != nullptr && BlendScaledPicture(draw.pixels, draw.source, pixels, draw.target);
}

// A picture whose pixels are each opaque or transparent, drawn at a whole scale straight into
// the window's pixels: its opaque pixels copied, with SDL's own bytes.
bool SdlPlatform::CopySharpInWindowPixels(const SdlDrawCache::Draw& draw) {
  if (!drawStraight_) return false;
  const bool scaled = draw.source.w != draw.target.w || draw.source.h != draw.target.h;
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  if (scaled &&
      (SDL_GetTextureScaleMode(draw.picture, &mode) != 0 || mode != SDL_ScaleModeNearest)) {
    return false;
  }
  SDL_Surface* pixels = FlushedWindowPixels();
  return pixels != nullptr && CopySharpPicture(draw.pixels, draw.source, pixels, draw.target);
}

// A plain string with the default font; an edged font type draws a black edge.
void SdlPlatform::DrawString(int x, int y, std::string_view text, Color color) {
  DrawText(x, y, text, color, 0x000000);
}

void SdlPlatform::DrawText(int x, int y, std::string_view text, Color color, Color edgeColor) {
  if (!renderer_) return;
  FrameDraw draw = StateDraw(FrameDraw::Kind::Text);
  draw.x1 = x;
  draw.y1 = y;
  draw.color = color;
  draw.edgeColor = edgeColor;
  draw.fontSize = font_.Size();
  draw.fontType = font_.Type();
  Submit(draw, text);
}

std::size_t SdlPlatform::TextLayers(const FrameDraw& draw, std::string_view text,
                                    std::span<SdlDrawCache::Draw, SdlDrawCache::MaxLayers> layers) {
  const int size = font_.Size();
  const int type = font_.Type();
  const bool sameFont = draw.fontSize == size && draw.fontType == type;
  if (!sameFont) {
    font_.SetSize(draw.fontSize);
    font_.SetType(draw.fontType);
  }
  const DrawState current = SwapDrawState(StateOf(draw));
  const std::size_t count = font_.Layers(renderer_.get(), draw.x1, draw.y1, text, draw.color,
                                         draw.edgeColor, TextureStyle(true), layers);
  SwapDrawState(current);
  if (!sameFont) {
    font_.SetSize(size);
    font_.SetType(type);
  }
  return count;
}

SDL_Rect SdlPlatform::MakeText(const FrameDraw& draw, std::string_view text) {
  std::array<SdlDrawCache::Draw, SdlDrawCache::MaxLayers> layers;
  const std::size_t count = TextLayers(draw, text, layers);
  drawCache_.DrawLayers(renderer_.get(), DrawTarget(), bufferWidth_, bufferHeight_,
                        std::span(layers).first(count));
  return LayersArea(std::span(layers).first(count));
}

// ---- Frames that repeat ----

SDL_Rect SdlPlatform::Measure(const FrameDraw& draw, std::string_view text) {
  switch (draw.kind) {
    case FrameDraw::Kind::Clear:
      return SDL_Rect{0, 0, bufferWidth_, bufferHeight_};
    case FrameDraw::Kind::Box:
      return BoxOf(draw);
    case FrameDraw::Kind::Picture: {
      if (images_.Find(draw.handle) == nullptr) return SDL_Rect{};
      const SDL_FRect target{draw.left, draw.top, draw.width, draw.height};
      SDL_Rect whole{};
      if (draw.angle == 0.0 && !draw.mirror && WholePixels(target, &whole)) return whole;
      return draw.angle == 0.0 ? Covering(target) : Anywhere;
    }
    case FrameDraw::Kind::MirroredPicture:
      if (images_.Find(draw.handle) == nullptr) return SDL_Rect{};
      return Covering(RectBetween(draw.x1, draw.y1, draw.x2, draw.y2));
    case FrameDraw::Kind::Text: {
      if (!renderer_) return Anywhere;
      std::array<SdlDrawCache::Draw, SdlDrawCache::MaxLayers> layers;
      return LayersArea(std::span(layers).first(TextLayers(draw, text, layers)));
    }
  }
  return Anywhere;
}

SdlPlatform::DrawState SdlPlatform::StateOf(const FrameDraw& draw) {
  return DrawState{draw.red, draw.green, draw.blue, draw.blend, draw.parameter};
}

// Puts the given drawing state in place and returns the one it replaced.
SdlPlatform::DrawState SdlPlatform::SwapDrawState(const DrawState& state) {
  const DrawState replaced{brightRed_, brightGreen_, brightBlue_, blendMode_, blendParameter_};
  brightRed_ = state.red;
  brightGreen_ = state.green;
  brightBlue_ = state.blue;
  blendMode_ = state.mode;
  blendParameter_ = state.parameter;
  return replaced;
}

FrameDraw SdlPlatform::StateDraw(FrameDraw::Kind kind) const {
  FrameDraw draw;
  draw.kind = kind;
  draw.red = brightRed_;
  draw.green = brightGreen_;
  draw.blue = brightBlue_;
  draw.blend = blendMode_;
  draw.parameter = blendParameter_;
  return draw;
}

void SdlPlatform::Submit(const FrameDraw& draw, std::string_view text) {
  if (!machinery_) {
    Make(draw, text);
    return;
  }
  const FrameRecall::Step step = recall_.Add(draw, text);
  const bool onlyRestore =
      step.restore && step.replayFrom == step.replayTo && !step.keep && !step.sparse;
  if (!step.hold && onlyRestore && FadeKeptPixels(draw)) return;
  Follow(step);
  if (!step.hold) Make(draw, text);
}

// A fade's frame: the kept pixels put back and a box blended over the whole frame, in one pass
// from the kept pixels into the window's. False, having done nothing to the pixels, for any
// other draw.
bool SdlPlatform::FadeKeptPixels(const FrameDraw& draw) {
  if (keptPixels_ == nullptr || !recall_.FadesWholeFrame(draw)) return false;
  drawCache_.RestoreMark();
  if (drawCache_.ClearPending()) return false;  // the kept pixels are to be cleared first
  return FadeFrom(keptPixels_.get(), draw);
}

// The box blended over the whole frame, each pixel from the given frame's worth of pixels.
bool SdlPlatform::FadeFrom(const std::uint32_t* from, const FrameDraw& draw) {
  SDL_Surface* pixels = FlushedWindowPixels();
  if (pixels == nullptr) return false;
  const DrawState current = SwapDrawState(StateOf(draw));
  ApplyDrawColor(draw.color);
  SwapDrawState(current);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  Uint8 a = 0;
  SDL_GetRenderDrawBlendMode(renderer_.get(), &blend);
  SDL_GetRenderDrawColor(renderer_.get(), &r, &g, &b, &a);
  const SDL_Rect box{0, 0, bufferWidth_, bufferHeight_};
  if (!BlendFillBoxFrom(reinterpret_cast<const unsigned char*>(from), bufferWidth_ * 4, pixels, box,
                        blend, r, g, b, a)) {
    return false;
  }
  drawCache_.OnChanged(box);
  keptDiffers_.AddEverything();
  unshown_.AddEverything();
  return true;
}

void SdlPlatform::Follow(const FrameRecall::Step& step) {
  if (step.sparse) {
    MakeWhereDiffers(step);
    return;
  }
  if (step.restore) RestoreWindowPixels();
  for (std::size_t i = step.replayFrom; i < step.replayTo; ++i) {
    Make(recall_.Draw(i), recall_.Text(i));
  }
  if (step.keep && KeepWindowPixels()) recall_.Kept();
}

void SdlPlatform::SettleFrame() {
  if (renderer_ && machinery_) Follow(recall_.Settle());
}

void SdlPlatform::ForgetFrames() {
  SettleFrame();
  recall_.Forget();
}

void SdlPlatform::Make(const FrameDraw& draw, std::string_view text) {
  // The state the draw was recorded with; a held draw made later may differ from the current.
  const DrawState current = SwapDrawState(StateOf(draw));
  SDL_Rect touched = Anywhere;
  switch (draw.kind) {
    case FrameDraw::Kind::Clear:
      drawCache_.Clear(renderer_.get());
      break;
    case FrameDraw::Kind::Box:
      touched = MakeBox(draw);
      break;
    case FrameDraw::Kind::Picture:
      touched = MakeCell(draw);
      break;
    case FrameDraw::Kind::MirroredPicture:
      touched = MakeMirrored(draw);
      break;
    case FrameDraw::Kind::Text:
      touched = MakeText(draw, text);
      break;
  }
  if (touched.w > 0 && touched.h > 0) {
    keptDiffers_.Add(touched);
    unshown_.Add(touched);
  }
  SwapDrawState(current);
}

namespace {

// Copies the region's pixels (four bytes each) between two frames' worth of rows.
void CopyRegion(const PixelRegion& region, const unsigned char* from, int fromPitch,
                unsigned char* to, int toPitch) {
  for (const SDL_Rect& rect : region.Rects()) {
    const auto bytes = static_cast<std::size_t>(rect.w) * 4;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      std::memcpy(to + static_cast<std::ptrdiff_t>(toPitch) * y + rect.x * 4,
                  from + static_cast<std::ptrdiff_t>(fromPitch) * y + rect.x * 4, bytes);
    }
  }
}

}  // namespace

// Keeps the window's pixels, and the draw cache's view of them, for FrameRecall.
bool SdlPlatform::KeepWindowPixels() {
  SDL_Surface* pixels = FlushedWindowPixels();
  if (pixels == nullptr || keptPixels_ == nullptr || pixels->format->BytesPerPixel != 4) {
    return false;
  }
  // Only where the window's pixels may differ from those kept before.
  CopyRegion(keptDiffers_, static_cast<const unsigned char*>(pixels->pixels), pixels->pitch,
             reinterpret_cast<unsigned char*>(keptPixels_.get()), bufferWidth_ * 4);
  keptDiffers_.Clear();
  drawCache_.Mark();
  return true;
}

void SdlPlatform::RestoreWindowPixels() {
  SDL_Surface* pixels = FlushedWindowPixels();
  if (pixels == nullptr || keptPixels_ == nullptr) return;
  CopyRegion(keptDiffers_, reinterpret_cast<const unsigned char*>(keptPixels_.get()),
             bufferWidth_ * 4, static_cast<unsigned char*>(pixels->pixels), pixels->pitch);
  for (const SDL_Rect& rect : keptDiffers_.Rects()) unshown_.Add(rect);
  keptDiffers_.Clear();
  drawCache_.RestoreMark();
}

// Puts the kept pixels back only where this frame's draws differ from the last one's, and makes
// only the draws that touch there. Everywhere else the window keeps the last frame's pixels,
// which still differ from the kept ones where the draws after them touched.
void SdlPlatform::MakeWhereDiffers(const FrameRecall::Step& step) {
  SDL_Surface* pixels = FlushedWindowPixels();
  if (pixels == nullptr || keptPixels_ == nullptr) return;
  const std::size_t end = recall_.DrawCount() - (step.underFade ? 1 : 0);
  const PixelRegion differing = keptDiffers_;
  const PixelRegion& region = recall_.Region();
  drawCache_.RestoreMark();
  bool whole = step.unfadedWhole;
  if (drawCache_.ClearPending()) {
    // The kept pixels wait for a clear of the whole frame: made from them in full instead.
    Follow(FrameRecall::Step{.restore = true, .replayFrom = recall_.KeptDraws(), .replayTo = end});
    whole = true;
  } else {
    CopyRegion(region, reinterpret_cast<const unsigned char*>(keptPixels_.get()), bufferWidth_ * 4,
               static_cast<unsigned char*>(pixels->pixels), pixels->pitch);
    for (const SDL_Rect& rect : region.Rects()) unshown_.Add(rect);
    for (const std::uint32_t index : recall_.Only()) {
      Make(recall_.Draw(index), recall_.Text(index));
    }
    // The draw cache's view went back to the kept pixels; outside the region the window still
    // holds what was drawn after them.
    for (const SDL_Rect& rect : differing.Rects()) drawCache_.OnChanged(rect);
  }
  if (step.underFade) FadeOverUnfaded(recall_.Draw(end), whole ? nullptr : &region);
}

// The window's pixels stand under the frame's closing fade (within the region, or everywhere
// when it is null; elsewhere the pixels kept under the last frame's fade stand for them): they
// are kept aside, and the fade is made from them.
void SdlPlatform::FadeOverUnfaded(const FrameDraw& fade, const PixelRegion* region) {
  // An opaque fade hides all there was to keep (the last frame of a fade-out).
  if (fade.blend == BlendMode::Alpha && fade.parameter == 255) {
    unfadedPixels_.reset();
    recall_.ForgetUnfaded();
    Make(fade, {});
    return;
  }
  SDL_Surface* pixels = FlushedWindowPixels();
  // Another frame's worth of memory, taken only while the draw cache holds copies of at most
  // one and a half frames (not while a backdrop and its dimmed copy are both kept, as around a
  // menu).
  if (!unfadedPixels_ && drawCache_.LargeCopiesArea() <= MaxLargeCopiesAreaBesideUnfaded) {
    unfadedPixels_.reset(static_cast<std::uint32_t*>(
        std::malloc(sizeof(std::uint32_t) * bufferWidth_ * bufferHeight_)));
  }
  if (pixels == nullptr || !unfadedPixels_) {
    recall_.ForgetUnfaded();
    Make(fade, {});
    return;
  }
  const PixelRegion everything(bufferWidth_, bufferHeight_);
  auto* unfaded = reinterpret_cast<unsigned char*>(unfadedPixels_.get());
  CopyRegion(region != nullptr ? *region : everything,
             static_cast<const unsigned char*>(pixels->pixels), pixels->pitch, unfaded,
             bufferWidth_ * 4);
  recall_.UnfadedKept();
  unfadedUsed_ = true;
  unfadedIdleFrames_ = 0;
  if (FadeFrom(unfadedPixels_.get(), fade)) return;
  CopyRegion(everything, unfaded, bufferWidth_ * 4, static_cast<unsigned char*>(pixels->pixels),
             pixels->pitch);
  keptDiffers_.AddEverything();
  unshown_.AddEverything();
  drawCache_.OnChangedEverywhere();
  Make(fade, {});
}

// ---- Default font ----

int SdlPlatform::SetFontSize(int size) { return font_.SetSize(size); }
int SdlPlatform::SetFontType(int type) { return font_.SetType(type); }
int SdlPlatform::GetFontSize() { return font_.Size(); }
int SdlPlatform::GetFontType() { return font_.Type(); }
int SdlPlatform::GetStringWidth(std::string_view text) { return font_.Width(text); }

void SdlPlatform::DrawEdgedString(int x, int y, std::string_view text, Color color,
                                  Color edgeColor) {
  DrawText(x, y, text, color, edgeColor);
}

// ---- Pictures ----

int SdlPlatform::LoadDividedImage(const std::string& path, int totalCells, int across, int down,
                                  int cellWidth, int cellHeight, int* handles) {
  if (!renderer_) return -1;
  ForgetFrames();
  framesSinceLoad_ = 0;
  const FileContents file = Os::ReadFileContents(path, MaxPictureFileBytes);
  if (file.status != ReadStatus::Ok) return -1;
  return images_.Load(renderer_.get(), reinterpret_cast<const unsigned char*>(file.bytes.data()),
                      file.bytes.size(), CellGrid{totalCells, across, down, cellWidth, cellHeight},
                      transparentRgb_, handles);
}

int SdlPlatform::CreateDividedImageFromMemory(const void* data, std::size_t size, int totalCells,
                                              int across, int down, int cellWidth, int cellHeight,
                                              int* handles) {
  if (!renderer_) return -1;
  ForgetFrames();
  return images_.Load(renderer_.get(), static_cast<const unsigned char*>(data), size,
                      CellGrid{totalCells, across, down, cellWidth, cellHeight}, transparentRgb_,
                      handles);
}

void SdlPlatform::DeleteAllImages() {
  ForgetFrames();
  drawCache_.Reset();
  images_.DeleteAll();
}

void SdlPlatform::SetDrawCacheEnabled(bool enabled) {
  ForgetFrames();
  drawCache_.SetEnabled(enabled);
}

void SdlPlatform::SetFrameMachinery(bool on) {
  ForgetFrames();
  machinery_ = on;
  if (!on) Log("frame machinery off: every frame drawn whole as it comes");
  // Back on, the cache waits for the next renderer to say whether it pays there.
  if (!on) drawCache_.SetEnabled(false);
}

void SdlPlatform::SetGraphicsRestoreCallback(GraphicsRestoreCallback callback) {
  restoreCallback_ = callback;
}

int SdlPlatform::GetImageSize(int handle, int* width, int* height) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr) return -1;
  if (width != nullptr) *width = cell->source.w;
  if (height != nullptr) *height = cell->source.h;
  return 0;
}

int SdlPlatform::DrawCell(int handle, const SDL_FRect& target, const SDL_FPoint* pivot,
                          double angle, bool transparent, bool mirror) {
  if (images_.Find(handle) == nullptr || !renderer_) return -1;
  FrameDraw draw = StateDraw(FrameDraw::Kind::Picture);
  draw.handle = handle;
  draw.left = target.x;
  draw.top = target.y;
  draw.width = target.w;
  draw.height = target.h;
  draw.pivoted = pivot != nullptr;
  if (pivot != nullptr) {
    draw.pivotX = pivot->x;
    draw.pivotY = pivot->y;
  }
  draw.angle = angle;
  draw.transparent = transparent;
  draw.mirror = mirror;
  Submit(draw);
  return 0;
}

SDL_Rect SdlPlatform::MakeCell(const FrameDraw& draw) {
  const SdlImages::Cell* cell = images_.Find(draw.handle);
  if (cell == nullptr) return SDL_Rect{};
  const SDL_FRect target{draw.left, draw.top, draw.width, draw.height};
  const SDL_FPoint pivotPoint{draw.pivotX, draw.pivotY};
  const SDL_FPoint* pivot = draw.pivoted ? &pivotPoint : nullptr;
  const double angle = draw.angle;
  const bool mirror = draw.mirror;
  const DrawStyle style = TextureStyle(draw.transparent);
  SDL_Rect whole{};
  if (angle == 0.0 && !mirror && WholePixels(target, &whole)) {
    drawCache_.DrawPicture(renderer_.get(), DrawTarget(), bufferWidth_, bufferHeight_,
                           SdlDrawCache::Draw{cell->texture, cell->source, whole, style,
                                              cell->sharpAlpha, cell->pixels});
    return whole;
  }
  drawCache_.FinishClear(renderer_.get());
  ApplyStyle(cell->texture, style);
  // The plain copy keeps the software renderer off its rotating path when nothing turns.
  if (angle == 0.0 && !mirror) {
    SDL_RenderCopyF(renderer_.get(), cell->texture, &cell->source, &target);
    drawCache_.OnChanged(Covering(target));
    return Covering(target);
  }
  SDL_RenderCopyExF(renderer_.get(), cell->texture, &cell->source, &target,
                    angle * 180.0 / std::numbers::pi, pivot,
                    mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  if (angle == 0.0) {
    drawCache_.OnChanged(Covering(target));
    return Covering(target);
  }
  drawCache_.OnChangedEverywhere();
  return Anywhere;
}

int SdlPlatform::DrawRotated(int x, int y, double scale, double angle, int handle, bool transparent,
                             bool mirror) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr) return -1;
  const double width = cell->source.w * scale;
  const double height = cell->source.h * scale;
  const SDL_FRect target{static_cast<float>(x - width / 2), static_cast<float>(y - height / 2),
                         static_cast<float>(width), static_cast<float>(height)};
  return DrawCell(handle, target, nullptr, angle, transparent, mirror);
}

int SdlPlatform::DrawRotatedAbout(int x, int y, int cx, int cy, double scale, double angle,
                                  int handle, bool transparent, bool mirror) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr) return -1;
  const SDL_FPoint pivot{static_cast<float>(cx * scale), static_cast<float>(cy * scale)};
  const SDL_FRect target{static_cast<float>(x - cx * scale), static_cast<float>(y - cy * scale),
                         static_cast<float>(cell->source.w * scale),
                         static_cast<float>(cell->source.h * scale)};
  return DrawCell(handle, target, &pivot, angle, transparent, mirror);
}

int SdlPlatform::DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr) return -1;
  if (x1 == x2 || y1 == y2) return 0;  // a rectangle without area shows nothing
  const SDL_FRect target = RectBetween(x1, y1, x2, y2);
  if (x2 > x1 && y2 > y1) return DrawCell(handle, target, nullptr, 0.0, transparent, false);
  // A reversed rectangle mirrors the picture on that axis.
  if (!renderer_) return -1;
  FrameDraw draw = StateDraw(FrameDraw::Kind::MirroredPicture);
  draw.handle = handle;
  draw.x1 = x1;
  draw.y1 = y1;
  draw.x2 = x2;
  draw.y2 = y2;
  draw.transparent = transparent;
  Submit(draw);
  return 0;
}

SDL_Rect SdlPlatform::MakeMirrored(const FrameDraw& draw) {
  const SdlImages::Cell* cell = images_.Find(draw.handle);
  if (cell == nullptr) return SDL_Rect{};
  const SDL_FRect target = RectBetween(draw.x1, draw.y1, draw.x2, draw.y2);
  drawCache_.FinishClear(renderer_.get());
  ApplyStyle(cell->texture, TextureStyle(draw.transparent));
  const int flip =
      (draw.x2 < draw.x1 ? SDL_FLIP_HORIZONTAL : 0) | (draw.y2 < draw.y1 ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_.get(), cell->texture, &cell->source, &target, 0.0, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  drawCache_.OnChanged(Covering(target));
  return Covering(target);
}

// ---- Screenshots ----

bool SdlPlatform::SaveBackBufferPng(const std::string& path) {
  if (!renderer_ || !HasDrawTarget()) return false;
  SettleFrame();
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, DrawTarget());
  drawCache_.FinishClear(renderer);
  SdlPtr<SDL_Surface> shot(
      SDL_CreateRGBSurfaceWithFormat(0, bufferWidth_, bufferHeight_, 24, SDL_PIXELFORMAT_RGB24));
  bool saved = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                            shot->pitch) == 0;
  SDL_SetRenderTarget(renderer, previous);
  saved = saved && IMG_SavePNG(shot.get(), path.c_str()) == 0;
  if (!saved) Log("cannot save the screenshot " + path + ": " + SDL_GetError());
  return saved;
}

std::uint32_t SdlPlatform::ReadBackBufferPixel(int x, int y) {
  if (!renderer_ || !HasDrawTarget()) return 0;
  SettleFrame();
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, DrawTarget());
  drawCache_.FinishClear(renderer);
  const SDL_Rect one{x, y, 1, 1};
  Uint32 pixel = 0;
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
  SDL_SetRenderTarget(renderer, previous);
  return pixel & 0x00FFFFFFu;
}

bool SdlPlatform::ReadBackBuffer(std::vector<std::uint32_t>* argb) {
  if (!renderer_ || !HasDrawTarget() || argb == nullptr) return false;
  SettleFrame();
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, DrawTarget());
  drawCache_.FinishClear(renderer);
  argb->assign(static_cast<std::size_t>(bufferWidth_) * bufferHeight_, 0);
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(),
                                         bufferWidth_ * 4) == 0;
  SDL_SetRenderTarget(renderer, previous);
  return read;
}

}  // namespace Platform
