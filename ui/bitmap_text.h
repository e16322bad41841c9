// Text drawn glyph by glyph from the 8 x 8 bitmap font (the ascii8 cells).
#pragma once

#include "framework/rc/resources.h"

// Draws each byte from 33 to 126 as font[code - 32], centred half a scaled cell from the pen, and
// moves the pen by (advanceX, advanceY) for every byte, drawn or not.
void DrawText(int x, int y, int advanceX, int advanceY, const ImageCell* font, const char* text,
              double scale);
// Formats into a 512-byte buffer, cutting output past 511 characters, then draws from (x, y).
[[gnu::format(printf, 7, 8)]] void DrawTextFormat(int x, int y, int advanceX, int advanceY,
                                                  double scale, const ImageCell* font,
                                                  const char* format, ...);
// Starts back by half the length times each advance: 10 characters at advanceX 8 start 40 pixels
// left.
[[gnu::format(printf, 7, 8)]] void DrawTextCentered(int x, int y, int advanceX, int advanceY,
                                                    double scale, const ImageCell* font,
                                                    const char* format, ...);
