// Every form of a Windows bitmap decoded pixel by pixel, and the bitmaps that are refused.

#include "media/core/DecodeBitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/core/BitmapBytes.h"

namespace ovelle {
namespace {

using test::DibFields;
using test::MakeDib;

constexpr std::uint32_t K = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF,
                        W = 0xFFFFFFFF, Y = 0xFFFFFF00;
// Colour table entries 0..5 are black, red, green, blue, white, yellow.
const std::vector<std::uint32_t> kTable = {0x000000, 0xFF0000, 0x00FF00,
                                           0x0000FF, 0xFFFFFF, 0xFFFF00};
// Most cases draw this 3 by 2 picture: the odd width needs row padding in every depth, and
// the two rows tell bottom-up from top-down.
const std::vector<std::uint32_t> kRgbOverWky = {R, G, B, W, K, Y};

// The table with as many entries as the bit count needs when no colours-used count is given.
std::vector<std::uint32_t> Table(std::size_t entries) {
    std::vector<std::uint32_t> table = kTable;
    table.resize(entries, 0x808080);
    return table;
}

struct DecodeCase {
    std::string name;
    DibFields layout;
    std::vector<std::uint32_t> expected;  // rows from the top
};
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<DecodeCase> DecodeCases() {
    std::vector<DecodeCase> cases;
    auto add = [&](std::string name, DibFields layout,
                   std::vector<std::uint32_t> expected = kRgbOverWky) {
        cases.push_back({std::move(name), std::move(layout), std::move(expected)});
    };
    // Stored bottom row first; each row padded to 4 bytes.
    add("Bits1",
        {.bits = 1, .palette = {0xFF0000, 0x0000FF}, .pixels = {0x80, 0, 0, 0, 0x60, 0, 0, 0}},
        {R, B, B, B, R, R});
    add("Bits4", {.bits = 4, .palette = Table(16), .pixels = {0x40, 0x50, 0, 0, 0x12, 0x30, 0, 0}});
    add("Bits8", {.bits = 8, .palette = Table(256), .pixels = {4, 0, 5, 0, 1, 2, 3, 0}});
    add("Bits16",
        {.bits = 16,
         .pixels = {0xFF, 0x7F, 0, 0, 0xE0, 0x7F, 0, 0, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0, 0, 0}});
    add("Bits16BitFields565",
        {.bits = 16,
         .compression = 3,
         .masks = {0xF800, 0x07E0, 0x001F},
         .pixels = {0xFF, 0xFF, 0, 0, 0xE0, 0xFF, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0, 0, 0}});
    add("Bits24",
        {.bits = 24, .pixels = {0xFF, 0xFF, 0xFF, 0, 0,    0, 0,    0xFF, 0xFF, 0, 0, 0,  //
                                0,    0,    0xFF, 0, 0xFF, 0, 0xFF, 0,    0,    0, 0, 0}});
    add("Bits32",
        {.bits = 32, .pixels = {0xFF, 0xFF, 0xFF, 9, 0, 0,    0, 9, 0,    0xFF, 0xFF, 9,  //
                                0,    0,    0xFF, 9, 0, 0xFF, 0, 9, 0xFF, 0,    0,    9}});
    // Red in the low byte: the masks, not the usual order, decide.
    add("Bits32BitFields", {.bits = 32,
                            .compression = 3,
                            .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                            .pixels = {0xFF, 0xFF, 0xFF, 0, 0, 0,    0, 0, 0xFF, 0xFF, 0,    0,  //
                                       0xFF, 0,    0,    0, 0, 0xFF, 0, 0, 0,    0,    0xFF, 0}});
    add("Header52BitFields16",
        {.headerSize = 52,
         .bits = 16,
         .compression = 3,
         .masks = {0xF800, 0x07E0, 0x001F},
         .pixels = {0xFF, 0xFF, 0, 0, 0xE0, 0xFF, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0, 0, 0}});
    add("Header56Bits8",
        {.headerSize = 56, .bits = 8, .palette = Table(256), .pixels = {4, 0, 5, 0, 1, 2, 3, 0}});
    add("Header108BitFields32",
        {.headerSize = 108,
         .bits = 32,
         .compression = 3,
         .masks = {0xFF000000, 0x00FF0000, 0x0000FF00},
         .pixels = {0, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0, 0, 0,    0xFF, 0xFF,  //
                    0, 0,    0,    0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0,    0}});
    add("Header124Bits24", {.headerSize = 124,
                            .bits = 24,
                            .pixels = {0xFF, 0xFF, 0xFF, 0, 0,    0, 0,    0xFF, 0xFF, 0, 0, 0,  //
                                       0,    0,    0xFF, 0, 0xFF, 0, 0xFF, 0,    0,    0, 0, 0}});
    // 3-byte colour table entries.
    add("CoreBits8",
        {.headerSize = 12, .bits = 8, .palette = Table(256), .pixels = {4, 0, 5, 0, 1, 2, 3, 0}});
    add("CoreBits24", {.headerSize = 12,
                       .bits = 24,
                       .pixels = {0xFF, 0xFF, 0xFF, 0, 0,    0, 0,    0xFF, 0xFF, 0, 0, 0,  //
                                  0,    0,    0xFF, 0, 0xFF, 0, 0xFF, 0,    0,    0, 0, 0}});
    add("TopDownBits8",
        {.height = -2, .bits = 8, .palette = Table(256), .pixels = {1, 2, 3, 0, 4, 0, 5, 0}});
    // Colours used: a short table, and the pixels right after it.
    add("ColorsUsedShortTable",
        {.bits = 8, .colorsUsed = 6, .palette = kTable, .pixels = {4, 0, 5, 0, 1, 2, 3, 0}});
    // An index beyond the table is black.
    add("IndexBeyondTable",
        {.bits = 8,
         .colorsUsed = 2,
         .palette = {0x000000, 0xFF0000},
         .pixels = {9, 0, 1, 0, 1, 5, 0, 0}},
        {R, K, K, K, K, R});
    // A larger table than the bit count needs still places the pixels after it.
    {
        DibFields layout{.bits = 8, .colorsUsed = 300, .palette = kTable, .pixels = {}};
        layout.palette.resize(300, 0x123456);
        layout.pixels = {4, 0, 5, 0, 1, 2, 3, 0};
        add("OversizeColorTable", layout);
    }
    // 24 bits with an optional colour table: the pixels follow it.
    add("Bits24WithTable", {.bits = 24,
                            .colorsUsed = 1,
                            .palette = {0xABCDEF},
                            .pixels = {0xFF, 0xFF, 0xFF, 0, 0,    0, 0,    0xFF, 0xFF, 0, 0, 0,  //
                                       0,    0,    0xFF, 0, 0xFF, 0, 0xFF, 0,    0,    0, 0, 0}});
    // Runs, an end of row, literal pixels (padded to 16 bits), the end of the picture.
    add("Rle8", {.bits = 8,
                 .compression = 1,
                 .palette = Table(256),
                 .pixels = {1, 4, 1, 0, 1, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}});
    // A delta skips pixels: they stay black.
    add("Rle8Delta",
        {.bits = 8,
         .compression = 1,
         .palette = Table(256),
         .pixels = {1, 4, 0, 2, 1, 1, 1, 3, 0, 1}},
        {K, K, B, W, K, K});
    // A run longer than the row is cut at its end; data that stops early leaves black.
    add("Rle8OverlongRunAndEarlyEnd",
        {.bits = 8, .compression = 1, .palette = Table(256), .pixels = {9, 4, 0, 0, 1, 1}},
        {R, K, K, W, W, W});
    add("Rle4",
        {.bits = 4,
         .compression = 2,
         .palette = Table(16),
         .pixels = {3, 0x40, 0, 0, 0, 3, 0x12, 0x30, 0, 1}},
        {R, G, B, W, K, W});
    return cases;
}

class DecodeBitmapTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBitmapTest, PixelByPixel) {
    const DecodeCase& c = GetParam();
    const PackedBitmap dib = MakeDib(c.layout);
    ASSERT_EQ(CheckBitmap(dib), BitmapCheck::Ok);
    const std::optional<Picture> picture = DecodeBitmap(dib);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 3);
    ASSERT_EQ(picture->height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(picture->At(x, y), c.expected[static_cast<std::size_t>(y * 3 + x)])
                << std::hex << "pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, DecodeBitmapTest, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& c) { return c.param.name; });

// Five-bit channels spread over the full 0..255 range, not just the top bits.
TEST(DecodeBitmap, MaskedChannelsReachFullIntensity) {
    const DibFields layout{
        .width = 1, .height = 1, .bits = 16, .pixels = {0x10, 0x42, 0, 0}};  // 16,16,16
    const std::optional<Picture> picture = DecodeBitmap(MakeDib(layout));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->At(0, 0), 0xFF848484u);
}

struct RefusedCase {
    std::string name;
    std::vector<std::uint8_t> dib;
    BitmapCheck expected;
};
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

DibFields Plain24(std::int32_t width, std::int32_t height) {
    DibFields layout{.width = width, .height = height, .bits = 24};
    return layout;
}

std::vector<RefusedCase> RefusedCases() {
    std::vector<RefusedCase> cases;
    auto add = [&](std::string name, std::vector<std::uint8_t> dib, BitmapCheck expected) {
        cases.push_back({std::move(name), std::move(dib), expected});
    };
    auto withPixels = [&](DibFields layout, std::size_t bytes) {
        layout.pixels.assign(bytes, 0);
        return MakeDib(layout);
    };
    add("Empty", {}, BitmapCheck::Unreadable);
    add("HeaderSize64", withPixels({.headerSize = 64}, 24), BitmapCheck::Unreadable);
    add("HeaderSize0", std::vector<std::uint8_t>(64, 0), BitmapCheck::Unreadable);
    {
        std::vector<std::uint8_t> cut = withPixels({}, 24);
        cut.resize(30);  // shorter than its own header
        add("ShorterThanHeader", cut, BitmapCheck::Unreadable);
    }
    add("NegativeWidth", withPixels(Plain24(-3, 2), 24), BitmapCheck::TooLarge);
    add("LowestHeight", withPixels(Plain24(3, INT32_MIN), 24), BitmapCheck::TooLarge);
    add("ProductOverflows32Bits", withPixels(Plain24(0x7FFFFFFF, 0x7FFFFFFF), 24),
        BitmapCheck::TooLarge);
    add("TooManyPixels", withPixels(Plain24(10000, 10000), 24), BitmapCheck::TooLarge);
    add("ZeroWidth", withPixels(Plain24(0, 2), 24), BitmapCheck::Unreadable);
    add("ZeroHeight", withPixels(Plain24(3, 0), 24), BitmapCheck::Unreadable);
    // One 2^26-pixel row of 32 bits would need 256 MiB of file.
    add("RowLongerThanFile", withPixels({.width = 1 << 26, .height = 1, .bits = 32}, 64),
        BitmapCheck::Unreadable);
    add("ColorTableHuge", withPixels({.bits = 8, .colorsUsed = 0xFFFFFFFF}, 64),
        BitmapCheck::Unreadable);
    // 8 bits without a colours-used count need all 256 entries.
    add("ColorTableCutShort", withPixels({.bits = 8, .palette = kTable}, 8),
        BitmapCheck::Unreadable);
    add("BitFieldMasksMissing", MakeDib({.bits = 16, .compression = 3}), BitmapCheck::Unreadable);
    add("Bits2", withPixels({.bits = 2}, 64), BitmapCheck::Unreadable);
    add("Bits0", withPixels({.bits = 0}, 64), BitmapCheck::Unreadable);
    add("Rle8With4Bits", withPixels({.bits = 4, .compression = 1, .palette = Table(16)}, 64),
        BitmapCheck::Unreadable);
    add("Rle4With8Bits",
        withPixels({.bits = 8, .compression = 2, .colorsUsed = 6, .palette = kTable}, 64),
        BitmapCheck::Unreadable);
    add("RleTopDown",
        withPixels({.height = -2, .bits = 8, .compression = 1, .colorsUsed = 6, .palette = kTable},
                   64),
        BitmapCheck::Unreadable);
    add("BitFields24", withPixels({.bits = 24, .compression = 3, .masks = {1, 2, 4}}, 64),
        BitmapCheck::Unreadable);
    add("Jpeg", withPixels({.bits = 24, .compression = 4}, 64), BitmapCheck::Unreadable);
    add("Core16Bits", withPixels({.headerSize = 12, .bits = 16}, 64), BitmapCheck::Unreadable);
    return cases;
}

class RefusedBitmapTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedBitmapTest, CheckAndDecodeRefuse) {
    const RefusedCase& c = GetParam();
    EXPECT_EQ(CheckBitmap(c.dib), c.expected);
    EXPECT_FALSE(DecodeBitmap(c.dib));
}

INSTANTIATE_TEST_SUITE_P(BadBlocks, RefusedBitmapTest, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& c) { return c.param.name; });

// The boundary itself: the largest picture allowed, and the same with one row of pixels short.
TEST(CheckBitmap, PixelArrayBoundary) {
    DibFields layout = Plain24(3, 2);
    layout.pixels.assign(24, 0);
    EXPECT_EQ(CheckBitmap(MakeDib(layout)), BitmapCheck::Ok);
    layout.pixels.assign(23, 0);
    EXPECT_EQ(CheckBitmap(MakeDib(layout)), BitmapCheck::Unreadable);
}

}  // namespace
}  // namespace ovelle
