// Error messages the player can read: drawn in the game's own window with the game's font.
// SDL's X11 message box draws with the X server's core fonts, which on most desktops (and
// under Xvfb) hold no Japanese, so the game's messages came out as mojibake there.
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace Platform {
namespace {

constexpr int PanelWidth = 800;
constexpr int PanelPadding = 28;
constexpr int TitleSize = 28;
constexpr int TextSize = 22;
constexpr int LineGap = 10;
constexpr int ButtonWidth = 160;
constexpr int ButtonHeight = 44;
constexpr SDL_Color White{255, 255, 255, 255};
constexpr SDL_Color Pale{220, 224, 236, 255};

// The message's lines: split at LF, a CR before it dropped.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// One line centred at centreX with its top at y, shrunk to maxWidth if it is wider.
// Returns the line's height.
int DrawLine(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int centreX, int y,
             int maxWidth, SDL_Color color) {
  if (text.empty()) return TTF_FontLineSkip(font);
  SdlPtr<SDL_Surface> surface(TTF_RenderUTF8_Blended(font, text.c_str(), color));
  if (!surface) return TTF_FontLineSkip(font);
  SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
  if (!texture) return surface->h;
  const int width = std::min(surface->w, maxWidth);
  const int height = surface->w > maxWidth ? surface->h * maxWidth / surface->w : surface->h;
  const SDL_Rect target{centreX - width / 2, y, width, height};
  SDL_RenderCopy(renderer, texture.get(), nullptr, &target);
  return height;
}

void Fill(SDL_Renderer* renderer, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b) {
  SDL_SetRenderDrawColor(renderer, r, g, b, 255);
  SDL_RenderFillRect(renderer, &rect);
}

}  // namespace

bool SdlPlatform::DrawErrorScreen(std::string_view title, std::string_view text) {
  if (!renderer_ || !HasDrawTarget() || font_.File().empty()) return false;
  SdlPtr<TTF_Font> titleFont(TTF_OpenFont(font_.File().c_str(), TitleSize));
  SdlPtr<TTF_Font> textFont(TTF_OpenFont(font_.File().c_str(), TextSize));
  if (!titleFont || !textFont) return false;
  const std::vector<std::string> lines = Lines(text);

  SDL_Renderer* renderer = renderer_.get();
  recall_.Forget();
  keptDiffers_.AddEverything();
  unshown_.AddEverything();
  SDL_SetRenderTarget(renderer, DrawTarget());
  drawCache_.Clear(renderer);
  drawCache_.FinishClear(renderer);

  const int titleHeight = TTF_FontLineSkip(titleFont.get());
  const int lineHeight = TTF_FontLineSkip(textFont.get());
  const int panelHeight = PanelPadding + titleHeight + LineGap * 2 +
                          static_cast<int>(lines.size()) * lineHeight + LineGap * 2 + ButtonHeight +
                          PanelPadding;
  // A portrait picture is narrower than the panel.
  const int panelWidth = std::min(PanelWidth, bufferWidth_ - 16);
  const SDL_Rect panel{(bufferWidth_ - panelWidth) / 2, (bufferHeight_ - panelHeight) / 2,
                       panelWidth, panelHeight};
  const int centreX = panel.x + panel.w / 2;
  const int textWidth = panelWidth - 2 * PanelPadding;
  Fill(renderer, SDL_Rect{panel.x - 3, panel.y - 3, panel.w + 6, panel.h + 6}, 200, 56, 56);
  Fill(renderer, panel, 34, 36, 54);

  int y = panel.y + PanelPadding;
  y += DrawLine(renderer, titleFont.get(), std::string(title), centreX, y, textWidth, White);
  y += LineGap;
  Fill(renderer, SDL_Rect{panel.x + PanelPadding, y, textWidth, 2}, 200, 56, 56);
  y += LineGap;
  for (const std::string& line : lines) {
    DrawLine(renderer, textFont.get(), line, centreX, y, textWidth, Pale);
    y += lineHeight;
  }
  y += LineGap * 2;
  const SDL_Rect button{centreX - ButtonWidth / 2, y, ButtonWidth, ButtonHeight};
  Fill(renderer, button, 200, 56, 56);
  DrawLine(renderer, textFont.get(), "OK", centreX, y + (ButtonHeight - lineHeight) / 2,
           ButtonWidth, White);

  drawCache_.OnChangedEverywhere();
  Present();
  return true;
}

// Until the player confirms (Enter, Space, Z, Escape, a click or a joypad button) or closes
// the window; the picture is presented again whenever the window needs it.
void SdlPlatform::WaitForErrorDismissed() {
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        return;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          closed_ = true;
          return;
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Present();
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0) {
          switch (event.key.keysym.scancode) {
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER:
            case SDL_SCANCODE_SPACE:
            case SDL_SCANCODE_ESCAPE:
            case SDL_SCANCODE_Z:
              return;
            default:
              break;
          }
        }
        break;
      case SDL_MOUSEBUTTONUP:
      case SDL_CONTROLLERBUTTONDOWN:
        return;
      default:
        break;
    }
  }
}

}  // namespace Platform
