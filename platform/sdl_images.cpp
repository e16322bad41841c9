// Pictures on the SDL renderer: header checks, decoding through SDL2_image, one texture per
// picture with its cells as source rectangles, and the handle table.
#include "platform/sdl_images.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace Platform {
namespace {

std::uint32_t ReadBe16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0] << 8 | p[1]);
}
std::uint32_t ReadLe16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[1] << 8 | p[0]);
}
std::uint32_t ReadBe32(const unsigned char* p) { return ReadBe16(p) << 16 | ReadBe16(p + 2); }
std::uint32_t ReadLe32(const unsigned char* p) { return ReadLe16(p + 2) << 16 | ReadLe16(p); }

int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

enum class PictureType { Unknown, Png, Bmp, Gif, Jpeg };

PictureType TypeOf(const unsigned char* data, std::size_t size) {
  static constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, PngSignature, 8) == 0) return PictureType::Png;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PictureType::Bmp;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    return PictureType::Gif;
  }
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return PictureType::Jpeg;
  return PictureType::Unknown;
}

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

bool PeekPng(const unsigned char* data, std::size_t size, int* width, int* height) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  *width = ClampToInt(ReadBe32(data + 16));
  *height = ClampToInt(ReadBe32(data + 20));
  return true;
}

bool PeekBmp(const unsigned char* data, std::size_t size, int* width, int* height) {
  if (size < 26) return false;
  const std::uint32_t headerSize = ReadLe32(data + 14);
  if (headerSize == 12) {  // OS/2 core header: 16-bit sizes
    *width = static_cast<int>(ReadLe16(data + 18));
    *height = static_cast<int>(ReadLe16(data + 20));
    return true;
  }
  if (headerSize < 16) return false;
  const auto w = static_cast<std::int32_t>(ReadLe32(data + 18));
  const auto h = static_cast<std::int32_t>(ReadLe32(data + 22));
  *width = w < 0 ? INT_MAX : w;
  // A negative height marks a top-down picture.
  *height = ClampToInt(h < 0 ? -static_cast<std::int64_t>(h) : h);
  return true;
}

// The decoder makes a surface of the first frame's size, which may exceed the screen size.
bool PeekGif(const unsigned char* data, std::size_t size, int* width, int* height) {
  if (size < 13) return false;
  const std::uint32_t screenWidth = ReadLe16(data + 6);
  const std::uint32_t screenHeight = ReadLe16(data + 8);
  std::size_t pos = 13;
  if (data[10] & 0x80) pos += 3u * (1u << ((data[10] & 7) + 1));
  while (pos < size) {
    if (data[pos] == 0x21) {  // extension: label, then data sub-blocks up to an empty one
      pos += 2;
      while (pos < size && data[pos] != 0) pos += data[pos] + 1u;
      ++pos;
    } else if (data[pos] == 0x2C) {  // image descriptor
      if (pos + 9 > size) return false;
      *width = static_cast<int>(std::max(screenWidth, ReadLe16(data + pos + 5)));
      *height = static_cast<int>(std::max(screenHeight, ReadLe16(data + pos + 7)));
      return true;
    } else {
      return false;
    }
  }
  return false;
}

// Reads LZW codes from a GIF image's data: the sub-blocks joined, least significant bit first.
class GifCodeReader {
 public:
  explicit GifCodeReader(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  // The next code of `width` bits, or -1 when the data ends first.
  int Next(int width) {
    if (bit_ + static_cast<std::size_t>(width) > bytes_.size() * 8) return -1;
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit_) {
      code |= ((bytes_[bit_ / 8] >> (bit_ % 8)) & 1) << i;
    }
    return code;
  }

 private:
  std::vector<unsigned char> bytes_;
  std::size_t bit_ = 0;
};

// Whether a GIF's LZW stream is one that SDL2_image's decoder reads safely. That decoder
// accepts a code beyond the next free table entry (and a first code that is not a plain
// colour), which can make its table refer back to itself; following such a chain runs its
// stack over and writes through a wild pointer (a crash found by fuzzing). A well-formed
// stream never does either, and must end with the end code: after the last block the
// decoder reads one more code from stale bytes. This follows the decoder's own rules for the
// code width so that the codes are read as it reads them.
bool IsSafeGifLzw(int minimumCodeSize, std::vector<unsigned char> data) {
  constexpr int MaxCodes = 1 << 12;
  if (minimumCodeSize < 2 || minimumCodeSize > 8) return false;
  const int clear = 1 << minimumCodeSize;
  const int end = clear + 1;
  GifCodeReader reader(std::move(data));
  int codeSize = minimumCodeSize + 1;
  int maxCodeSize = 2 * clear;
  int nextCode = clear + 2;
  int code = 0;
  do {
    code = reader.Next(codeSize);
  } while (code == clear);
  if (code < 0 || code >= clear) return false;  // the first code must be a colour
  for (;;) {
    code = reader.Next(codeSize);
    if (code < 0) return false;  // no end code
    if (code == end) return true;
    if (code == clear) {
      codeSize = minimumCodeSize + 1;
      maxCodeSize = 2 * clear;
      nextCode = clear + 2;
      code = reader.Next(codeSize);
      if (code < 0 || code >= clear) return false;
      continue;
    }
    if (code > nextCode) return false;
    if (nextCode < MaxCodes) {
      ++nextCode;
      if (nextCode >= maxCodeSize && maxCodeSize < MaxCodes) {
        maxCodeSize *= 2;
        ++codeSize;
      }
    }
  }
}

// Walks a GIF up to its first image: extensions with complete sub-blocks, then an image of
// nonzero size whose complete LZW data passes IsSafeGifLzw. Anything else is refused before
// SDL2_image sees it (its decoder skips stray bytes looking for an image, so a damaged file
// could reach data that was never checked).
bool IsSafeGif(const unsigned char* data, std::size_t size) {
  if (size < 13) return false;
  std::size_t pos = 13;
  if (data[10] & 0x80) pos += 3u * (1u << ((data[10] & 7) + 1));
  // Joins the sub-blocks starting at pos (advanced past the empty one); false if cut short.
  const auto subBlocks = [&](std::vector<unsigned char>* joined) {
    while (pos < size && data[pos] != 0) {
      const std::size_t length = data[pos];
      if (size - pos - 1 < length) return false;
      if (joined != nullptr) joined->insert(joined->end(), data + pos + 1, data + pos + 1 + length);
      pos += length + 1;
    }
    if (pos >= size) return false;
    ++pos;
    return true;
  };
  while (pos < size) {
    if (data[pos] == 0x21) {
      pos += 2;
      if (pos > size || !subBlocks(nullptr)) return false;
    } else if (data[pos] == 0x2C) {
      if (size - pos < 11) return false;
      if (ReadLe16(data + pos + 5) == 0 || ReadLe16(data + pos + 7) == 0) return false;
      const unsigned char flags = data[pos + 9];
      pos += 10;
      if (flags & 0x80) pos += 3u * (1u << ((flags & 7) + 1));
      if (pos >= size) return false;
      const int minimumCodeSize = data[pos++];
      std::vector<unsigned char> lzw;
      return subBlocks(&lzw) && IsSafeGifLzw(minimumCodeSize, std::move(lzw));
    } else {
      return false;
    }
  }
  return false;
}

bool IsStartOfFrame(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool PeekJpeg(const unsigned char* data, std::size_t size, int* width, int* height) {
  std::size_t pos = 2;
  while (pos < size) {
    if (data[pos] != 0xFF) return false;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos >= size) return false;
    const unsigned char marker = data[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length field
    if (marker == 0xD9 || marker == 0xDA || pos + 2 > size) return false;
    const std::uint32_t length = ReadBe16(data + pos);
    if (length < 2) return false;
    if (IsStartOfFrame(marker)) {
      if (pos + 7 > size) return false;
      *height = static_cast<int>(ReadBe16(data + pos + 3));
      *width = static_cast<int>(ReadBe16(data + pos + 5));
      return true;
    }
    pos += length;
  }
  return false;
}

// Turns pixels of the transparent colour into fully transparent ones.
void KeyOutColor(SDL_Surface* surface, Uint32 transparentRgb) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & 0x00FFFFFFu) == transparentRgb) row[x] &= 0x00FFFFFFu;
    }
  }
}

bool GridIsSane(const CellGrid& grid, int* handles) {
  return handles != nullptr && grid.across > 0 && grid.down > 0 && grid.cellWidth > 0 &&
         grid.cellHeight > 0 && grid.totalCells > 0 &&
         static_cast<std::int64_t>(grid.totalCells) <=
             static_cast<std::int64_t>(grid.across) * grid.down;
}

// Every chunk of a PNG lies inside the file, up to the IEND chunk that ends it. libpng skips a
// chunk it does not need by reading its declared length, and SDL2_image's reader does not
// report a short read, so a chunk claiming gigabytes in a small file kept libpng reading (and
// checksumming) nothing for many seconds: a stall found by fuzzing.
bool PngChunksAreWhole(const unsigned char* data, std::size_t size) {
  std::size_t pos = 8;
  while (size - pos >= 12) {
    const std::size_t length = ReadBe32(data + pos);
    if (length > size - pos - 12) return false;
    const bool last = std::memcmp(data + pos + 4, "IEND", 4) == 0;
    pos += 12 + length;
    if (last) return pos == size;
  }
  return false;
}

// A picture cut off before its end would be decoded with its missing part filled in (libjpeg
// and the GIF reader pad, libpng never reads the end chunk), so require each format's end
// marker: PNG's IEND chunk, JPEG's end-of-image marker, GIF's trailer. Zero bytes after the end
// (padding some writers add) are allowed. BMP readers already refuse short pixel data.
bool EndsCompletely(const unsigned char* data, std::size_t size, PictureType type) {
  std::size_t end = size;
  if (type == PictureType::Jpeg || type == PictureType::Gif) {
    while (end > 0 && data[end - 1] == 0) --end;
  }
  switch (type) {
    case PictureType::Png:
      return size >= 12 && PngChunksAreWhole(data, size);
    case PictureType::Jpeg:
      return end >= 4 && data[end - 2] == 0xFF && data[end - 1] == 0xD9;
    case PictureType::Gif:
      return end >= 1 && data[end - 1] == 0x3B;
    case PictureType::Bmp:
      return true;
    case PictureType::Unknown:
      break;
  }
  return false;
}

}  // namespace

bool PeekPictureSize(const unsigned char* data, std::size_t size, int* width, int* height) {
  if (data == nullptr) return false;
  switch (TypeOf(data, size)) {
    case PictureType::Png:
      return PeekPng(data, size, width, height);
    case PictureType::Bmp:
      return PeekBmp(data, size, width, height);
    case PictureType::Gif:
      return PeekGif(data, size, width, height);
    case PictureType::Jpeg:
      return PeekJpeg(data, size, width, height);
    case PictureType::Unknown:
      break;
  }
  return false;
}

int SdlImages::Load(SDL_Renderer* renderer, const unsigned char* data, std::size_t size,
                    const CellGrid& grid, Uint32 transparentRgb, int* handles) {
  if (renderer == nullptr || !GridIsSane(grid, handles) || size > INT_MAX) return -1;
  int declaredWidth = 0;
  int declaredHeight = 0;
  if (!PeekPictureSize(data, size, &declaredWidth, &declaredHeight)) return -1;
  const PictureType type = TypeOf(data, size);
  if (!EndsCompletely(data, size, type)) return -1;
  if (type == PictureType::Gif && !IsSafeGif(data, size)) return -1;
  if (declaredWidth <= 0 || declaredHeight <= 0 || declaredWidth > MaxPictureSide ||
      declaredHeight > MaxPictureSide) {
    return -1;
  }
  if (handleBase_ + static_cast<std::int64_t>(cells_.size()) + grid.totalCells > INT_MAX) {
    return -1;
  }

  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (stream == nullptr) return -1;
  SdlPtr<SDL_Surface> decoded(IMG_LoadTyped_RW(stream, 1, DecoderName(type)));
  if (!decoded) return -1;
  if (decoded->w > MaxPictureSide || decoded->h > MaxPictureSide ||
      decoded->w < static_cast<std::int64_t>(grid.across) * grid.cellWidth ||
      decoded->h < static_cast<std::int64_t>(grid.down) * grid.cellHeight) {
    return -1;
  }
  SdlPtr<SDL_Surface> pixels(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!pixels) return -1;
  KeyOutColor(pixels.get(), transparentRgb & 0x00FFFFFFu);
  SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, pixels.get()));
  if (!texture) return -1;

  for (int i = 0; i < grid.totalCells; ++i) {
    const SDL_Rect source{(i % grid.across) * grid.cellWidth, (i / grid.across) * grid.cellHeight,
                          grid.cellWidth, grid.cellHeight};
    handles[i] = static_cast<int>(handleBase_ + static_cast<std::int64_t>(cells_.size()));
    cells_.push_back(Cell{texture.get(), source});
  }
  textures_.push_back(std::move(texture));
  return 0;
}

const SdlImages::Cell* SdlImages::Find(int handle) const {
  const std::int64_t index = static_cast<std::int64_t>(handle) - handleBase_;
  if (index < 0 || index >= static_cast<std::int64_t>(cells_.size())) return nullptr;
  return &cells_[static_cast<std::size_t>(index)];
}

void SdlImages::DeleteAll() {
  handleBase_ += static_cast<std::int64_t>(cells_.size());
  cells_.clear();
  textures_.clear();
}

// ---- Draw cache ----

namespace {

constexpr DrawStyle PlainCopy{SDL_BLENDMODE_NONE, 255, 255, 255, 255};
// Pre-scaled copies are made up to this scale and this many pictures.
constexpr int MaxPrescale = 4;
constexpr std::size_t MaxPrescaled = 8;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameStyle(const DrawStyle& a, const DrawStyle& b) {
  return a.blend == b.blend && a.alpha == b.alpha && a.red == b.red && a.green == b.green &&
         a.blue == b.blue;
}

bool IsWhite(const DrawStyle& style) {
  return style.red == 255 && style.green == 255 && style.blue == 255;
}

// Whether SDL's software renderer copies this without its generic per-pixel blitter: a plain
// copy, or an unscaled blend by the picture's own alpha.
bool IsFastDraw(const SdlDrawCache::Draw& draw) {
  const bool unscaled = draw.source.w == draw.target.w && draw.source.h == draw.target.h;
  if (draw.style.alpha != 255 || !IsWhite(draw.style)) return false;
  return draw.style.blend == SDL_BLENDMODE_NONE ||
         (draw.style.blend == SDL_BLENDMODE_BLEND && unscaled);
}

void Copy(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& source,
          const SDL_Rect& target, const DrawStyle& style) {
  SDL_SetTextureBlendMode(picture, style.blend);
  SDL_SetTextureAlphaMod(picture, style.alpha);
  SDL_SetTextureColorMod(picture, style.red, style.green, style.blue);
  SDL_RenderCopy(renderer, picture, &source, &target);
}

}  // namespace

SdlDrawCache::SdlDrawCache() {
  changed_.reserve(MaxChangedAreas);
  prescaled_.reserve(MaxPrescaled);
  composites_.reserve(MaxComposites);
  seen_.reserve(MaxComposites);
  seenBefore_.reserve(MaxComposites);
}

void SdlDrawCache::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Reset();
}

void SdlDrawCache::Reset() {
  base_ = Base{};
  changed_.clear();
  changedEverywhere_ = true;
  composites_.clear();
  prescaled_.clear();
  seen_.clear();
  seenBefore_.clear();
}

void SdlDrawCache::OnCleared() {
  base_ = Base{true, nullptr, SDL_Point{0, 0}};
  changed_.clear();
  changedEverywhere_ = false;
}

void SdlDrawCache::OnChanged(const SDL_Rect& area) {
  if (changedEverywhere_ || area.w <= 0 || area.h <= 0) return;
  if (changed_.size() >= MaxChangedAreas) {
    changedEverywhere_ = true;
    return;
  }
  changed_.push_back(area);
}

void SdlDrawCache::OnChangedEverywhere() { changedEverywhere_ = true; }

void SdlDrawCache::OnPresented() {
  ++frame_;
  std::swap(seen_, seenBefore_);
  seen_.clear();
}

void SdlDrawCache::DrawPicture(SDL_Renderer* renderer, SDL_Texture* backBuffer, int backBufferWidth,
                               int backBufferHeight, const Draw& draw) {
  const SDL_Rect& target = draw.target;
  const bool inside = target.w > 0 && target.h > 0 && target.x >= 0 && target.y >= 0 &&
                      target.w <= backBufferWidth - target.x &&
                      target.h <= backBufferHeight - target.y;
  if (!enabled_ || !inside) {
    Copy(renderer, draw.picture, draw.source, target, draw.style);
    OnChanged(target);
    return;
  }
  Draw actual = draw;
  const int scale = draw.source.w > 0 ? target.w / draw.source.w : 0;
  if (scale >= 2 && scale <= MaxPrescale && target.w == draw.source.w * scale &&
      target.h == draw.source.h * scale) {
    if (SDL_Texture* copy = FindPrescaled(renderer, backBuffer, draw, scale)) {
      actual.picture = copy;
      actual.source = SDL_Rect{0, 0, target.w, target.h};
    }
  }
  if (!IsFastDraw(actual)) {
    if (SDL_Texture* composite = FindComposite(renderer, backBuffer, actual)) {
      Copy(renderer, composite, SDL_Rect{0, 0, target.w, target.h}, target, PlainCopy);
      OnChanged(target);
      return;
    }
  }
  Copy(renderer, actual.picture, actual.source, target, actual.style);
  const bool coversAll = target.x == 0 && target.y == 0 && target.w == backBufferWidth &&
                         target.h == backBufferHeight && actual.source.w == target.w &&
                         actual.source.h == target.h;
  if (coversAll && SameStyle(actual.style, PlainCopy)) {
    // The back buffer now holds exactly this picture's pixels.
    base_ = Base{true, actual.picture, SDL_Point{actual.source.x, actual.source.y}};
    changed_.clear();
    changedEverywhere_ = false;
  } else {
    OnChanged(target);
  }
}

// A whole picture scaled by the renderer's own stretch into a texture of its own.
SDL_Texture* SdlDrawCache::FindPrescaled(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                         const Draw& draw, int scale) {
  int width = 0;
  int height = 0;
  if (SDL_QueryTexture(draw.picture, nullptr, nullptr, &width, &height) != 0 ||
      !SameRect(draw.source, SDL_Rect{0, 0, width, height})) {
    return nullptr;
  }
  for (const Prescaled& entry : prescaled_) {
    if (entry.picture == draw.picture && entry.scale == scale) return entry.copy.get();
  }
  if (prescaled_.size() >= MaxPrescaled) return nullptr;
  SdlPtr<SDL_Texture> copy(SDL_CreateTexture(
      renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width * scale, height * scale));
  if (!copy) return nullptr;
  const bool made = SDL_SetRenderTarget(renderer, copy.get()) == 0;
  if (made) {
    Copy(renderer, draw.picture, draw.source, SDL_Rect{0, 0, width * scale, height * scale},
         PlainCopy);
  }
  SDL_SetRenderTarget(renderer, backBuffer);
  if (!made) return nullptr;
  prescaled_.push_back(Prescaled{draw.picture, scale, std::move(copy)});
  return prescaled_.back().copy.get();
}

bool SdlDrawCache::Untouched(const SDL_Rect& area) const {
  if (changedEverywhere_) return false;
  return std::none_of(changed_.begin(), changed_.end(), [&](const SDL_Rect& changed) {
    return SDL_HasIntersection(&changed, &area);
  });
}

SDL_Texture* SdlDrawCache::FindComposite(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                         const Draw& draw) {
  if (!base_.known || !Untouched(draw.target)) return nullptr;
  const Key key{draw, base_};
  const auto same = [&key](const Key& other) {
    return other.draw.picture == key.draw.picture && SameRect(other.draw.source, key.draw.source) &&
           SameRect(other.draw.target, key.draw.target) &&
           SameStyle(other.draw.style, key.draw.style) && other.base.picture == key.base.picture &&
           other.base.origin.x == key.base.origin.x && other.base.origin.y == key.base.origin.y;
  };
  for (Composite& composite : composites_) {
    if (same(composite.key)) {
      composite.lastUsed = frame_;
      return composite.pixels.get();
    }
  }
  // Only a draw the previous frame made as well is worth a composite.
  if (std::none_of(seenBefore_.begin(), seenBefore_.end(), same)) {
    if (seen_.size() < MaxComposites) seen_.push_back(key);
    return nullptr;
  }
  if (composites_.size() >= MaxComposites) {
    const auto oldest = std::min_element(
        composites_.begin(), composites_.end(),
        [](const Composite& a, const Composite& b) { return a.lastUsed < b.lastUsed; });
    if (oldest->lastUsed == frame_) return nullptr;  // every one serves this frame
    composites_.erase(oldest);
  }
  SdlPtr<SDL_Texture> pixels = MakeComposite(renderer, backBuffer, key);
  if (!pixels) return nullptr;
  composites_.push_back(Composite{key, frame_, std::move(pixels)});
  return composites_.back().pixels.get();
}

// Draws the base's part under the target, then the draw itself, into a texture of the
// target's size: the same blitter on the same pixels as the draw on the back buffer.
SdlPtr<SDL_Texture> SdlDrawCache::MakeComposite(SDL_Renderer* renderer, SDL_Texture* backBuffer,
                                                const Key& key) const {
  const SDL_Rect& target = key.draw.target;
  const SDL_Rect local{0, 0, target.w, target.h};
  SdlPtr<SDL_Texture> pixels(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, target.w, target.h));
  if (!pixels) return nullptr;
  if (SDL_SetRenderTarget(renderer, pixels.get()) != 0) {
    SDL_SetRenderTarget(renderer, backBuffer);
    return nullptr;
  }
  if (key.base.picture == nullptr) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  } else {
    const SDL_Rect under{target.x + key.base.origin.x, target.y + key.base.origin.y, target.w,
                         target.h};
    Copy(renderer, key.base.picture, under, local, PlainCopy);
  }
  Copy(renderer, key.draw.picture, key.draw.source, local, key.draw.style);
  SDL_SetRenderTarget(renderer, backBuffer);
  return pixels;
}

}  // namespace Platform
