// Any bytes as a deck's picture (PNG, JPEG, GIF, WebP or BMP by their first bytes): what comes
// out is a 24-bit bitmap of at most 1024x768 that the program's own bitmap reader accepts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/DeckPicture.h"
#include "media/core/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    // A million pixels at most, so each run stays quick; the limit is checked the same way.
    const std::optional<std::string> bmp = ovelle::ConvertDeckPicture(bytes, why, 1u << 20);
    if (!bmp) {
        if (why.empty()) {
            std::fprintf(stderr, "deckpicture_fuzz: refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const ovelle::PackedBitmap dib(bmp->begin() + 14, bmp->end());
    if (ovelle::CheckBitmap(dib) != ovelle::BitmapCheck::Ok || ovelle::BitCount(dib) != 24 ||
        ovelle::BitmapWidth(dib) > 1024 || ovelle::BitmapHeight(dib) > 768) {
        std::fprintf(stderr, "deckpicture_fuzz: the bitmap made is not one the program reads\n");
        std::abort();
    }
    return 0;
}
