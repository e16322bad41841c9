// The floors: a gameplay frame and a settings-menu frame drawn with plain SDL calls, and an
// empty frame, on a window and renderer of their own beside the game's.
#include "bench/floors.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "bench/timing.h"
#include "platform/render/sdl_font.h"
#include "platform/render/sdl_handles.h"

namespace Bench {
namespace {

using Platform::SdlPtr;

// The size of the window and of the back buffer. The warm-up rounds draw all three floors, each
// round, at the end of SetUp, before any frame is timed.
constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int WarmUpFrames = 50;

// The texts of a settings-menu frame: six labels, five values and one help text.
constexpr std::array<const char*, 12> MenuTexts = {
    "SE VOLUME", "BGM VOLUME",         "SCREEN",
    "DRAW",      "FPS CONTROL",        "BACK",
    "* * * * -", "* * * * -",          "Window",
    "Software",  "Timer(recommended)", "効果音の音量を調節します。"};

// Prints the step that failed with SDL's error text and returns false, so bool functions can end
// with return Fail(...).
bool Fail(const char* what) {
  std::fprintf(stderr, "lumivesk-bench: floors: %s: %s\n", what, SDL_GetError());
  return false;
}

}  // namespace

// Cells are numbered row by row, left to right. With across = 8 and 64-pixel cells, index 10 is
// column 2, row 1, which gives x = 128 and y = 64.
SDL_Rect FloorRenderer::Picture::Cell(int index) const {
  return SDL_Rect{(index % across) * cellWidth, (index / across) * cellHeight, cellWidth,
                  cellHeight};
}

FloorRenderer::FloorRenderer() = default;

// Everything is released before SDL's video is handed back.
FloorRenderer::~FloorRenderer() {
  // Every texture belongs to renderer_, so the texts and pictures go first, then the back buffer,
  // the renderer and the window. TTF and video are shut down last, and only if SetUp got far
  // enough to start them.
  texts_.clear();
  for (Picture* picture :
       {&background_, &titleBg_, &card_, &card2_, &cardTarget_, &player_, &ascii8_}) {
    picture->texture.reset();
  }
  backBuffer_.reset();
  renderer_.reset();
  window_.reset();
  if (ttfStarted_) TTF_Quit();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A failure part-way leaves whatever was already made for the destructor to release, using the
// started flags.
bool FloorRenderer::SetUp(const std::string& resourceDir) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("SDL_InitSubSystem");
  videoStarted_ = true;
  if (TTF_Init() != 0) return Fail("TTF_Init");
  ttfStarted_ = true;
  window_.reset(SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Width,
                                 Height, 0));
  if (!window_) return Fail("window");
  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) return Fail("renderer");
  backBuffer_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_TARGET, Width, Height));
  if (!backBuffer_) return Fail("back buffer");
  // With no blending, Present's copy replaces the window's pixels instead of mixing with them.
  // Every draw from here on lands in the back buffer.
  SDL_SetTextureBlendMode(backBuffer_.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer_.get(), backBuffer_.get());

  const std::string images = resourceDir + "/image/";
  // The && chain stops at the first failure, so a missing picture skips every later load and the
  // texts. The cell sizes given here decide how Cell slices each sheet.
  const bool ready = LoadPicture(images + "background.png", 512, 384, &background_) &&
                     LoadPicture(images + "titleBg.png", 512, 384, &titleBg_) &&
                     LoadPicture(images + "card.png", 64, 64, &card_) &&
                     LoadPicture(images + "card2.png", 64, 64, &card2_) &&
                     LoadPicture(images + "cardTarget.png", 64, 64, &cardTarget_) &&
                     LoadPicture(images + "player.png", 32, 32, &player_) &&
                     LoadPicture(images + "ascii8.png", 8, 8, &ascii8_) && MakeTexts();
  if (!ready) return false;
  for (int i = 0; i < WarmUpFrames; ++i) {
    for (Floor floor : {Floor::Present, Floor::Sprites, Floor::Menu}) TimeFrame(floor);
  }
  return true;
}

// Decoded to ARGB8888 with magenta keyed out, as the platform makes its textures.
bool FloorRenderer::LoadPicture(const std::string& path, int cellWidth, int cellHeight,
                                Picture* picture) {
  SdlPtr<SDL_Surface> decoded(IMG_Load(path.c_str()));
  if (!decoded) return Fail(path.c_str());
  SdlPtr<SDL_Surface> pixels(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!pixels) return Fail(path.c_str());
  for (int y = 0; y < pixels->h; ++y) {
    // Rows are stepped by pitch, not by width times four, because a surface's rows may be padded.
    auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * pixels->pitch);
    for (int x = 0; x < pixels->w; ++x) {
      // Only pixels whose colour bits are exactly magenta lose their alpha; 0xFFFF00FF becomes
      // 0x00FF00FF, and every other pixel keeps its alpha.
      if ((row[x] & 0x00FFFFFFu) == 0xFF00FFu) row[x] &= 0x00FFFFFFu;
    }
  }
  picture->texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), pixels.get()));
  if (!picture->texture) return Fail(path.c_str());
  picture->cellWidth = cellWidth;
  picture->cellHeight = cellHeight;
  // across counts the whole cells in one row of the sheet; a 512-pixel-wide sheet of 64-pixel
  // cells gives 8.
  picture->across = pixels->w / cellWidth;
  return true;
}

// The twelve menu lines rasterised once, glyphs and a one-pixel edge, as the font cache holds
// them.
bool FloorRenderer::MakeTexts() {
  const auto font = Platform::FindDefaultFont();
  if (!font) {
    std::fprintf(stderr, "lumivesk-bench: floors: no Japanese-capable font\n");
    return false;
  }
  // Two handles on the same font file at 24 points: one plain, one given a one-pixel outline
  // below. The outlined rendering is the larger one, so DrawMenu draws it one pixel up and to the
  // left of the glyphs.
  SdlPtr<TTF_Font> plain(TTF_OpenFont(font->file.c_str(), 24));
  SdlPtr<TTF_Font> outlined(TTF_OpenFont(font->file.c_str(), 24));
  if (!plain || !outlined) return Fail(font->file.c_str());
  TTF_SetFontOutline(outlined.get(), 1);
  constexpr SDL_Color White{255, 255, 255, 255};
  // One Text per MenuTexts entry, kept in the same order; DrawMenu places each line by its index.
  // The sizes are stored so drawing never has to query the textures.
  for (const char* line : MenuTexts) {
    SdlPtr<SDL_Surface> glyphs(TTF_RenderUTF8_Blended(plain.get(), line, White));
    SdlPtr<SDL_Surface> edge(TTF_RenderUTF8_Blended(outlined.get(), line, White));
    if (!glyphs || !edge) return Fail(line);
    Text text;
    text.glyphs.reset(SDL_CreateTextureFromSurface(renderer_.get(), glyphs.get()));
    text.edge.reset(SDL_CreateTextureFromSurface(renderer_.get(), edge.get()));
    if (!text.glyphs || !text.edge) return Fail(line);
    text.glyphsSize = SDL_Rect{0, 0, glyphs->w, glyphs->h};
    text.edgeSize = SDL_Rect{0, 0, edge->w, edge->h};
    texts_.push_back(std::move(text));
  }
  return true;
}

// (cx, cy) is the centre, and the cell is scaled about it: a 64-pixel cell at scale 2 centred at
// (512, 384) covers 448 to 576 across. The blend mode and alpha are set on every call because the
// same texture is drawn with different settings, such as card2_ at alpha 32 and at 255.
void FloorRenderer::Copy(const Picture& picture, int cell, float cx, float cy, float scale,
                         SDL_BlendMode blend, Uint8 alpha) {
  const SDL_Rect source = picture.Cell(cell);
  const float w = static_cast<float>(source.w) * scale;
  const float h = static_cast<float>(source.h) * scale;
  const SDL_FRect target{cx - w / 2, cy - h / 2, w, h};
  SDL_SetTextureBlendMode(picture.texture.get(), blend);
  SDL_SetTextureAlphaMod(picture.texture.get(), alpha);
  SDL_RenderCopyF(renderer_.get(), picture.texture.get(), &source, &target);
}

// Takes two corners, not a size: the box runs from x1 to x2 with width x2 - x1. grey fills all
// three colour channels.
void FloorRenderer::Box(int x1, int y1, int x2, int y2, SDL_BlendMode blend, Uint8 grey,
                        Uint8 alpha) {
  const SDL_Rect box{x1, y1, x2 - x1, y2 - y1};
  SDL_SetRenderDrawBlendMode(renderer_.get(), blend);
  SDL_SetRenderDrawColor(renderer_.get(), grey, grey, grey, alpha);
  SDL_RenderFillRect(renderer_.get(), &box);
}

void FloorRenderer::DrawLine(SDL_Texture* texture, const SDL_Rect& target, Uint8 alpha) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, alpha);
  SDL_RenderCopy(renderer_.get(), texture, nullptr, &target);
}

// Draws into the window, then points the render target back at the back buffer so the next frame's
// draws land there again.
void FloorRenderer::Present() {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderCopy(renderer, backBuffer_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_SetRenderTarget(renderer, backBuffer_.get());
}

// Each draw runs 200 times. SDL's command queue is flushed before the start time so earlier queued
// work is not charged to the draw, and again before the stop time so the draw's own queued work is
// counted.
std::vector<FloorRenderer::Part> FloorRenderer::TimeParts() {
  constexpr int Runs = 200;
  constexpr int bx = Width / 2 - 132;
  constexpr int by = Height / 2 - 265;
  // Fifty copies of one cell in 10 rows of 5 at 66-pixel spacing, the same grid DrawGameplay uses
  // for the board.
  const auto cells = [&](const Picture& picture, int cell, Uint8 alpha) {
    for (int i = 0; i < 50; ++i) {
      Copy(picture, cell, static_cast<float>(bx + 66 * (i % 5)),
           static_cast<float>(by + 66 * (i / 5)), 1.0f, SDL_BLENDMODE_BLEND, alpha);
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> draws = {
      {"part_present_copy_ms", [&] { Present(); }},
      {"part_background_2x_opaque_ms",
       [&] { Copy(background_, 0, Width / 2, Height / 2, 2.0f, SDL_BLENDMODE_NONE, 255); }},
      {"part_title_2x_alpha64_ms",
       [&] { Copy(titleBg_, 0, Width / 2, Height / 2, 2.0f, SDL_BLENDMODE_BLEND, 64); }},
      {"part_50_cell_frames_alpha32_ms", [&] { cells(card2_, 2, 32); }},
      {"part_50_card_backs_ms", [&] { cells(card2_, 1, 255); }},
  };
  std::vector<Part> parts;
  for (const auto& [name, draw] : draws) {
    std::vector<double> samples;
    for (int i = 0; i < Runs; ++i) {
      SDL_RenderFlush(renderer_.get());
      const double start = ThreadCpuMilliseconds();
      draw();
      SDL_RenderFlush(renderer_.get());
      samples.push_back(ThreadCpuMilliseconds() - start);
    }
    parts.push_back({name, Median(std::move(samples))});
  }
  return parts;
}

// Clears to opaque black with no blending. The Present floor adds nothing between the clear and
// the present, so it times only those two.
double FloorRenderer::TimeFrame(Floor floor) {
  const double start = ThreadCpuMilliseconds();
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  if (floor == Floor::Sprites) DrawGameplay();
  if (floor == Floor::Menu) DrawMenu();
  Present();
  return ThreadCpuMilliseconds() - start;
}

// Background at twice its size, 50 cell frames and 50 cards (frame and card drawn cell by
// cell from the same pictures as the game), the cursor bars and cursor, two target panels at
// 2x, two figures at 4x and 60 glyphs (56 at 2x, 4 at 4x).
void FloorRenderer::DrawGameplay() {
  Copy(background_, 0, Width / 2, Height / 2, 2.0f, SDL_BLENDMODE_NONE, 255);
  constexpr int bx = Width / 2 - 132;
  constexpr int by = Height / 2 - 265;
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 5; ++column) {
      const auto x = static_cast<float>(bx + 66 * column);
      const auto y = static_cast<float>(by + 66 * row);
      Copy(card2_, 2, x, y, 1.0f, SDL_BLENDMODE_BLEND, 32);
      // As in play: nearly every card shows a back (seen or not), two show their faces.
      const int cell = row * 5 + column;
      // cell % 25 == 12 holds only for cells 12 and 37, the two face-up cards. They show card_
      // cells 12 and 5 (37 % 16). Every other card alternates between card2_ cells 0 and 1.
      if (cell % 25 == 12) {
        Copy(card_, cell % 16, x, y, 1.0f, SDL_BLENDMODE_BLEND, 255);
      } else {
        Copy(card2_, cell % 2, x, y, 1.0f, SDL_BLENDMODE_BLEND, 255);
      }
    }
  }
  // Two additive cursor bars: one runs down column 2 from 48 pixels above the board, and one runs
  // across row 9. The cursor is drawn where they cross, at alpha 192.
  Box(bx + 66 * 2 - 32, by - 48, bx + 66 * 2 + 32, by + 642, SDL_BLENDMODE_ADD, 255, 40);
  Box(bx - 48, by + 66 * 9 - 32, bx + 312, by + 66 * 9 + 32, SDL_BLENDMODE_ADD, 255, 40);
  Copy(card2_, 3, bx + 66 * 2, by + 66 * 9, 1.0f, SDL_BLENDMODE_BLEND, 192);
  Copy(cardTarget_, 7, 192, 256, 2.0f, SDL_BLENDMODE_BLEND, 255);
  Copy(cardTarget_, 2, 192, 416, 2.0f, SDL_BLENDMODE_BLEND, 255);
  Copy(player_, 0, Width / 2 - 256, Height - 128, 4.0f, SDL_BLENDMODE_BLEND, 255);
  Copy(player_, 1, Width / 2 + 256, Height - 128, 4.0f, SDL_BLENDMODE_BLEND, 255);
  // Four rows of 14 glyphs from ascii8 cells 33 to 88, spaced 12 pixels across and 40 pixels down.
  for (int i = 0; i < 56; ++i) {
    const auto x = static_cast<float>(704 + 12 * (i % 14));
    const auto y = static_cast<float>(176 + 40 * (i / 14));
    Copy(ascii8_, 33 + i, x, y, 2.0f, SDL_BLENDMODE_BLEND, 255);
  }
  for (int i = 0; i < 4; ++i) {
    Copy(ascii8_, 16 + i, static_cast<float>(800 + 24 * i), 232, 4.0f, SDL_BLENDMODE_BLEND, 255);
  }
}

// The dimmed title picture, the highlight band, twelve text lines (edge and glyphs) and the
// help band.
void FloorRenderer::DrawMenu() {
  Copy(titleBg_, 0, Width / 2, Height / 2, 2.0f, SDL_BLENDMODE_BLEND, 64);
  Box(0, 110, Width, 142, SDL_BLENDMODE_BLEND, 255, 128);
  // Texts 0 to 5 are labels at x = 128 on these rows. Texts 6 to 10 are values at x = 512 on the
  // first five rows at alpha 128; for example, text 8, "Window", lands at (512, 256). Text 11 is
  // the help line near the bottom.
  constexpr std::array<int, 6> rows = {112, 160, 256, 304, 352, 448};
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    int x = 128;
    int y = 0;
    Uint8 alpha = 255;
    if (i < 6) {
      y = rows[i];
    } else if (i < 11) {
      x = Width / 2;
      y = rows[i - 6];
      alpha = 128;
    } else {
      x = 32;
      y = Height - 128;
      // The dark help band is drawn inside the loop, just before the last text, so it lies beneath
      // that text; it spans y = 632 to 680.
      Box(0, Height - 136, Width, Height - 120 + 32, SDL_BLENDMODE_BLEND, 0, 128);
    }
    const Text& text = texts_[i];
    DrawLine(text.edge.get(), SDL_Rect{x - 1, y - 1, text.edgeSize.w, text.edgeSize.h}, alpha);
    DrawLine(text.glyphs.get(), SDL_Rect{x, y, text.glyphsSize.w, text.glyphsSize.h}, alpha);
  }
}

}  // namespace Bench
