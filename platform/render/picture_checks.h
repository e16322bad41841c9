// Checks made on a picture file's bytes before any decoder sees them: the format from the
// leading bytes, the size the header declares, that the picture is whole up to its end marker,
// and the shapes of data the decoders are known to mishandle. Plain C++, no SDL.
#pragma once

#include <cstddef>

namespace Platform {

// Largest picture side accepted; bigger pictures are refused before decoding.
inline constexpr int MaxPictureSide = 8192;

enum class PictureType { Unknown, Png, Bmp, Gif, Jpeg };

// The format the data's leading bytes name.
PictureType PictureTypeOf(const unsigned char* data, std::size_t size);

// Reads the width and height a PNG, BMP, GIF or JPEG file declares in its header (for a GIF
// the larger of the screen and the first frame). False for any other data or a header cut short.
bool PeekPictureSize(const unsigned char* data, std::size_t size, int* width, int* height);

// Whether the data is a picture the decoders may be given: a known format whose declared size
// is within MaxPictureSide on both sides, complete up to its end marker (PNG's IEND chunk,
// JPEG's end-of-image marker, GIF's trailer; bytes after it are ignored), not a four-channel
// (CMYK or YCCK) JPEG, and for a GIF an image whose compressed data the decoder reads safely.
// On success *type names the format.
bool IsDecodablePicture(const unsigned char* data, std::size_t size, PictureType* type);

}  // namespace Platform
