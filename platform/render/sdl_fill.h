// Boxes and stretched pictures blended onto 32-bit XRGB pixels, with exactly the results of
// SDL's software renderer but several pixels at a time. A full-screen fade is a blended box
// over the whole frame; SDL blends it, and any picture drawn scaled, one channel of one pixel at
// a time.
#pragma once

#include <SDL.h>

namespace Platform {

// Blends the box (clipped to the surface) of colour r, g, b at opacity a onto the surface as
// SDL_RenderFillRect does with the given blend mode. False, touching nothing, for a surface
// that is not SDL_PIXELFORMAT_RGB888 or a mode other than blending and adding.
bool BlendFillBox(SDL_Surface* surface, const SDL_Rect& box, SDL_BlendMode mode, Uint8 r, Uint8 g,
                  Uint8 b, Uint8 a);
// The same, each blended pixel read from other pixels of the surface's size and format (rows
// fromPitch bytes apart) rather than from the surface itself: what was kept of a frame, faded,
// in one pass.
bool BlendFillBoxFrom(const unsigned char* from, int fromPitch, SDL_Surface* surface,
                      const SDL_Rect& box, SDL_BlendMode mode, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

// Draws the source rectangle of an ARGB8888 picture stretched over the target rectangle of
// XRGB pixels, blended as SDL's software renderer blends a picture drawn scaled with
// SDL_BLENDMODE_BLEND and nothing to modulate (nearest pixel, SDL's stepping). False, touching
// nothing, unless the formats are those two, the sizes differ and both rectangles lie wholly
// inside their surfaces.
bool BlendScaledPicture(const SDL_Surface* picture, const SDL_Rect& source, SDL_Surface* pixels,
                        const SDL_Rect& target);

// Draws the source rectangle of an ARGB8888 picture whose pixels are each fully opaque or fully
// transparent over the target rectangle of XRGB pixels, scaled by a whole factor of 1, 2 or 4,
// byte for byte as SDL's software renderer blends a pre-scaled copy of it (nearest pixel): an
// opaque pixel replaces the window's, alpha byte and all, a transparent one leaves it. False,
// touching nothing, unless the formats are those two, the target is the source times one of
// those factors, both rectangles lie wholly inside their surfaces and no pixel under the source
// rectangle is partly transparent.
bool CopySharpPicture(const SDL_Surface* picture, const SDL_Rect& source, SDL_Surface* pixels,
                      const SDL_Rect& target);

}  // namespace Platform
