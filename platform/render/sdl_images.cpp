// The picture handle table: decoding through SDL2_image (after the checks of
// picture_checks.h), one texture per picture with its cells as source rectangles, and handles
// that never name a later picture once all were deleted.
#include "platform/render/sdl_images.h"

#include <SDL_image.h>

#include <climits>
#include <utility>

#include "platform/platform.h"

namespace Platform {
namespace {

// The type name IMG_LoadTyped_RW is told to decode as, taken from what IsDecodablePicture found in
// the data.
const char* DecoderName(PictureType type) {
  switch (type) {
    case PictureType::Png:
      return "PNG";
    case PictureType::Bmp:
      return "BMP";
    case PictureType::Gif:
      return "GIF";
    case PictureType::Jpeg:
      return "JPG";
    case PictureType::Unknown:
      break;
  }
  return "";
}

// Turns pixels of the transparent colour into fully transparent ones.
void KeyOutColor(SDL_Surface* surface, Uint32 transparentRgb) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      // Only the colour bits are compared, and only the alpha byte is cleared, so a keyed pixel
      // keeps its RGB: with key 0xFF00FF, 0xFFFF00FF becomes 0x00FF00FF.
      if ((row[x] & 0x00FFFFFFu) == transparentRgb) row[x] &= 0x00FFFFFFu;
    }
  }
}

// Whether every pixel of an ARGB8888 surface is fully opaque or fully transparent.
bool HasSharpAlpha(const SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(surface->pixels) +
                                        static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      // In ARGB8888 the alpha is the top byte.
      const Uint32 alpha = row[x] >> 24;
      if (alpha != 0 && alpha != 0xFF) return false;
    }
  }
  return true;
}

bool GridIsSane(const CellGrid& grid, int* handles) {
  // The grid may name fewer cells than across times down, never more; the product is taken in 64
  // bits so that large factors cannot overflow int.
  return handles != nullptr && grid.across > 0 && grid.down > 0 && grid.cellWidth > 0 &&
         grid.cellHeight > 0 && grid.totalCells > 0 &&
         static_cast<std::int64_t>(grid.totalCells) <=
             static_cast<std::int64_t>(grid.across) * grid.down;
}

}  // namespace

int SdlImages::Load(SDL_Renderer* renderer, const unsigned char* data, std::size_t size,
                    const CellGrid& grid, Uint32 transparentRgb, int* handles) {
  if (renderer == nullptr || !GridIsSane(grid, handles) || size > MaxPictureFileBytes) return -1;
  PictureType type = PictureType::Unknown;
  if (!IsDecodablePicture(data, size, &type)) return -1;
  // Refusing here keeps every handle written below within int, so the cast when handing them out
  // is exact.
  if (handleBase_ + static_cast<std::int64_t>(cells_.size()) + grid.totalCells > INT_MAX) {
    return -1;
  }

  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (stream == nullptr) return -1;
  // The 1 makes SDL_image close the stream itself, whether decoding succeeds or fails.
  SdlPtr<SDL_Surface> decoded(IMG_LoadTyped_RW(stream, 1, DecoderName(type)));
  if (!decoded) return -1;
  // The grid must fit inside the picture; pixels beyond it to the right or below are never used.
  if (decoded->w > MaxPictureSide || decoded->h > MaxPictureSide ||
      decoded->w < static_cast<std::int64_t>(grid.across) * grid.cellWidth ||
      decoded->h < static_cast<std::int64_t>(grid.down) * grid.cellHeight) {
    return -1;
  }
  // KeyOutColor and HasSharpAlpha read 32-bit pixels, so the surface is converted to ARGB8888
  // first.
  SdlPtr<SDL_Surface> pixels(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!pixels) return -1;
  KeyOutColor(pixels.get(), transparentRgb & 0x00FFFFFFu);
  const bool sharpAlpha = HasSharpAlpha(pixels.get());
  SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, pixels.get()));
  if (!texture) return -1;

  // Cells run row by row: with across 4 and 32×16 cells, cell 5 starts at (32, 16).
  for (int i = 0; i < grid.totalCells; ++i) {
    const SDL_Rect source{(i % grid.across) * grid.cellWidth, (i / grid.across) * grid.cellHeight,
                          grid.cellWidth, grid.cellHeight};
    // A handle is handleBase_ plus the cell's index, which Find undoes by subtraction.
    handles[i] = static_cast<int>(handleBase_ + static_cast<std::int64_t>(cells_.size()));
    cells_.push_back(Cell{texture.get(), source, sharpAlpha, nullptr});
  }
  // Every failure returns before this point, so a failed load leaves nothing behind.
  textures_.push_back(std::move(texture));
  // A 256×256 picture (65536 pixels) is still kept; the cells just added point at its surface,
  // which kept_ now owns.
  if (pixels->w * pixels->h <= MaxKeptPixels) {
    for (std::size_t i = cells_.size() - static_cast<std::size_t>(grid.totalCells);
         i < cells_.size(); ++i) {
      cells_[i].pixels = pixels.get();
    }
    kept_.push_back(std::move(pixels));
  }
  return 0;
}

const SdlImages::Cell* SdlImages::Find(int handle) const {
  // The subtraction is done in 64 bits; a handle given out before the last DeleteAll falls below
  // handleBase_ and finds nothing.
  const std::int64_t index = static_cast<std::int64_t>(handle) - handleBase_;
  if (index < 0 || index >= static_cast<std::int64_t>(cells_.size())) return nullptr;
  return &cells_[static_cast<std::size_t>(index)];
}

void SdlImages::DeleteAll() {
  // The next handle starts just past the last one given out.
  handleBase_ += static_cast<std::int64_t>(cells_.size());
  cells_.clear();
  textures_.clear();
  kept_.clear();
}

}  // namespace Platform
