// Pictures on the SDL renderer: one texture per picture and handles that name a cell (a source
// rectangle) of a picture.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/picture_checks.h"
#include "platform/render/sdl_handles.h"

namespace Platform {

// The layout of a divided picture: cells across and down, each cellWidth by cellHeight.
struct CellGrid {
  int totalCells = 0;
  int across = 0;
  int down = 0;
  int cellWidth = 0;
  int cellHeight = 0;
};

class SdlImages {
 public:
  struct Cell {
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    bool sharpAlpha = false;  // every pixel of the picture fully opaque or fully transparent
    // The picture's ARGB8888 pixels, kept for small pictures (null for large ones): drawn
    // scaled straight into the window's pixels, they blend faster than through SDL.
    const SDL_Surface* pixels = nullptr;
  };
  // Pictures of at most this many pixels keep their pixels in memory beside their texture.
  static constexpr int MaxKeptPixels = 256 * 256;

  // Decodes a picture from memory and makes its cells; writes grid.totalCells handles.
  // 0 on success, -1 on any failure (nothing is kept then): data larger than
  // MaxPictureFileBytes, or data that IsDecodablePicture refuses, is never decoded.
  int Load(SDL_Renderer* renderer, const unsigned char* data, std::size_t size,
           const CellGrid& grid, Uint32 transparentRgb, int* handles);
  // The cell a handle names, or null when the handle is not valid.
  const Cell* Find(int handle) const;
  // Frees every texture; every handle given out so far becomes invalid for good.
  void DeleteAll();
  std::size_t PictureCount() const { return textures_.size(); }

 private:
  std::vector<SdlPtr<SDL_Texture>> textures_;
  std::vector<SdlPtr<SDL_Surface>> kept_;
  std::vector<Cell> cells_;
  // Handle of cells_[0]. Raised past every handle given out when all images are deleted, so
  // a stale handle never names a later picture.
  std::int64_t handleBase_ = 0;
};

}  // namespace Platform
