#pragma once
// Pictures of other programs' decks made into what every reader of learning files shows: a
// 24-bit Windows bitmap of at most 1024 by 768 pixels. PNG (libpng), JPEG (libjpeg-turbo), GIF
// (giflib, its first frame), WebP (libwebp) and Windows bitmaps are read; transparency is laid
// over white, as the pictures stood on a white card.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/core/Bitmap.h"
#include "media/core/Picture.h"

namespace ovelle {

inline constexpr int kDeckPictureMaxWidth = 1024;
inline constexpr int kDeckPictureMaxHeight = 768;

// None, with `why` in the user's words, when the bytes are no picture these libraries read or
// claim more pixels than `maxPixels` (by default what a bitmap may hold).
std::optional<Picture> DecodeDeckPicture(std::string_view bytes, std::string& why,
                                         std::uint64_t maxPixels = kMaxBitmapPixels);

// Scaled down evenly (each new pixel the average of those it covers) to fit inside
// maxWidth by maxHeight; a picture that fits is returned as it is.
Picture ShrinkToFit(const Picture& picture, int maxWidth, int maxHeight);

// The whole .bmp file: file header, 40-byte information header, 24-bit rows bottom-up.
std::string EncodeBmp24(const Picture& picture);

// DecodeDeckPicture, ShrinkToFit to 1024 by 768 and EncodeBmp24.
std::optional<std::string> ConvertDeckPicture(std::string_view bytes, std::string& why,
                                              std::uint64_t maxPixels = kMaxBitmapPixels);

}  // namespace ovelle
