/*
 * Writes a decoded picture as an 8-bit RGB PNG through libpng's simplified write interface. The
 * pixel words are unpacked into plain bytes and the image header is filled in, then the bytes go
 * out through a stdio file. Any failure leaves its reason in `why` and removes the file.
 */
#include "tools/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace ovelle {

bool WritePngFile(const std::string& path, const Picture& picture, std::string& why) {
    // Plain RGB bytes: the pixel words' byte order is the machine's, a PNG's is fixed.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (std::uint32_t pixel : picture.pixels) {
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    // A row stride of 0 lets libpng take each row as width times three bytes, which matches the
    // buffer built above.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    if (!written) {
        why = image.message;
    }
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) {
        why = std::strerror(errno);
    }
    png_image_free(&image);
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace ovelle
