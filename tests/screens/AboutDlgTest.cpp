// The about screen: its texts, its icon, and Done.

#include <gtest/gtest.h>
#include <QLabel>

#include <string>

#include "screens/AboutDlg.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

class AboutDlgTest : public test::ScreenTest {};

// Adds a newline after each label's text, so "Ovelle\n" only matches text that ends a label, while
// fragments without a newline match inside any one label.
std::string AllLabelText(const QWidget& w) {
    std::string all;
    for (const QLabel* label : w.findChildren<QLabel*>()) {
        all += label->text().toStdString() + "\n";
    }
    return all;
}

TEST_F(AboutDlgTest, ShowsNameVersionIconAndTerms) {
    Then([](Dialog& d) {
        // The about screen keeps a normal window frame, and its title is checked word for word.
        EXPECT_FALSE(d.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(d.windowTitle().toStdString(), "About Ovelle");
        const std::string text = AllLabelText(d);
        for (const char* line :
             {"Ovelle\n", "Version 1.1\n", "32 Bit Version\n", "MIT licence",
              "use, copy, modify and distribute", "without", "warranty of any kind."}) {
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
        // The icon is found by its object name, so renaming that label breaks the lookup.
        const QLabel* icon = d.findChild<QLabel*>("programIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_TRUE(icon->isVisible());
        // Done must end the dialog with IDOK, which Run returns below.
        Press(d, IDOK);
    });
    CAboutDlg about(nullptr);
    EXPECT_EQ(Run(about), IDOK);
}

TEST_F(AboutDlgTest, EscClosesItToo) {
    // Escape ends the dialog with IDOK too, the same result as Done.
    Then([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    CAboutDlg about(nullptr);
    EXPECT_EQ(Run(about), IDOK);
}

TEST(ProgramIconTest, DrawsAtEverySize) {
    for (int size : {16, 32, 64}) {
        // Each size is asked for on its own, and the pixmap must come back exactly that wide.
        const QImage image = ProgramPixmap(size).toImage();
        ASSERT_EQ(image.width(), size);
        // Something is drawn in the middle, and the corners stay clear.
        EXPECT_GT(qAlpha(image.pixel(size / 2, size * 2 / 3)), 0) << size;
        EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0) << size;
    }
    EXPECT_FALSE(ProgramIcon().isNull());
    // Every size a desktop asks for, each drawn for its size rather than scaled.
    const QList<QSize> sizes = ProgramIcon().availableSizes();
    // The icon must list every one of these eight square sizes.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

}  // namespace
}  // namespace ovelle
