#pragma once
// Pictures in the formats learners' decks carry, decoded without Qt: PNG (libpng), JPEG
// (libjpeg-turbo), GIF (giflib, its first frame), WebP (libwebp) and Windows bitmaps, told
// apart by their first bytes. Transparency is laid over white, as the pictures stood on a
// white card. The deck readers convert with these, the picture windows show with them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/core/Bitmap.h"
#include "media/core/Picture.h"

namespace ovelle {

// What `why` says of a picture with too many pixels.
inline constexpr std::string_view kPictureTooLarge = "it is too large";

// None, with `why` in the user's words, when the bytes are no picture these libraries read or
// claim more pixels than `maxPixels` (by default what a bitmap may hold).
std::optional<Picture> DecodePicture(std::string_view bytes, std::string& why,
                                     std::uint64_t maxPixels = kMaxBitmapPixels);

// Scaled down evenly (each new pixel the average of those it covers) to fit inside
// maxWidth by maxHeight; a picture that fits is returned as it is.
Picture ShrinkToFit(const Picture& picture, int maxWidth, int maxHeight);

// The whole .bmp file: file header, 40-byte information header, 24-bit rows bottom-up.
std::string EncodeBmp24(const Picture& picture);

}  // namespace ovelle
