/*
 * Detects SVG drawings and converts other deck pictures into bitmaps no larger than 1024 by 768.
 */
#include "decks/DeckPicture.h"

namespace ovelle {

bool LooksLikeSvg(std::string_view bytes) {
    // An "<svg" beyond the first 4096 bytes goes unseen.
    return bytes.substr(0, 4096).find("<svg") != std::string_view::npos;
}

std::optional<std::string> ConvertDeckPicture(std::string_view bytes, std::string& why,
                                              std::uint64_t maxPixels) {
    std::optional<Picture> picture = DecodePicture(bytes, why, maxPixels);
    if (!picture) {
        return std::nullopt;
    }
    return EncodeBmp24(ShrinkToFit(*picture, kDeckPictureMaxWidth, kDeckPictureMaxHeight));
}

}  // namespace ovelle
