// The SDL platform's drawing: back buffer, clearing and presenting, brightness and blend
// modes, boxes, the default font's strings, and pictures (loading, cells, placed draws).
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <vector>

#include "platform/os.h"
#include "platform/regular_file.h"
#include "platform/sdl_fill.h"
#include "platform/sdl_platform.h"

namespace Platform {
namespace {

// Pins a channel value into 0..255 before it is packed or used as a factor, so 300 becomes 255 and
// -5 becomes 0.
Uint8 ClampChannel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

// Takes the 8-bit channel at shift from a 0xRRGGBB colour and scales it by brightness / 255.
// Multiplying before dividing keeps the precision: red 0x80 at brightness 128 gives 128 * 128 /
// 255 = 64, and brightness 255 leaves the channel unchanged.
Uint8 Scaled(Color color, int shift, Uint8 brightness) {
  return static_cast<Uint8>(((color >> shift) & 0xFFu) * brightness / 255u);
}

// The target as whole pixels, when every edge lies on one (the draw cache's condition).
bool WholePixels(const SDL_FRect& target, SDL_Rect* whole) {
  // Above 2^24 a float no longer holds every integer, and the int conversion below must stay in
  // range.
  constexpr float Limit = 1 << 24;
  for (const float value : {target.x, target.y, target.w, target.h}) {
    // The negated comparison also refuses NaN and infinities, because any comparison with NaN is
    // false. A fractional edge such as x = 10.5 fails too, so that draw takes the uncached path.
    if (!(std::abs(value) < Limit) || std::floor(value) != value) return false;
  }
  *whole = SDL_Rect{static_cast<int>(target.x), static_cast<int>(target.y),
                    static_cast<int>(target.w), static_cast<int>(target.h)};
  return true;
}

// Whole pixels surely covering a target that may lie between them (one pixel spare each side,
// whichever way the renderer rounds).
SDL_Rect Covering(const SDL_FRect& target) {
  // Any non-finite or huge edge gives a rectangle from -2^24 that is 2^25 wide and high, which
  // counts as changing everything.
  constexpr float Limit = 1 << 24;
  const float right = target.x + target.w;
  const float bottom = target.y + target.h;
  for (const float value : {target.x, target.y, right, bottom}) {
    if (!(std::abs(value) < Limit)) return SDL_Rect{-(1 << 24), -(1 << 24), 1 << 25, 1 << 25};
  }
  // min and max allow a negative width or height. For x = 10.3 and w = 4.4, right is 14.7, so left
  // = 10 - 1 = 9 and farRight = 15 + 1 = 16, which makes a width of 7.
  const int left = static_cast<int>(std::floor(std::min(target.x, right))) - 1;
  const int top = static_cast<int>(std::floor(std::min(target.y, bottom))) - 1;
  const int farRight = static_cast<int>(std::ceil(std::max(target.x, right))) + 1;
  const int farBottom = static_cast<int>(std::ceil(std::max(target.y, bottom))) + 1;
  return SDL_Rect{left, top, farRight - left, farBottom - top};
}

}  // namespace

// Finds the largest rectangle with the back buffer's proportions that fits the output, centred.
// For an output 2W wide and H tall, the second branch gives width H * W / H = W at x = W / 2.
SDL_Rect LetterboxRect(int outputWidth, int outputHeight) {
  constexpr int W = SdlPlatform::BackBufferWidth;
  constexpr int H = SdlPlatform::BackBufferHeight;
  // A zero or negative output size falls back to the back buffer's own size at the origin.
  if (outputWidth <= 0 || outputHeight <= 0) return SDL_Rect{0, 0, W, H};
  // Compare outputWidth / W with outputHeight / H without rounding.
  if (static_cast<long long>(outputWidth) * H <= static_cast<long long>(outputHeight) * W) {
    // Integer division truncates, so the rectangle never exceeds the output. Any odd leftover
    // pixel of the centring goes to the bottom or right bar.
    const int height = static_cast<int>(static_cast<long long>(outputWidth) * H / W);
    return SDL_Rect{0, (outputHeight - height) / 2, outputWidth, height};
  }
  const int width = static_cast<int>(static_cast<long long>(outputHeight) * W / H);
  return SDL_Rect{(outputWidth - width) / 2, 0, width, outputHeight};
}

// ---- Screen ----

void SdlPlatform::SetDrawTargetBackBuffer() {
  // Without a renderer or draw target this does nothing.
  if (renderer_ && HasDrawTarget()) SDL_SetRenderTarget(renderer_.get(), DrawTarget());
}

void SdlPlatform::SetTransparentColor(int r, int g, int b) {
  // Packed as 0xRRGGBB, the same layout GetColor produces, and later handed to every picture load.
  transparentRgb_ =
      static_cast<Uint32>(ClampChannel(r) << 16 | ClampChannel(g) << 8 | ClampChannel(b));
}

void SdlPlatform::ClearDrawTarget() {
  // The clear goes through the draw cache. The paths that use the renderer outside the cache call
  // FinishClear before they draw or read.
  if (renderer_) drawCache_.Clear(renderer_.get());
}

// Integer scaling picks the largest whole factor that fits both axes. For an output 2.5W by 3H the
// factor is min(2, 3) = 2, giving a 2W by 2H rectangle at (W / 4, H / 2). When the output is
// smaller than the back buffer on either axis (factor 0), or scaling is not Integer, the letterbox
// is used.
SDL_Rect ScaledRect(Scaling scaling, int outputWidth, int outputHeight) {
  constexpr int W = SdlPlatform::BackBufferWidth;
  constexpr int H = SdlPlatform::BackBufferHeight;
  const int factor = std::min(outputWidth / W, outputHeight / H);
  if (scaling != Scaling::Integer || factor < 1) return LetterboxRect(outputWidth, outputHeight);
  return SDL_Rect{(outputWidth - W * factor) / 2, (outputHeight - H * factor) / 2, W * factor,
                  H * factor};
}

// The usable area minus the window frame is the room for the client area. If the back buffer fits
// there, or the area is unknown (non-positive), the window starts at the back buffer's size;
// otherwise it gets the letterbox that fits, and each side is kept at least 1.
SDL_Point FirstWindowSize(const SDL_Rect& usable) {
  constexpr int W = SdlPlatform::BackBufferWidth;
  constexpr int H = SdlPlatform::BackBufferHeight;
  const int width = usable.w - WindowFrameWidth;
  const int height = usable.h - WindowFrameHeight;
  if (usable.w <= 0 || usable.h <= 0 || (width >= W && height >= H)) return SDL_Point{W, H};
  const SDL_Rect fitted = LetterboxRect(std::max(width, 1), std::max(height, 1));
  return SDL_Point{std::max(fitted.w, 1), std::max(fitted.h, 1)};
}

// Order matters: the pending clear is finished, the back buffer is composed into the window, and
// only then is the window shown.
void SdlPlatform::Present() {
  if (!renderer_ || !HasDrawTarget()) return;
  drawCache_.FinishClear(renderer_.get());
  ComposeWindow();
  ShowWindow();
}

void SdlPlatform::ComposeWindow() {
  SDL_Renderer* renderer = renderer_.get();
  // A null target means the window itself.
  SDL_SetRenderTarget(renderer, nullptr);
  if (drawStraight_) return;  // the frame is already there
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  const SDL_Rect target = ScaledRect(scaling_, outputWidth, outputHeight);
  // Bars are cleared to opaque black only when the scaled frame leaves part of the output
  // uncovered. Blend mode none makes the clear replace what was there.
  if (target.w != outputWidth || target.h != outputHeight) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  // Whole factors keep their pixels sharp; other sizes look better smoothed.
  const bool whole = target.w % BackBufferWidth == 0 && target.h % BackBufferHeight == 0;
  // For example, an exact 2x factor stays nearest-neighbour, while a letterbox of an odd size is
  // filtered linearly.
  SDL_SetTextureScaleMode(backBuffer_.get(), whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer, backBuffer_.get(), nullptr, &target);
}

void SdlPlatform::ShowWindow() {
  SDL_RenderPresent(renderer_.get());
  // Drawing of the next frame goes back to the draw target right after presenting, and the cache
  // and target choice are updated for it.
  SDL_SetRenderTarget(renderer_.get(), DrawTarget());
  drawCache_.OnPresented();
  ChooseDrawTarget();
  // Once loading has settled, what decoding and parsing freed goes back to the system instead
  // of staying counted against the game for the rest of the run.
  if (framesSinceLoad_ >= 0 && ++framesSinceLoad_ > LoadSettleFrames) {
    Os::ReleaseFreedMemory();
    framesSinceLoad_ = -1;
  }
}

bool SdlPlatform::SaveWindowPng(const std::string& path) {
  int width = 0;
  int height = 0;
  // A failure to read the output size fails the save without logging; later failures are logged
  // with SDL's error.
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return false;
  SdlPtr<SDL_Surface> shot(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
  // A 24-bit RGB surface of the output's size receives the pixels; any failed step leaves saved
  // false.
  const bool saved = shot &&
                     SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB24,
                                          shot->pixels, shot->pitch) == 0 &&
                     IMG_SavePNG(shot.get(), path.c_str()) == 0;
  if (!saved) Log("cannot save the screenshot " + path + ": " + SDL_GetError());
  return saved;
}

SDL_Point SdlPlatform::WindowPixelSize() {
  SDL_Point size{0, 0};
  // Stays {0, 0} when there is no renderer.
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

// For example, (300, 128, -1) gives 0xFF8000.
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
      // Without blending, only a transparent draw blends, so the picture's transparent pixels
      // still show through; alpha stays full.
      style.blend = transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
      style.alpha = 255;
      break;
  }
  return style;
}

void SdlPlatform::ApplyDrawColor(Color color) {
  // Boxes take the brightness and blend mode like pictures, but never count as transparent, so
  // with no blend mode a box replaces the pixels under it.
  const DrawStyle style = TextureStyle(false);
  SDL_SetRenderDrawBlendMode(renderer_.get(), style.blend);
  SDL_SetRenderDrawColor(renderer_.get(), Scaled(color, 16, style.red),
                         Scaled(color, 8, style.green), Scaled(color, 0, style.blue), style.alpha);
}

void SdlPlatform::DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) {
  if (!renderer_) return;
  // Corners may come in either order. The size is the plain difference, so (10, 10) to (13, 12) is
  // a 3 by 2 box, and a zero width or height draws nothing.
  const SDL_Rect box{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
  if (box.w == 0 || box.h == 0) return;
  drawCache_.FinishClear(renderer_.get());
  ApplyDrawColor(color);
  // The changed area is recorded with the cache before the box is drawn.
  drawCache_.OnChanged(box);
  if (filled) {
    // A filled box first tries the direct write into the window's pixels and falls back to the
    // renderer.
    if (FillBoxInWindowPixels(box)) return;
    SDL_RenderFillRect(renderer_.get(), &box);
  } else {
    SDL_RenderDrawRect(renderer_.get(), &box);
  }
}

// The window's pixels, with everything queued so far drawn into them, for drawing there
// directly; null unless the frame goes straight into a window of its size.
SDL_Surface* SdlPlatform::FlushedWindowPixels() {
  if (!drawStraight_) return nullptr;
  SDL_Surface* pixels = SDL_GetWindowSurface(window_.get());
  // Direct writes are only valid when the window surface matches the back buffer pixel for pixel.
  if (pixels == nullptr || pixels->w != BackBufferWidth || pixels->h != BackBufferHeight) {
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
  // Only blend and additive modes have a fast fill; any other mode falls back to the renderer.
  if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
  SDL_Surface* pixels = FlushedWindowPixels();
  return pixels != nullptr && BlendFillBox(pixels, box, mode, r, g, b, a);
}

// A picture drawn scaled and blended straight into the window's pixels, with SDL's own results
// but four pixels at a time.
bool SdlPlatform::BlendPictureInWindowPixels(const SdlDrawCache::Draw& draw) {
  if (!drawStraight_) return false;
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  // Only nearest-neighbour scaling is reproduced by the direct path, so a linear or unreadable
  // mode falls back.
  if (SDL_GetTextureScaleMode(draw.picture, &mode) != 0 || mode != SDL_ScaleModeNearest) {
    return false;
  }
  SDL_Surface* pixels = FlushedWindowPixels();
  return pixels != nullptr && BlendScaledPicture(draw.pixels, draw.source, pixels, draw.target);
}

// A plain string with the default font; an edged font type draws a black edge.
void SdlPlatform::DrawString(int x, int y, std::string_view text, Color color) {
  DrawText(x, y, text, color, 0x000000);
}

void SdlPlatform::DrawText(int x, int y, std::string_view text, Color color, Color edgeColor) {
  if (!renderer_) return;
  // Layers fills at most MaxLayers draws and returns how many it used. Only those are passed to
  // the cache.
  std::array<SdlDrawCache::Draw, SdlDrawCache::MaxLayers> layers;
  const std::size_t count =
      font_.Layers(renderer_.get(), x, y, text, color, edgeColor, TextureStyle(true), layers);
  drawCache_.DrawLayers(renderer_.get(), DrawTarget(), BackBufferWidth, BackBufferHeight,
                        std::span(layers).first(count));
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
  // Any load restarts the count of frames before the freed memory is released.
  framesSinceLoad_ = 0;
  std::vector<unsigned char> bytes;
  // Files larger than MaxPictureFileBytes are refused with -1, like unreadable ones.
  if (!ReadRegularFile(path, MaxPictureFileBytes, &bytes)) return -1;
  return images_.Load(renderer_.get(), bytes.data(), bytes.size(),
                      CellGrid{totalCells, across, down, cellWidth, cellHeight}, transparentRgb_,
                      handles);
}

int SdlPlatform::CreateDividedImageFromMemory(const void* data, std::size_t size, int totalCells,
                                              int across, int down, int cellWidth, int cellHeight,
                                              int* handles) {
  if (!renderer_) return -1;
  return images_.Load(renderer_.get(), static_cast<const unsigned char*>(data), size,
                      CellGrid{totalCells, across, down, cellWidth, cellHeight}, transparentRgb_,
                      handles);
}

void SdlPlatform::DeleteAllImages() {
  // The cache is reset first, because the draws it was handed carry the cells' textures and
  // pixels.
  drawCache_.Reset();
  images_.DeleteAll();
}

void SdlPlatform::SetDrawCacheEnabled(bool enabled) { drawCache_.SetEnabled(enabled); }

void SdlPlatform::SetGraphicsRestoreCallback(GraphicsRestoreCallback callback) {
  restoreCallback_ = callback;
}

int SdlPlatform::GetImageSize(int handle, int* width, int* height) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr) return -1;
  // Either out-pointer may be null to skip it.
  if (width != nullptr) *width = cell->source.w;
  if (height != nullptr) *height = cell->source.h;
  return 0;
}

int SdlPlatform::DrawCell(int handle, const SDL_FRect& target, const SDL_FPoint* pivot,
                          double angle, bool transparent, bool mirror) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr || !renderer_) return -1;
  const DrawStyle style = TextureStyle(transparent);
  SDL_Rect whole{};
  // Only unturned, unmirrored draws onto whole pixels go through the draw cache; everything else
  // goes to the renderer after the pending clear is finished.
  if (angle == 0.0 && !mirror && WholePixels(target, &whole)) {
    drawCache_.DrawPicture(renderer_.get(), DrawTarget(), BackBufferWidth, BackBufferHeight,
                           SdlDrawCache::Draw{cell->texture, cell->source, whole, style,
                                              cell->sharpAlpha, cell->pixels});
    return 0;
  }
  drawCache_.FinishClear(renderer_.get());
  // Blend, alpha and colour modulation are set on each draw, since they are state of the texture
  // and not of this draw.
  SDL_SetTextureBlendMode(cell->texture, style.blend);
  SDL_SetTextureAlphaMod(cell->texture, style.alpha);
  SDL_SetTextureColorMod(cell->texture, style.red, style.green, style.blue);
  // The plain copy keeps the software renderer off its rotating path when nothing turns.
  if (angle == 0.0 && !mirror) {
    SDL_RenderCopyF(renderer_.get(), cell->texture, &cell->source, &target);
    drawCache_.OnChanged(Covering(target));
  } else {
    SDL_RenderCopyExF(renderer_.get(), cell->texture, &cell->source, &target,
                      angle * 180.0 / std::numbers::pi, pivot,
                      mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    // A mirror alone stays inside the covering rectangle; any turn may reach anywhere, so the
    // whole target counts as changed.
    if (angle == 0.0) {
      drawCache_.OnChanged(Covering(target));
    } else {
      drawCache_.OnChangedEverywhere();
    }
  }
  return 0;
}

int SdlPlatform::DrawRotated(int x, int y, double scale, double angle, int handle, bool transparent,
                             bool mirror) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr) return -1;
  // The scaled cell is centred on (x, y). A 32 by 16 cell at scale 2 around (100, 50) gets the
  // target (68, 34, 64, 32).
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
  // The pivot is relative to the target's top-left corner, so the picture's point (cx, cy) lands
  // on (x, y). With cx = 8 at scale 2, the pivot is 16 and the target starts at x - 16.
  const SDL_FPoint pivot{static_cast<float>(cx * scale), static_cast<float>(cy * scale)};
  const SDL_FRect target{static_cast<float>(x - cx * scale), static_cast<float>(y - cy * scale),
                         static_cast<float>(cell->source.w * scale),
                         static_cast<float>(cell->source.h * scale)};
  return DrawCell(handle, target, &pivot, angle, transparent, mirror);
}

int SdlPlatform::DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
  const SdlImages::Cell* cell = images_.Find(handle);
  if (cell == nullptr) return -1;
  // Nothing is drawn, but the call still counts as a success.
  if (x1 == x2 || y1 == y2) return 0;  // a rectangle without area shows nothing
  const SDL_FRect target{static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
                         static_cast<float>(std::abs(x2 - x1)),
                         static_cast<float>(std::abs(y2 - y1))};
  // Only the upright case can reach the draw cache through DrawCell.
  if (x2 > x1 && y2 > y1) return DrawCell(handle, target, nullptr, 0.0, transparent, false);
  // A reversed rectangle mirrors the picture on that axis.
  if (!renderer_) return -1;
  drawCache_.FinishClear(renderer_.get());
  const DrawStyle style = TextureStyle(transparent);
  SDL_SetTextureBlendMode(cell->texture, style.blend);
  SDL_SetTextureAlphaMod(cell->texture, style.alpha);
  SDL_SetTextureColorMod(cell->texture, style.red, style.green, style.blue);
  // For x1 = 50 and x2 = 10, the target starts at 10 with width 40 and is flipped horizontally;
  // both flags combine when both axes are reversed.
  const int flip = (x2 < x1 ? SDL_FLIP_HORIZONTAL : 0) | (y2 < y1 ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_.get(), cell->texture, &cell->source, &target, 0.0, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  drawCache_.OnChanged(Covering(target));
  return 0;
}

// ---- Screenshots ----

bool SdlPlatform::SaveBackBufferPng(const std::string& path) {
  if (!renderer_ || !HasDrawTarget()) return false;
  SDL_Renderer* renderer = renderer_.get();
  // The back buffer is read by making it the render target for a moment. The previous target is
  // restored before the file is written.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, DrawTarget());
  drawCache_.FinishClear(renderer);
  SdlPtr<SDL_Surface> shot(SDL_CreateRGBSurfaceWithFormat(0, BackBufferWidth, BackBufferHeight, 24,
                                                          SDL_PIXELFORMAT_RGB24));
  bool saved = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                            shot->pitch) == 0;
  SDL_SetRenderTarget(renderer, previous);
  saved = saved && IMG_SavePNG(shot.get(), path.c_str()) == 0;
  if (!saved) Log("cannot save the screenshot " + path + ": " + SDL_GetError());
  return saved;
}

std::uint32_t SdlPlatform::ReadBackBufferPixel(int x, int y) {
  if (!renderer_ || !HasDrawTarget()) return 0;
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, DrawTarget());
  drawCache_.FinishClear(renderer);
  // A failed read leaves pixel 0. Coordinates are not checked here, and alpha is masked off to
  // give 0xRRGGBB.
  const SDL_Rect one{x, y, 1, 1};
  Uint32 pixel = 0;
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
  SDL_SetRenderTarget(renderer, previous);
  return pixel & 0x00FFFFFFu;
}

bool SdlPlatform::ReadBackBuffer(std::vector<std::uint32_t>* argb) {
  if (!renderer_ || !HasDrawTarget() || argb == nullptr) return false;
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, DrawTarget());
  drawCache_.FinishClear(renderer);
  // The buffer is sized to the back buffer and zeroed first; the pitch is four bytes per 32-bit
  // ARGB pixel.
  argb->assign(static_cast<std::size_t>(BackBufferWidth) * BackBufferHeight, 0);
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(),
                                         BackBufferWidth * 4) == 0;
  SDL_SetRenderTarget(renderer, previous);
  return read;
}

}  // namespace Platform
