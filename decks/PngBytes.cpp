/*
 * Packs each pixel word into three bytes, taking the red, green and blue from bits 16-23, 8-15 and
 * 0-7 and dropping the top byte. It then encodes them with libpng's simplified write API, sizing
 * the output in one call and filling it in a second. png_image_free runs on every path.
 */
#include "decks/PngBytes.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ovelle {

std::optional<std::string> EncodePng(const Picture& picture, std::string& why) {
    // Plain RGB bytes: the pixel words' byte order is the machine's, a PNG's is fixed.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (std::uint32_t pixel : picture.pixels) {
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    png_image image;
    // The simplified API needs a zeroed png_image with only its version and description set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0) {
        why = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
        why = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    // The second call sets `size` to the bytes actually written.
    bytes.resize(size);
    return bytes;
}

}  // namespace ovelle
