/*
 * Turns a checked packed bitmap into a Picture of 32-bit words, stored top row first. DecodeBitmap
 * sizes the picture from the header, fills it with kBlack and hands the colour table to a Canvas.
 * It then takes one of two paths: DecodeRuns for RLE8 and RLE4, which paints through the Canvas
 * counting rows from the bottom and dropping pixels that fall outside, or DecodeRows for
 * uncompressed data, which reads each padded row directly and uses the Canvas only for table
 * lookups. Masks and Channel turn 16- and 32-bit words into red, green and blue.
 */
#include "media/core/DecodeBitmap.h"

#include <bit>
#include <cstddef>

#include "media/core/LittleEndian.h"

namespace ovelle {

namespace {

// One colour of a 16- or 32-bit pixel: its bits under the mask, scaled to 0..255.
struct Channel {
    // The bits of this colour in a pixel word; a zero mask leaves max at 0, so the channel always
    // reads 0.
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    // shift brings the mask's lowest set bit down to bit 0, and max is the largest value the field
    // holds: for 0x03E0, shift 5 and max 31.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    std::uint32_t Of(std::uint32_t pixel) const {
        if (max == 0) {
            return 0;
        }
        const std::uint64_t value = (pixel & mask) >> shift;
        // Scales 0..max to 0..255, rounded to nearest: a 5-bit value of 16 gives (16 * 255 + 15) /
        // 31 = 132.
        return static_cast<std::uint32_t>((value * 255 + max / 2) / max);
    }
};

struct Masks {
    Channel red, green, blue;
    std::uint32_t Color(std::uint32_t pixel) const {
        // Red goes to bits 16 to 23, green to 8 to 15, blue to 0 to 7, all ORed into kBlack.
        return kBlack | red.Of(pixel) << 16 | green.Of(pixel) << 8 | blue.Of(pixel);
    }
};

Masks MasksOf(const PackedBitmap& dib) {
    if (Compression(dib) == kBiBitFields) {
        // Inside the longer headers, right after the 40-byte one otherwise: same offsets.
        return {Channel(Le32At(dib, 40)), Channel(Le32At(dib, 44)), Channel(Le32At(dib, 48))};
    }
    // Without masks in the header, 16 bits use five bits per channel with red highest, and any
    // other depth eight bits each, the top byte of a 32-bit pixel ignored.
    if (BitCount(dib) == 16) {
        return {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
    }
    return {Channel(0xFF0000), Channel(0x00FF00), Channel(0x0000FF)};
}

class Canvas {
public:
    Canvas(Picture& picture, std::vector<std::uint32_t> palette)
        : m_picture(picture), m_palette(std::move(palette)) {}

    std::uint32_t ColorOfIndex(std::uint32_t index) const {
        return index < m_palette.size() ? m_palette[index] : kBlack;
    }
    // Run-length rows count from the bottom; pixels outside the picture are dropped.
    void SetFromBottom(std::int64_t x, std::int64_t rowFromBottom, std::uint32_t index) {
        if (x < 0 || x >= m_picture.width || rowFromBottom < 0 ||
            rowFromBottom >= m_picture.height) {
            return;
        }
        // Flips to the picture's top-first order: with height 10, bottom row 0 lands at y 9.
        const std::int64_t y = m_picture.height - 1 - rowFromBottom;
        m_picture.pixels[static_cast<std::size_t>(y * m_picture.width + x)] = ColorOfIndex(index);
    }

private:
    Picture& m_picture;
    std::vector<std::uint32_t> m_palette;
};

void DecodeRows(const PackedBitmap& dib, Picture& picture, const Canvas& canvas) {
    const std::uint16_t bits = BitCount(dib);
    // Each stored row is padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, rounded up
    // to 96, so 12 bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(picture.width) * bits + 31) / 32 * 4;
    const std::uint64_t start = BitmapPixels(dib);
    const Masks masks = MasksOf(dib);
    const bool topDown = IsTopDown(dib);
    for (int r = 0; r < picture.height; ++r) {
        const std::uint8_t* row = dib.data() + start + static_cast<std::uint64_t>(r) * rowBytes;
        // Stored rows run bottom-up unless the header marks them top-down, so data row 0 normally
        // fills the last picture row.
        const int y = topDown ? r : picture.height - 1 - r;
        std::uint32_t* out = picture.pixels.data() +
                             static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        for (int x = 0; x < picture.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            switch (bits) {
                case 1:
                    // The leftmost pixel sits in the byte's highest bit.
                    out[x] = canvas.ColorOfIndex((row[ux / 8] >> (7 - ux % 8)) & 1u);
                    break;
                case 4:
                    // Even columns take the high nibble, odd ones the low.
                    out[x] = canvas.ColorOfIndex((row[ux / 2] >> (ux % 2 ? 0 : 4)) & 0xFu);
                    break;
                case 8:
                    out[x] = canvas.ColorOfIndex(row[ux]);
                    break;
                case 16:
                    out[x] =
                        masks.Color(static_cast<std::uint32_t>(row[2 * ux] | row[2 * ux + 1] << 8));
                    break;
                case 24:
                    // 24-bit pixels are stored blue, green, red and use no masks.
                    out[x] = kBlack | std::uint32_t{row[3 * ux + 2]} << 16 |
                             std::uint32_t{row[3 * ux + 1]} << 8 | row[3 * ux];
                    break;
                case 32:
                    out[x] = masks.Color(std::uint32_t{row[4 * ux]} |
                                         std::uint32_t{row[4 * ux + 1]} << 8 |
                                         std::uint32_t{row[4 * ux + 2]} << 16 |
                                         std::uint32_t{row[4 * ux + 3]} << 24);
                    break;
                // Any other depth leaves the pixels at kBlack.
                default:
                    break;
            }
        }
    }
}

// RLE8 and RLE4: pairs of (count, value) give runs; a zero count starts an escape: 0 ends the
// row, 1 ends the picture, 2 moves by (dx, dy), 3 and more are that many literal pixels,
// padded to a 16-bit boundary. Every step consumes bytes, so a block ends the decoding.
void DecodeRuns(const PackedBitmap& dib, Canvas& canvas) {
    const bool four = Compression(dib) == kBiRle4;
    std::uint64_t at = BitmapPixels(dib);
    const std::uint64_t end = dib.size();
    std::int64_t x = 0;
    std::int64_t row = 0;
    const std::int64_t rows = BitmapHeight(dib);
    // Decoding stops when fewer than two bytes remain or the row reaches the height; nothing past
    // the last row is drawn.
    while (at + 2 <= end && row < rows) {
        const std::uint32_t count = dib[at];
        const std::uint32_t value = dib[at + 1];
        at += 2;
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i, ++x) {
                // In RLE4 a run alternates the value's two nibbles, high first: count 5 with value
                // 0x12 gives indices 1, 2, 1, 2, 1.
                const std::uint32_t index = four ? (i % 2 ? value & 0xFu : value >> 4) : value;
                canvas.SetFromBottom(x, row, index);
            }
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            // The delta needs two more bytes; both are unsigned, so a jump only moves right and
            // toward higher rows.
            if (at + 2 > end) {
                return;
            }
            x += dib[at];
            row += dib[at + 1];
            at += 2;
        } else {
            // Literal pixels take a byte each, or half a byte in RLE4, and reading then skips to
            // an even count: 5 RLE4 pixels take 3 bytes and advance 4.
            const std::uint64_t bytes = four ? (value + 1) / 2 : value;
            const std::uint64_t padded = (bytes + 1) / 2 * 2;
            // A literal run cut short by the end of the data ends the decoding before any of it is
            // drawn.
            if (at + bytes > end) {
                return;
            }
            for (std::uint32_t i = 0; i < value; ++i, ++x) {
                const std::uint8_t byte = dib[at + (four ? i / 2 : i)];
                const std::uint32_t index = four ? (i % 2 ? byte & 0xFu : byte >> 4u) : byte;
                canvas.SetFromBottom(x, row, index);
            }
            at += padded;
        }
    }
}

}  // namespace

std::optional<Picture> DecodeBitmap(const PackedBitmap& dib) {
    if (CheckBitmap(dib) != BitmapCheck::Ok) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = static_cast<int>(BitmapWidth(dib));
    picture.height = static_cast<int>(BitmapHeight(dib));
    picture.pixels.assign(
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), kBlack);
    std::vector<std::uint32_t> palette;
    BuildBitmapPalette(dib, palette);
    // The Canvas holds a reference to picture, so both decoding paths write into this one buffer.
    Canvas canvas(picture, std::move(palette));
    const std::uint32_t compression = Compression(dib);
    if (compression == kBiRle8 || compression == kBiRle4) {
        DecodeRuns(dib, canvas);
    } else {
        DecodeRows(dib, picture, canvas);
    }
    return picture;
}

}  // namespace ovelle
