// Checks made on picture bytes before they reach SDL2_image's decoders.
#include "platform/render/picture_checks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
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

PictureType TypeOfData(const unsigned char* data, std::size_t size) {
  static constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, PngSignature, 8) == 0) return PictureType::Png;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PictureType::Bmp;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    return PictureType::Gif;
  }
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return PictureType::Jpeg;
  return PictureType::Unknown;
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

// Walks a whole GIF: extensions and images with complete sub-blocks, up to the trailer that
// ends the file (what follows the trailer is ignored). Every image must have a nonzero size, and
// the first one's LZW data must pass IsSafeGifLzw (the decoder reads only the first). Anything
// else is refused before SDL2_image sees it: its decoder skips stray bytes looking for an
// image, so a damaged file could reach data that was never checked, and a file cut short is
// decoded with its missing part filled in.
bool IsWholeSafeGif(const unsigned char* data, std::size_t size) {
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
  bool firstImage = true;
  while (pos < size) {
    if (data[pos] == 0x3B) return !firstImage;  // the trailer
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
      if (firstImage) {
        std::vector<unsigned char> lzw;
        if (!subBlocks(&lzw) || !IsSafeGifLzw(minimumCodeSize, std::move(lzw))) return false;
        firstImage = false;
      } else if (!subBlocks(nullptr)) {
        return false;
      }
    } else {
      return false;
    }
  }
  return false;
}

bool IsStartOfFrame(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Reads the marker at pos (0xFF, any fill bytes, the marker's code) and moves pos past it;
// nothing when the bytes there are no marker or the data ends inside it.
std::optional<unsigned char> ReadJpegMarker(const unsigned char* data, std::size_t size,
                                            std::size_t& pos) {
  if (data[pos] != 0xFF) return std::nullopt;
  while (pos < size && data[pos] == 0xFF) ++pos;
  if (pos >= size) return std::nullopt;
  return data[pos++];
}

// The length field of the segment at pos (it counts itself); nothing when the data ends
// before it or it is too small to count itself.
std::optional<std::size_t> ReadJpegSegmentLength(const unsigned char* data, std::size_t size,
                                                 std::size_t pos) {
  if (size - pos < 2) return std::nullopt;
  const std::size_t length = ReadBe16(data + pos);
  if (length < 2) return std::nullopt;
  return length;
}

bool PeekJpeg(const unsigned char* data, std::size_t size, int* width, int* height) {
  std::size_t pos = 2;
  while (pos < size) {
    const std::optional<unsigned char> marker = ReadJpegMarker(data, size, pos);
    if (!marker) return false;
    if (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD8)) continue;  // no length field
    if (*marker == 0xD9 || *marker == 0xDA) return false;
    const std::optional<std::size_t> length = ReadJpegSegmentLength(data, size, pos);
    if (!length) return false;
    if (IsStartOfFrame(*marker)) {
      if (pos + 7 > size) return false;
      *height = static_cast<int>(ReadBe16(data + pos + 3));
      *width = static_cast<int>(ReadBe16(data + pos + 5));
      return true;
    }
    pos += *length;
  }
  return false;
}

// Walks a JPEG's segments and the entropy-coded data after each start of scan up to the
// end-of-image marker (what follows it is ignored). False when the file ends before that
// marker (libjpeg would decode a picture cut short with its missing part filled in) or when a
// frame has four colour components: SDL2_image hands CMYK and YCCK samples on as if they were
// RGBA, so such a picture would show with wrong (inverted) colours.
bool IsWholeThreeChannelJpeg(const unsigned char* data, std::size_t size) {
  std::size_t pos = 2;
  while (pos < size) {
    const std::optional<unsigned char> marker = ReadJpegMarker(data, size, pos);
    if (!marker) return false;
    if (*marker == 0xD9) return true;
    if (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD7)) continue;  // no length field
    if (*marker == 0xD8) return false;
    const std::optional<std::size_t> length = ReadJpegSegmentLength(data, size, pos);
    if (!length || size - pos < *length) return false;
    if (IsStartOfFrame(*marker) && (*length < 8 || data[pos + 7] > 3)) return false;
    pos += *length;
    if (*marker != 0xDA) continue;
    // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte), a restart marker, or
    // more 0xFF fill bytes; any other byte after it begins the next marker.
    for (;;) {
      const void* next = std::memchr(data + pos, 0xFF, size - pos);
      if (next == nullptr) return false;
      pos = static_cast<std::size_t>(static_cast<const unsigned char*>(next) - data);
      if (size - pos < 2) return false;
      const unsigned char after = data[pos + 1];
      if (after == 0x00 || (after >= 0xD0 && after <= 0xD7)) {
        pos += 2;
      } else if (after == 0xFF) {
        ++pos;
      } else {
        break;
      }
    }
  }
  return false;
}

// Every chunk of a PNG lies inside the file, up to the IEND chunk that ends it (what follows
// it is ignored). libpng skips a chunk it does not need by reading its declared length, and
// SDL2_image's reader does not report a short read, so a chunk claiming gigabytes in a small
// file kept libpng reading (and checksumming) nothing for many seconds: a stall found by
// fuzzing. A file that ends before IEND is refused: libpng never reads the end chunk, so a
// picture cut short would be decoded with its missing part filled in.
bool IsWholePng(const unsigned char* data, std::size_t size) {
  std::size_t pos = 8;
  while (size - pos >= 12) {
    const std::size_t length = ReadBe32(data + pos);
    if (length > size - pos - 12) return false;
    const bool last = std::memcmp(data + pos + 4, "IEND", 4) == 0;
    pos += 12 + length;
    if (last) return true;
  }
  return false;
}

}  // namespace

PictureType PictureTypeOf(const unsigned char* data, std::size_t size) {
  return data == nullptr ? PictureType::Unknown : TypeOfData(data, size);
}

bool PeekPictureSize(const unsigned char* data, std::size_t size, int* width, int* height) {
  switch (PictureTypeOf(data, size)) {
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

bool IsDecodablePicture(const unsigned char* data, std::size_t size, PictureType* type) {
  int width = 0;
  int height = 0;
  if (!PeekPictureSize(data, size, &width, &height)) return false;
  if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide) return false;
  *type = PictureTypeOf(data, size);
  switch (*type) {
    case PictureType::Png:
      return IsWholePng(data, size);
    case PictureType::Jpeg:
      return IsWholeThreeChannelJpeg(data, size);
    case PictureType::Gif:
      return IsWholeSafeGif(data, size);
    case PictureType::Bmp:
      return true;  // the BMP reader itself refuses pixel data cut short
    case PictureType::Unknown:
      break;
  }
  return false;
}

}  // namespace Platform
