// Where a picture is drawn in its window, and the window as painted.

#include "media/core/FitPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace ovelle {
namespace {

struct FitCase {
    std::string name;
    int width, height, windowWidth, windowHeight;
    PictureRect dest;
};
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class FitPictureTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, PlacesAndScales) {
    const FitCase& c = GetParam();
    const PictureFit fit = FitPicture(c.width, c.height, c.windowWidth, c.windowHeight);
    EXPECT_EQ(fit.dest, c.dest) << fit.dest.left << "," << fit.dest.top << "," << fit.dest.right
                                << "," << fit.dest.bottom;
    EXPECT_EQ(fit.source, (PictureRect{0, 0, c.width, c.height}));
}

// Windows of 406 by 206 leave 400 by 200 for the picture.
INSTANTIATE_TEST_SUITE_P(Cases, FitPictureTest,
                         ::testing::Values(
                             // Unscaled and centred; top = (206 - 51) / 2.
                             FitCase{"FitsUnscaled", 100, 50, 406, 206, {153, 77, 253, 127}},
                             FitCase{"OddSizesTruncate", 101, 51, 407, 207, {153, 77, 254, 128}},
                             // Half the window less half the picture, each rounded down.
                             FitCase{"EvenWindowOddWidth", 101, 50, 406, 206, {153, 77, 254, 127}},
                             FitCase{
                                 "ExactlyTheAvailableSize", 400, 200, 406, 206, {3, 2, 403, 202}},
                             FitCase{"WideHalved", 800, 100, 406, 206, {3, 77, 403, 127}},
                             FitCase{"TallThird", 300, 600, 406, 206, {153, 2, 253, 202}},
                             // As wide as the room and higher than it: the height ratio decides.
                             FitCase{"FullWidthTooHigh", 400, 400, 406, 206, {103, 2, 303, 202}},
                             FitCase{"OnePixelTooWide", 401, 100, 406, 206, {3, 53, 403, 152}},
                             FitCase{"WindowSmallerThanMargins", 10, 10, 5, 5, {2, 2, 2, 2}}),
                         [](const auto& c) { return c.param.name; });

TEST(PictureFitsWindow, UpToTheAvailableSize) {
    EXPECT_TRUE(PictureFitsWindow(400, 200, 406, 206));
    EXPECT_FALSE(PictureFitsWindow(401, 200, 406, 206));
    EXPECT_FALSE(PictureFitsWindow(400, 201, 406, 206));
}

Picture Numbered(int width, int height) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(y << 8 | x));
        }
    }
    return picture;
}

// Black around the picture; inside it, scaled down by dropping rows and columns, each drawn
// pixel taken from the source pixel under its centre.
TEST(PaintPicture, BlackAroundAndNearestNeighbourInside) {
    const Picture picture = Numbered(8, 2);
    const PictureFit fit = FitPicture(8, 2, 10, 7);  // room 4 by 1: scale 0.5
    ASSERT_EQ(fit.dest, (PictureRect{3, 2, 7, 3}));
    const Picture window = PaintPicture(picture, fit, 10, 7);
    ASSERT_EQ(window.width, 10);
    ASSERT_EQ(window.height, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 7 && y == 2;
            const std::uint32_t expected = inside ? picture.At(2 * (x - 3) + 1, 1) : kBlack;
            EXPECT_EQ(window.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(PaintPicture, UnscaledIsAPixelCopy) {
    const Picture picture = Numbered(5, 3);
    const PictureFit fit = FitPicture(5, 3, 20, 10);
    const Picture window = PaintPicture(picture, fit, 20, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= fit.dest.left && x < fit.dest.right && y >= fit.dest.top &&
                                y < fit.dest.bottom;
            EXPECT_EQ(window.At(x, y),
                      inside ? picture.At(x - fit.dest.left, y - fit.dest.top) : kBlack)
                << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace ovelle
