// Filled boxes blended onto 32-bit XRGB pixels, with exactly the results of SDL's software
// renderer but several pixels at a time. A full-screen fade is a blended box over the whole
// frame; SDL blends it one channel of one pixel at a time.
#pragma once

#include <SDL.h>

namespace Platform {

// Blends the box (clipped to the surface) of colour r, g, b at opacity a onto the surface as
// SDL_RenderFillRect does with the given blend mode. False, touching nothing, for a surface
// that is not SDL_PIXELFORMAT_RGB888 or a mode other than blending and adding.
bool BlendFillBox(SDL_Surface* surface, const SDL_Rect& box, SDL_BlendMode mode, Uint8 r, Uint8 g,
                  Uint8 b, Uint8 a);

}  // namespace Platform
