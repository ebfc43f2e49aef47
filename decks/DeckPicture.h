#pragma once
// Pictures of other programs' decks made into what every reader of learning files shows, for
// the old Windows program: a 24-bit Windows bitmap of at most 1024 by 768 pixels.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/core/DecodePicture.h"

namespace ovelle {

inline constexpr int kDeckPictureMaxWidth = 1024;
inline constexpr int kDeckPictureMaxHeight = 768;

// Whether the bytes look like an SVG drawing: "<svg" near the start, after an XML
// declaration, comments or a doctype.
bool LooksLikeSvg(std::string_view bytes);

// The deck readers' name for DecodePicture.
inline std::optional<Picture> DecodeDeckPicture(std::string_view bytes, std::string& why,
                                                std::uint64_t maxPixels = kMaxBitmapPixels) {
    return DecodePicture(bytes, why, maxPixels);
}

// DecodePicture, ShrinkToFit to 1024 by 768 and EncodeBmp24.
std::optional<std::string> ConvertDeckPicture(std::string_view bytes, std::string& why,
                                              std::uint64_t maxPixels = kMaxBitmapPixels);

}  // namespace ovelle
