// Text drawn glyph by glyph from the 8 x 8 bitmap font (the ascii8 cells).
#include "ui/bitmap_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

// Formatting buffer of each call: at most 511 characters; longer output is truncated.
constexpr std::size_t FormatBufferSize = 512;
constexpr int FirstDrawnCode = 33;
constexpr int LastDrawnCode = 126;
constexpr int FirstCellCode = 32;

}  // namespace

void DrawText(int x, int y, int advanceX, int advanceY, const ImageCell* font, const char* text,
              double scale) {
  if (text == nullptr) {
    return;
  }
  auto& platform = Platform::Get();
  int penX = x;
  int penY = y;
  for (const char* p = text; *p != '\0'; ++p) {
    // Read as signed char: bytes from 128 up are negative and never drawn.
    const int code = static_cast<signed char>(*p);
    if (font != nullptr && code >= FirstDrawnCode && code <= LastDrawnCode) {
      const ImageCell& cell = font[code - FirstCellCode];
      platform.DrawRotated(penX + static_cast<int>(cell.width * scale * 0.5),
                           penY + static_cast<int>(cell.height * scale * 0.5), scale, 0.0,
                           cell.handle, true, false);
    }
    penX += advanceX;
    penY += advanceY;
  }
}

namespace {

// Formats into a buffer of FormatBufferSize and draws the text from (x, y), or centred on it.
[[gnu::format(printf, 8, 0)]] void DrawFormatted(int x, int y, int advanceX, int advanceY,
                                                 double scale, const ImageCell* font, bool centred,
                                                 const char* format, va_list args) {
  char buffer[FormatBufferSize] = {};
  std::vsnprintf(buffer, sizeof buffer, format, args);
  if (centred) {
    const int length = static_cast<int>(std::strlen(buffer));
    x -= (length * advanceX) / 2;
    y -= (length * advanceY) / 2;
  }
  DrawText(x, y, advanceX, advanceY, font, buffer, scale);
}

}  // namespace

void DrawTextFormat(int x, int y, int advanceX, int advanceY, double scale, const ImageCell* font,
                    const char* format, ...) {
  va_list args;
  va_start(args, format);
  DrawFormatted(x, y, advanceX, advanceY, scale, font, false, format, args);
  va_end(args);
}

void DrawTextCentered(int x, int y, int advanceX, int advanceY, double scale, const ImageCell* font,
                      const char* format, ...) {
  va_list args;
  va_start(args, format);
  DrawFormatted(x, y, advanceX, advanceY, scale, font, true, format, args);
  va_end(args);
}
