// A bitmap file read, checked and decoded as the picture windows and ovelle-tool take it, with
// the messages that say why there is no picture.

#include "media/core/ReadPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "media/core/Bitmap.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

std::vector<std::string> Texts(const std::vector<PictureMessage>& messages) {
    std::vector<std::string> texts;
    for (const PictureMessage& message : messages) {
        texts.push_back(message.text);
    }
    return texts;
}

TEST(ReadPicture, APictureOrTheMessagesThatSayWhyNot) {
    test::TempDir dir;
    const std::string good = dir.File("good.bmp");
    test::WriteSmallBitmap(good);
    const std::string text = dir.File("text.bmp");
    test::WriteAllBytes(text, {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        const char* name;
        std::optional<std::string> file;
        BitmapLoad expected;  // the messages of this result; Ok: a picture and none
    };
    const Case cases[] = {
        {"good", good, BitmapLoad::Ok},
        {"outside the folder", std::nullopt, BitmapLoad::CannotOpen},
        {"missing", dir.File("none.bmp"), BitmapLoad::CannotOpen},
        {"not a bitmap", text, BitmapLoad::CannotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRead read = ReadPicture(c.file, "shown.bmp");
        EXPECT_EQ(read.picture.has_value(), c.expected == BitmapLoad::Ok);
        EXPECT_EQ(Texts(read.messages), Texts(PictureLoadMessages(c.expected, "shown.bmp")));
        if (read.picture) {
            EXPECT_EQ(read.picture->width, 3);
            EXPECT_EQ(read.picture->height, 2);
        }
    }
}

// The formats learners' decks carry, as ffmpeg's encoders write them (make-pictures.sh), by any
// name that is not a bitmap's; a name ending in "bmp" is read as a bitmap alone, as always.
TEST(ReadPicture, TheOtherFormatsByTheirBytes) {
    test::TempDir dir;
    const std::string data = std::string(OVELLE_SOURCE_DIR) + "/tests/media/data/";
    const std::string bmp = dir.File("small.bmp");
    test::WriteSmallBitmap(bmp);
    struct Case {
        std::string file;
        std::string shown;
        bool read;
    };
    const Case cases[] = {
        {data + "blue.png", "sun.png", true},
        {data + "blue.jpg", "sun.JPG", true},
        {data + "blue.gif", "sun.gif", true},
        {data + "blue.webp", "sun.webp", true},
        {data + "blue.png", "sun.jpeg", true},  // by the bytes, whatever the extension
        {bmp, "sun.png", true},
        {data + "blue.png", "sun.bmp", false},  // a bitmap's name: read as a bitmap
        {data + "blue.png", "sunbmp", false},
        {data + "../ReadPictureTest.cpp", "sun.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " as " + c.shown);
        const PictureRead read = ReadPicture(c.file, c.shown);
        ASSERT_EQ(read.picture.has_value(), c.read);
        if (!c.read) {
            EXPECT_EQ(Texts(read.messages),
                      Texts(PictureLoadMessages(BitmapLoad::CannotRead, c.shown)));
            continue;
        }
        EXPECT_TRUE(read.messages.empty());
        if (c.file == bmp) {
            EXPECT_EQ(read.picture->width, 3);
            EXPECT_EQ(read.picture->height, 2);
            continue;
        }
        EXPECT_EQ(read.picture->width, 4);
        EXPECT_EQ(read.picture->height, 2);
        // Blue on average, within what the encoders' rounding and GIF's dithering move it.
        int red = 0, green = 0, blue = 0;
        for (const std::uint32_t px : read.picture->pixels) {
            red += static_cast<int>((px >> 16) & 0xFF);
            green += static_cast<int>((px >> 8) & 0xFF);
            blue += static_cast<int>(px & 0xFF);
        }
        EXPECT_LE(red / 8, 8);
        EXPECT_LE(green / 8, 8);
        EXPECT_GE(blue / 8, 0xE0);
    }
    const PictureRead missing = ReadPicture(dir.File("none.png"), "none.png");
    EXPECT_FALSE(missing.picture);
    EXPECT_EQ(Texts(missing.messages),
              Texts(PictureLoadMessages(BitmapLoad::CannotOpen, "none.png")));
}

}  // namespace
}  // namespace ovelle
