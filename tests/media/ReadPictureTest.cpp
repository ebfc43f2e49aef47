// A bitmap file read, checked and decoded as the picture windows and ovelle-tool take it, with
// the messages that say why there is no picture.

#include "media/core/ReadPicture.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ovelle
