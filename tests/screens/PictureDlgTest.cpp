// The picture windows: placement, the black border, scaling, the large window, reloading and
// the messages of a picture that cannot be shown.

#include "media/PictureDlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <functional>
#include <string>

#include "media/LargePictureDlg.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using test::DibFields;
using test::MakeBitmapFile;
using test::WriteAllBytes;

// Every pixel a colour of its own: red from x, green from y, blue from the high bits of x.
std::uint32_t ColorAt(int x, int y) {
    // Alpha is always opaque. For example x = 300, y = 5 gives red 300 & 0xFF = 0x2C, green 0x05
    // and blue (300 >> 8) * 40 = 0x28, so 0xFF2C0528.
    return 0xFF000000u |
           static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) * 40 & 0xFF));
}

std::vector<std::uint8_t> Bitmap24(int width, int height) {
    DibFields layout{.width = width, .height = height, .bits = 24};
    // BMP rows are padded to a multiple of 4 bytes: width 13 gives 39 bytes, padded to 40.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    layout.pixels.assign(static_cast<std::size_t>(rowBytes * height), 0);
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;  // bottom-up
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = ColorAt(x, y);
            auto* p = &layout.pixels[static_cast<std::size_t>(row * rowBytes + x * 3)];
            // Stored in blue, green, red order, as 24-bit bitmap pixels are.
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
    return MakeBitmapFile(layout);
}

std::uint32_t Pixel(const QImage& image, int x, int y) {
    // Drops whatever alpha the grab has and forces it opaque, so it compares with ColorAt.
    return 0xFF000000u | (image.pixel(x, y) & 0xFFFFFFu);
}

// The window as painted must be black outside `dest` (and outside `skip`, the Done button),
// and inside it show the source pixel under each drawn pixel's centre.
void ExpectPainted(QWidget& window, const PictureRect& dest, int width, int height,
                   const QRect& skip = {}) {
    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.width(), window.width());
    int wrong = 0;
    // Stops after five wrong pixels so a failure does not print the whole window.
    for (int y = 0; y < image.height() && wrong < 5; ++y) {
        for (int x = 0; x < image.width() && wrong < 5; ++x) {
            if (skip.contains(x, y)) {
                continue;
            }
            std::uint32_t expected = 0xFF000000u;
            if (x >= dest.left && x < dest.right && y >= dest.top && y < dest.bottom) {
                // Maps each drawn pixel's centre back to a source pixel. For a 1500-wide picture
                // drawn 750 wide, x - left = 10 gives (21 * 1500) / 1500 = 21. The arithmetic is
                // done in 64 bits so the products cannot overflow.
                const int sx =
                    static_cast<int>((2LL * (x - dest.left) + 1) * width / (2LL * dest.Width()));
                const int sy =
                    static_cast<int>((2LL * (y - dest.top) + 1) * height / (2LL * dest.Height()));
                expected = ColorAt(sx, sy);
            }
            if (Pixel(image, x, y) != expected) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                              << Pixel(image, x, y) << ", expected " << expected;
            }
        }
    }
}

// Where the window's rules put a W by H picture in a window of this size.
PictureRect ExpectedDest(int w, int h, const QWidget& window) {
    // Three pixels are kept free on each side. A picture that fits is drawn unscaled; one that
    // does not is scaled by the smaller ratio, so its proportions stay and neither side overflows.
    const int availableWidth = window.width() - 6;
    const int availableHeight = window.height() - 6;
    int dw = w;
    int dh = h;
    if (w > availableWidth || h > availableHeight) {
        const double scale = std::min(double(availableWidth) / w, double(availableHeight) / h);
        dw = static_cast<int>(w * scale);
        dh = static_cast<int>(h * scale);
    }
    // In a 400 by 300 window a 40 by 20 picture gets left = 200 - 20 = 180 and top = (300 - 20 -
    // 1) / 2 = 139.
    const int left = window.width() / 2 - dw / 2;
    const int top = (window.height() - dh - 1) / 2;
    return {left, top, left + dw, top + dh};
}

void ExpectPlaced(const QWidget& window) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred across the primary screen and placed one title-bar height from its top.
    EXPECT_EQ(window.x(), screen.width() / 2 - window.width() / 2);
    EXPECT_EQ(window.y(), QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

QRect DoneArea(Dialog& d) {
    // The Done button's area is left out of the paint check because it covers part of the window.
    return d.Control(IDOK)->geometry();
}

// Ends every "cannot open" and "cannot read" message.
const std::string kNoReason = "\n\nI cannot determine the reason for this.";

class PictureDlgTest : public test::ScreenTest {
protected:
    // A MediaPath in the temporary folder. Shown gives the full path that the messages print.
    MediaPath Path(const std::string& name) { return MakeMediaPath(dir.Path() + "/", name); }
    std::string Shown(const std::string& name) { return dir.Path() + "/" + name; }
    std::string CannotRead(const std::string& name) {
        return "I cannot read the following file into the computer:\n\n" + Shown(name) + kNoReason;
    }
};

TEST_F(PictureDlgTest, SmallPictureUnscaledCentredOnBlack) {
    WriteAllBytes(dir.File("small.bmp"), Bitmap24(40, 20));
    CPictureDlg dlg(nullptr, Path("small.bmp"), PictureForm::Modal, LargeView::Offered);
    Then([](Dialog& d) {
        auto& picture = static_cast<CPictureDlg&>(d);
        EXPECT_TRUE(d.Control(IDOK)->isVisible());
        ExpectPlaced(d);
        EXPECT_EQ(picture.DestRect(), ExpectedDest(40, 20, d));
        // The source rectangle is the whole 40 by 20 picture.
        EXPECT_EQ(picture.DibRect(), (PictureRect{0, 0, 40, 20}));
        ExpectPainted(d, picture.DestRect(), 40, 20, DoneArea(d));
        Press(d, IDOK);
    });
    EXPECT_EQ(Run(dlg), IDOK);
}

// Too wide for both windows: the large one comes first, then the small one scales it down.
TEST_F(PictureDlgTest, LargePictureOpensTheLargeWindowFirst) {
    WriteAllBytes(dir.File("wide.bmp"), Bitmap24(1500, 90));
    CPictureDlg dlg(nullptr, Path("wide.bmp"), PictureForm::Modal, LargeView::Offered);
    int smallHeight = 0;
    Then([&](Dialog& d) {
        // The first steps see the large window, and the steps queued after them see the small one.
        ASSERT_NE(dynamic_cast<CLargePictureDlg*>(&d), nullptr);
        ExpectPlaced(d);
        const PictureRect dest = ExpectedDest(1500, 90, d);
        EXPECT_LT(dest.Width(), 1500);
        ExpectPainted(d, dest, 1500, 90, DoneArea(d));
        Press(d, IDOK);
    });
    Then([&](Dialog& d) {
        auto& picture = static_cast<CPictureDlg&>(d);
        smallHeight = d.height();
        EXPECT_EQ(picture.DestRect(), ExpectedDest(1500, 90, d));
        // Width is the limiting side, so the scaled picture fills the available width exactly.
        EXPECT_EQ(picture.DestRect().Width(), d.width() - 6);
        ExpectPainted(d, picture.DestRect(), 1500, 90, DoneArea(d));
        PressKey(d, Qt::Key_Escape);  // Esc is Done
    });
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_GT(smallHeight, 0);
}

TEST_F(PictureDlgTest, NoLargeViewScalesInTheSmallWindowOnly) {
    WriteAllBytes(dir.File("tall.bmp"), Bitmap24(30, 900));
    // With no large view even a 900-pixel-high picture stays in the small window, scaled until
    // height is the limiting side.
    CPictureDlg dlg(nullptr, Path("tall.bmp"), PictureForm::Modal, LargeView::NotOffered);
    Then([](Dialog& d) {
        auto& picture = static_cast<CPictureDlg&>(d);
        ASSERT_NE(dynamic_cast<CPictureDlg*>(&d), nullptr);
        EXPECT_EQ(picture.DestRect(), ExpectedDest(30, 900, d));
        EXPECT_EQ(picture.DestRect().Height(), d.height() - 6);
        ExpectPainted(d, picture.DestRect(), 30, 900, DoneArea(d));
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(PictureDlgTest, PicturesThatCannotBeShownLeaveABlackWindow) {
    WriteAllBytes(dir.File("text.bmp"), test::BytesOf("just some text"));
    WriteAllBytes(dir.File("wide.bmp"), MakeBitmapFile(DibFields{.width = -5, .bits = 24}));
    // A good picture outside the multimedia folder, reached through a link inside it.
    test::TempDir elsewhere;
    WriteAllBytes(
        elsewhere.File("secret.bmp"),
        MakeBitmapFile(DibFields{.bits = 24, .pixels = std::vector<std::uint8_t>(24, 0)}));
    // A link inside the folder that leads outside it is refused like a missing file, even though
    // the target is a good picture.
    ASSERT_EQ(symlink(elsewhere.File("secret.bmp").c_str(), dir.File("leave.bmp").c_str()), 0);
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, MsgIcon>> messages;
    };
    const Case cases[] = {
        {"missing.bmp", {{"I cannot open:\n\n" + Shown("missing.bmp") + kNoReason, MsgIcon::None}}},
        {"../outside.bmp",
         {{"I cannot open:\n\n" + Shown("../outside.bmp") + kNoReason, MsgIcon::None}}},
        {"leave.bmp", {{"I cannot open:\n\n" + Shown("leave.bmp") + kNoReason, MsgIcon::None}}},
        {"text.bmp", {{CannotRead("text.bmp"), MsgIcon::None}}},
        {"wide.bmp",
         {{"DIB is too large", MsgIcon::Information}, {CannotRead("wide.bmp"), MsgIcon::None}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [text, icon] : c.messages) {
            dialogs.ExpectMessage(text, MsgButtons::Ok, icon, MsgAnswer::Ok);
        }
        CPictureDlg dlg(nullptr, Path(c.name), PictureForm::Modal, LargeView::Offered);
        Then([](Dialog& d) {
            auto& picture = static_cast<CPictureDlg&>(d);
            EXPECT_EQ(picture.DestRect(), PictureRect{});
            // With an empty destination every pixel outside Done must be black, so the 1 by 1 size
            // is never used.
            ExpectPainted(d, {}, 1, 1, DoneArea(d));
            Press(d, IDOK);
        });
        EXPECT_EQ(Run(dlg), IDOK);
        EXPECT_TRUE(dialogs.AllUsed());
    }
}

TEST_F(PictureDlgTest, LargeWindowClosesItselfWhenThePictureCannotBeShown) {
    dialogs.ExpectMessage("I cannot open:\n\n" + Shown("gone.bmp") + kNoReason);
    CLargePictureDlg large(Path("gone.bmp"));
    // Opened alone on a missing file, the large window reports it and ends itself with IDCANCEL.
    EXPECT_EQ(large.DoModal(), IDCANCEL);
    EXPECT_FALSE(large.isVisible());
}

// The activities' window: no Done, and each reload shows the next picture in the same window.
TEST_F(PictureDlgTest, ModelessWindowReloads) {
    WriteAllBytes(dir.File("one.bmp"), Bitmap24(40, 20));
    WriteAllBytes(dir.File("two.bmp"), Bitmap24(13, 70));
    WriteAllBytes(dir.File("huge.bmp"), Bitmap24(2000, 10));
    QWidget owner;
    // QPointer becomes null when the window is deleted, which the last check relies on.
    QPointer<CPictureDlg> window =
        new CPictureDlg(&owner, Path("one.bmp"), PictureForm::Modeless, LargeView::NotOffered);
    window->ShowModeless();
    ASSERT_TRUE(window->isVisible());
    // The modeless form hides Done, so the paint checks below need no area skipped.
    EXPECT_FALSE(window->Control(IDOK)->isVisible());
    ExpectPlaced(*window);
    EXPECT_EQ(window->DestRect(), ExpectedDest(40, 20, *window));
    ExpectPainted(*window, window->DestRect(), 40, 20);

    window->Reload(Path("two.bmp"));
    EXPECT_EQ(window->m_path.shown, Shown("two.bmp"));
    EXPECT_EQ(window->DestRect(), ExpectedDest(13, 70, *window));
    ExpectPainted(*window, window->DestRect(), 13, 70);

    // No large window for this owner: the picture is scaled in place.
    window->Reload(Path("huge.bmp"));
    EXPECT_EQ(window->DestRect(), ExpectedDest(2000, 10, *window));

    dialogs.ExpectMessage("I cannot open:\n\n" + Shown("nothing.bmp") + kNoReason);
    // A failed reload empties the destination, leaving the window all black.
    window->Reload(Path("nothing.bmp"));
    EXPECT_EQ(window->DestRect(), PictureRect{});
    ExpectPainted(*window, {}, 1, 1);

    // Closed by the user, it comes back with the next picture.
    PressKey(*window, Qt::Key_Escape);
    // Esc only hides the modeless window. The next Reload shows it again with the new picture.
    EXPECT_FALSE(window->isVisible());
    window->Reload(Path("one.bmp"));
    EXPECT_TRUE(window->isVisible());
    ExpectPainted(*window, window->DestRect(), 40, 20);
    delete window;  // the owner destroys it
    // QPointer reads null once the window has been deleted.
    EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace ovelle
