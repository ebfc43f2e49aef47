#pragma once
// The pixels of a packed bitmap in every form a Windows bitmap takes: 1, 4 and 8 bits through
// the colour table, 16 and 32 bits plain or with colour masks, 24 bits, the core header,
// run-length compression (RLE8, RLE4) and top-down rows.

#include <optional>

#include "media/core/Bitmap.h"
#include "media/core/Picture.h"

namespace ovelle {

// None unless CheckBitmap passes. A colour index beyond the colour table, and a pixel that a
// run-length bitmap skips or never reaches, is black: the picture windows are black behind it.
std::optional<Picture> DecodeBitmap(const PackedBitmap& dib);

}  // namespace ovelle
