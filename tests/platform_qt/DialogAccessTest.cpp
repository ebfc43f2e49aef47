// What the dialog framework does for keyboard and screen-reader users: names for the controls,
// where the focus starts, Alt keys that are no access key, read-only boxes that show the start
// of their text, and multi-line boxes that show their focus.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/Looks.h"
#include "tests/platform_qt/TestScreen.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {
namespace {

class DialogAccessTest : public ScreenTest {};

enum : int {
    kOwner = 2001,
    kBook = 2002,
    kLeft = 2003,
    kBelow = 2004,
    kOff = 2005,
    kGo = 2006,
    kPlain = 2007,
};

// Boxes labelled the ways screens label them, and a read-only box and a disabled button
// before the first button that can act.
constexpr ControlSpec kLabelledControls[] = {
    {-1, Ctl::Static, "Owner:", 4, 4, 40, 8},
    {kOwner, Ctl::Edit, "", 50, 4, 200, 12, kReadOnly},
    {-1, Ctl::Static, "&Book name", 4, 20, 40, 8},
    {kBook, Ctl::Edit, "", 50, 20, 200, 12},
    {kOff, Ctl::Button, "&Off", 4, 40, 40, 14, kDisabled},
    {kGo, Ctl::Button, "&Go && see", 50, 40, 40, 14},
    {IDOK, Ctl::DefButton, "Done", 100, 40, 40, 14},
    {-1, Ctl::Static, "Left of", 4, 60, 40, 8},
    {kLeft, Ctl::Edit, "", 50, 60, 40, 12},
    {-1, Ctl::Static, "Above", 100, 60, 60, 8},
    {kPlain, Ctl::Edit, "", 170, 60, 40, 12},
    {kBelow, Ctl::List, "", 100, 72, 60, 40},
};

class LabelledDlg : public Dialog {
public:
    LabelledDlg() : Dialog(nullptr, DialogTemplate{260, 120, kLabelledControls}) {}
};

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

TEST_F(DialogAccessTest, ControlsAreNamedByTheirCaptionOrTheLabelInFront) {
    LabelledDlg dlg;
    dlg.SetControlName(kPlain, "Zip code");
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {kOwner, "Owner:"},    // the label just before it
        {kBook, "Book name"},  // access-key mark left out
        {kGo, "Go & see"},     // a button's own caption
        {kLeft, "Left of"},    // the label to its left on the same line
        {kBelow, "Above"},     // the label above it
        {kPlain, "Zip code"},  // no label: the name the screen gives it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(AccessibleName(dlg.Control(c.id)), QString::fromUtf8(c.name));
    }
}

TEST_F(DialogAccessTest, FocusStartsOnTheFirstEnabledButtonNotInAReadOnlyBox) {
    // Here the first control is a read-only box, then an editable one: that one takes it.
    LabelledDlg editable;
    Then([](Dialog& d) {
        EXPECT_EQ(d.focusWidget(), d.Control(kBook));
        Press(d, IDOK);
    });
    Run(editable);

    // With the editable box disabled, the disabled button is passed over too.
    LabelledDlg buttons;
    buttons.EnableControl(kBook, false);
    Then([](Dialog& d) {
        EXPECT_EQ(d.focusWidget(), d.Control(kGo));
        Press(d, IDOK);
    });
    Run(buttons);
}

TEST_F(DialogAccessTest, AltWithALetterThatIsNoAccessKeyDoesNothing) {
    TestDlg dlg;
    Then([](Dialog& d) {
        Type(d, kEdit, "Sam Learner");
        auto* edit = static_cast<QLineEdit*>(d.Control(kEdit));
        edit->setFocus();
        for (char letter : {'x', 's', 'q', 'z', '7'})
            QTest::keyClick(edit, letter, Qt::AltModifier);
        EXPECT_EQ(edit->text(), "Sam Learner");
        auto* multi = static_cast<QPlainTextEdit*>(d.Control(kMulti));
        multi->setFocus();
        QTest::keyClick(multi, 'x', Qt::AltModifier);
        EXPECT_EQ(multi->toPlainText(), "");
        // Plain letters still type.
        QTest::keyClick(multi, 'y');
        EXPECT_EQ(multi->toPlainText(), "y");
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_EQ(dlg.GetDlgItemText(kEdit), "Sam Learner");
}

TEST_F(DialogAccessTest, ReadOnlyBoxShowsTheStartOfItsTextAlsoAfterAFontChange) {
    const std::string text =
        "Start of a long owner name that is far wider than its box: " + std::string(200, 'x') +
        " end";
    LabelledDlg dlg;
    Then([&](Dialog& d) {
        auto* box = static_cast<QLineEdit*>(d.Control(kOwner));
        d.SetDlgItemText(kOwner, text);
        EXPECT_EQ(box->cursorPosition(), 0);
        // The first character is drawn at the box's left edge, not scrolled out of sight.
        EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
        LogFont big;
        big.face = "Arial";
        big.height = -20;
        d.SetControlFont(kOwner, big);
        EXPECT_EQ(box->cursorPosition(), 0);
        EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
        Press(d, IDOK);
    });
    Run(dlg);
}

// The pixels of a box's frame: the two outermost rings, where no caret is drawn.
std::vector<QRgb> FramePixels(QWidget* w) {
    const QImage image = w->grab().toImage();
    std::vector<QRgb> out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int edge = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y});
            if (edge < 2)
                out.push_back(image.pixel(x, y));
        }
    }
    return out;
}

TEST_F(DialogAccessTest, MultiLineBoxShowsThatItHasTheFocusAsSingleLineBoxesDo) {
    TestDlg dlg;
    Then([](Dialog& d) {
        for (int id : {kEdit, kMulti}) {
            SCOPED_TRACE(id);
            QWidget* box = d.Control(id);
            d.Control(IDOK)->setFocus();
            QApplication::processEvents();
            const std::vector<QRgb> without = FramePixels(box);
            box->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(box->hasFocus());
            EXPECT_NE(FramePixels(box), without)
                << "its frame looks the same with and without focus";
        }
        Press(d, IDOK);
    });
    Run(dlg);
}

}  // namespace
}  // namespace ovelle::test
