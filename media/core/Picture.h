#pragma once
// Decoded pixels: what a bitmap looks like, ready to be painted or written out.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovelle {

struct Picture {
    int width = 0;
    int height = 0;
    // 0xFFRRGGBB, row by row from the top (the layout of a 32-bit RGB image in Qt).
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

inline constexpr std::uint32_t kBlack = 0xFF000000u;

}  // namespace ovelle
