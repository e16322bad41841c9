// Owning smart pointers for the SDL objects the SDL platform keeps.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace Platform {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// How a texture is to be drawn: the blend mode, its alpha and the brightness multiplier.
struct DrawStyle {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 alpha = 255;
  Uint8 red = 255;
  Uint8 green = 255;
  Uint8 blue = 255;

  friend bool operator==(const DrawStyle&, const DrawStyle&) = default;
};

}  // namespace Platform
