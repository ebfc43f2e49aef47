// Deck pictures decoded where they lie: each pixel as written, transparency laid over white.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decks/DeckPicture.h"

namespace ovelle {
namespace {

std::string RgbaPng(const std::vector<std::uint8_t>& rgba, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

TEST(DeckPicture, PixelsAsWrittenAndTransparencyOverWhite) {
    struct Case {
        std::uint8_t r, g, b, a;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x12, 0x34, 0x56, 0xFF, 0xFF123456u},  // opaque: as it is
        {0x00, 0x00, 0x00, 0x00, 0xFFFFFFFFu},  // transparent: the white card
        {0xFF, 0x00, 0x00, 0x80, 0xFFFF7F7Fu},  // half red over white
        {0x00, 0x00, 0xFF, 0x40, 0xFFBFBFFFu},  // a quarter blue
    };
    std::vector<std::uint8_t> rgba;
    for (const Case& c : cases) {
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    const int width = static_cast<int>(std::size(cases));
    std::string why;
    const std::optional<Picture> p = DecodeDeckPicture(RgbaPng(rgba, width, 1), why);
    ASSERT_TRUE(p) << why;
    ASSERT_EQ(p->width, width);
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(p->At(x, 0), cases[x].expected) << x;
    }
    // A picture claiming more pixels than the ceiling is refused before it is decoded.
    EXPECT_FALSE(DecodeDeckPicture(RgbaPng(rgba, width, 1), why, 3));
    EXPECT_EQ(why, "it is too large");
}

}  // namespace
}  // namespace ovelle
