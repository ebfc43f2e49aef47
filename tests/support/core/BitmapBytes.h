#pragma once
// Bitmap files built in memory, field by field, for the bitmap and tool tests.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/core/TempDir.h"

namespace ovelle::test {

struct DibFields {
    std::uint32_t headerSize = 40;
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // Red, green, blue masks: after a 40-byte header, inside a longer one.
    std::vector<std::uint32_t> masks = {};
    std::vector<std::uint32_t> palette = {};  // 0x00RRGGBB; 3-byte entries for the core header
    std::vector<std::uint8_t> pixels = {};    // the pixel array as stored
};

inline void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Everything after the file header.
inline std::vector<std::uint8_t> MakeDib(const DibFields& layout) {
    std::vector<std::uint8_t> dib(layout.headerSize, 0);
    PutLe(dib, 0, layout.headerSize, 4);
    if (layout.headerSize == 12) {
        PutLe(dib, 4, static_cast<std::uint32_t>(layout.width), 2);
        PutLe(dib, 6, static_cast<std::uint32_t>(layout.height), 2);
        PutLe(dib, 8, 1, 2);
        PutLe(dib, 10, layout.bits, 2);
    } else if (layout.headerSize >= 40) {
        PutLe(dib, 4, static_cast<std::uint32_t>(layout.width), 4);
        PutLe(dib, 8, static_cast<std::uint32_t>(layout.height), 4);
        PutLe(dib, 12, 1, 2);
        PutLe(dib, 14, layout.bits, 2);
        PutLe(dib, 16, layout.compression, 4);
        PutLe(dib, 32, layout.colorsUsed, 4);
    }
    for (std::size_t i = 0; i < layout.masks.size(); ++i) {
        if (layout.headerSize > 40) {
            PutLe(dib, 40 + 4 * i, layout.masks[i], 4);
        } else {
            dib.resize(dib.size() + 4);
            PutLe(dib, dib.size() - 4, layout.masks[i], 4);
        }
    }
    const std::size_t entry = layout.headerSize == 12 ? 3 : 4;
    for (std::uint32_t rgb : layout.palette) {
        dib.resize(dib.size() + entry, 0);
        PutLe(dib, dib.size() - entry, rgb, 3);  // blue, green, red
    }
    dib.insert(dib.end(), layout.pixels.begin(), layout.pixels.end());
    return dib;
}

// The file: "BM", the file size, reserved words and a pixel offset, then the block. The
// offset is deliberately wrong: the program works the pixel start out itself.
inline std::vector<std::uint8_t> MakeBitmapFile(const std::vector<std::uint8_t>& dib) {
    std::vector<std::uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLe(file, 2, static_cast<std::uint32_t>(14 + dib.size()), 4);
    PutLe(file, 10, 7, 4);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

inline std::vector<std::uint8_t> MakeBitmapFile(const DibFields& layout) {
    return MakeBitmapFile(MakeDib(layout));
}

// A small bitmap of 3 by 2 grey pixels at `path`, for a test that only needs a picture there.
inline void WriteSmallBitmap(const std::string& path) {
    DibFields layout;
    layout.pixels.assign(24, 0x80);  // 3 by 2, rows padded to 12 bytes
    WriteAllBytes(path, MakeBitmapFile(layout));
}

}  // namespace ovelle::test
