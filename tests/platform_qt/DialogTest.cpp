// The dialog framework: widgets built from the control table, dialog units, placement,
// text as bytes, the routing of Enter, Esc and clicks, and the looks of the screens.

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <string>

#include "model/Book.h"
#include "platform/qt/Looks.h"
#include "tests/platform_qt/TestScreen.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {
namespace {

class DialogTest : public ScreenTest {};

// Each control in the table is checked the same way. It must exist, have the expected Qt class,
// and carry its id in decimal as its object name, so findChild by that name finds the same widget.
// Its geometry must equal its template rectangle converted from dialog units.
TEST_F(DialogTest, EveryControlIsFoundByItsIdAsTheRightWidgetInPlace) {
    struct Case {
        int id;
        const char* className;
    };
    const Case cases[] = {
        {kLabel, "QLabel"},
        {kEdit, "QLineEdit"},
        {kReadOnlyEdit, "QLineEdit"},
        {kMulti, "QPlainTextEdit"},
        {kMultiWant, "QPlainTextEdit"},
        {kNarrow, "QLineEdit"},
        {kCheck, "QCheckBox"},
        {kList, "ovelle::ListBox"},
        {kExtList, "ovelle::ListBox"},
        {kGroup, "QGroupBox"},
        {kCue, "QFrame"},
        {kOther, "QPushButton"},
        {IDOK, "QPushButton"},
        {IDCANCEL, "QPushButton"},
    };
    TestDlg dlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* w = dlg.Control(c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), c.className);
        EXPECT_EQ(w->objectName(), QString::number(c.id));
        EXPECT_EQ(dlg.findChild<QWidget*>(QString::number(c.id)), w);
        // Linear search of the template for the spec with this id; if an id appeared twice, the
        // last match would win. The ASSERT after the loop stops the case when the id is missing
        // from kTestControls.
        const ControlSpec* control = nullptr;
        for (const ControlSpec& s : kTestControls) {
            if (s.id == c.id)
                control = &s;
        }
        ASSERT_NE(control, nullptr);
        // Each of the four values is converted on its own axis: x and width through DuToPxX, y and
        // height through DuToPxY. The right and bottom edges therefore come from converting the
        // width and height, not from converting the far corner.
        EXPECT_EQ(w->geometry(), QRect(dlg.DuToPxX(control->x), dlg.DuToPxY(control->y),
                                       dlg.DuToPxX(control->w), dlg.DuToPxY(control->h)));
    }
    // An id that no control has gives nullptr. So does -1, the id that unnamed labels carry in
    // control tables such as kLabelledControls.
    EXPECT_EQ(dlg.Control(4242), nullptr);
    EXPECT_EQ(dlg.Control(-1), nullptr);
    // List hands back a reference to the same widget object that Control returns for that id.
    EXPECT_EQ(&dlg.List(kList), dlg.Control(kList));
    // The whole dialog is sized the same way from its template's width and height in dialog units.
    EXPECT_EQ(dlg.size(), QSize(dlg.DuToPxX(353), dlg.DuToPxY(228)));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "screens have a fixed size";
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(static_cast<QPushButton*>(dlg.Control(IDOK))->isDefault());
    EXPECT_FALSE(static_cast<QPushButton*>(dlg.Control(kOther))->isDefault());
    EXPECT_TRUE(static_cast<QLineEdit*>(dlg.Control(kReadOnlyEdit))->isReadOnly());
    // Masking with AlignHCenter checks only the horizontal flag, so any vertical alignment is
    // accepted.
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.Control(kReadOnlyEdit))->alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);
}

TEST_F(DialogTest, DialogUnitsFollowTheDialogFontAndRoundLikeWindows) {
    TestDlg dlg;
    const QFontMetrics fm(DialogFont());
    // Base units are read back through the conversion itself: 4 dialog units across equal one
    // average character width, and 8 down equal one line height.
    const int baseX = dlg.DuToPxX(4);
    const int baseY = dlg.DuToPxY(8);
    // The average width of the letters, and the height of a line of the dialog font.
    const double average =
        fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    // A tolerance of 0.51 accepts exactly the average rounded to the nearest pixel.
    EXPECT_NEAR(baseX, average, 0.51);
    EXPECT_EQ(baseY, fm.height());
    EXPECT_EQ(DialogFont().pointSize(), 8);
    for (int du : {0, 1, 2, 3, 5, 7, 9, 15, 35, 54, 265, 353}) {
        SCOPED_TRACE(du);
        // Worked example with a base width of 6 and du 9: (108 + 4) / 8 = 14, the nearest pixel to
        // 13.5. With a base height of 13 and du 3 in the next line, (78 + 8) / 16 = 5, the nearest
        // pixel to 4.875.
        EXPECT_EQ(dlg.DuToPxX(du), (du * baseX * 2 + 4) / 8);  // nearest pixel, halves up
        EXPECT_EQ(dlg.DuToPxY(du), (du * baseY * 2 + 8) / 16);
    }
    // Negative values mirror the positive ones rather than following the formula's integer
    // division. With a base width of 6, (-48 + 4) / 8 would truncate to -5, yet -6 is expected.
    EXPECT_EQ(dlg.DuToPxX(-4), -baseX);
    // Writes the measured base units into the test's output properties for inspection; nothing is
    // asserted on them.
    RecordProperty("BaseUnits", std::to_string(baseX) + "x" + std::to_string(baseY));
}

TEST_F(DialogTest, ScreenIsCentredAcrossAndTitleBarPlusTenBelowTheTop) {
    TestDlg dlg;
    Then([](Dialog& d) {
        const QRect avail = d.screen()->availableGeometry();
        const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // Horizontal placement uses the available area. For an area starting at 0 that is 1920
        // wide, and a dialog 600 wide, the left edge is 960 - 300 = 660.
        EXPECT_EQ(d.frameGeometry().left(), avail.left() + avail.width() / 2 - d.width() / 2);
        // Vertical placement is measured from the full screen geometry, not the available area.
        // The title bar height is added even though the screen itself has no frame.
        EXPECT_EQ(d.frameGeometry().top(), d.screen()->geometry().top() + titleBar + 10);
        EXPECT_EQ(d.size(), QSize(d.DuToPxX(353), d.DuToPxY(228)));
        Press(d, IDOK);
    });
    EXPECT_EQ(Run(dlg), IDOK);
}

// Setting the template's fourth value together with a caption keeps the window frame and uses the
// caption as the title.
TEST_F(DialogTest, CaptionedScreenKeepsItsTitleBar) {
    static constexpr ControlSpec controls[] = {{IDOK, Ctl::DefButton, "OK", 10, 10, 40, 14}};
    Dialog dlg(nullptr, DialogTemplate{100, 50, controls, true, "About Ovelle"});
    EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.windowTitle(), "About Ovelle");
}

// Runs each case in a fresh dialog. Bytes set by the program come back unchanged, even when they
// are not UTF-8 and even with CR LF line ends. Once the user types, the text comes back from the
// widget as UTF-8, and multi-line boxes turn each LF into CR LF. The "multi typed lf" case shows
// "a\nb" coming back as "a\r\nb".
TEST_F(DialogTest, TextComesBackAsTheBytesGivenUntilTheUserTypes) {
    struct Case {
        const char* name;
        int id;
        std::string stored;
        QString shown;         // what the box displays
        std::string typed;     // "" when the user leaves the box alone
        std::string expected;  // GetDlgItemText afterwards
    };
    const Case cases[] = {
        {"1252 kept", kEdit, "Caf\xE9", QString::fromUtf8("Caf\xC3\xA9"), "", "Caf\xE9"},
        {"1252 retyped", kEdit, "Caf\xE9", QString::fromUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9",
         "Caf\xC3\xA9"},
        {"utf8 kept", kEdit,
         "\xC3\x9C"
         "ber",
         QString::fromUtf8("\xC3\x9C"
                           "ber"),
         "",
         "\xC3\x9C"
         "ber"},
        {"smart quotes", kReadOnlyEdit, "\x93q\x94", QString::fromUtf8("\xE2\x80\x9Cq\xE2\x80\x9D"),
         "", "\x93q\x94"},
        {"multi kept", kMulti, "one\r\ntwo\xE9", QString::fromUtf8("one\ntwo\xC3\xA9"), "",
         "one\r\ntwo\xE9"},
        {"multi typed", kMulti, "one\r\ntwo", "one\ntwo", "x\r\ny\r\n\r\nz", "x\r\ny\r\n\r\nz"},
        {"multi typed lf", kMultiWant, "", "", "a\nb", "a\r\nb"},
        {"typed over empty", kEdit, "", "", "new", "new"},
        {"cleared", kEdit, "old", "old", "", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDlg dlg;
        Then([&](Dialog& d) {
            d.SetDlgItemText(c.id, c.stored);
            QWidget* w = d.Control(c.id);
            // qobject_cast tells the single-line box apart from the multi-line one, which is read
            // with toPlainText.
            const QString shown = qobject_cast<QLineEdit*>(w)
                                      ? static_cast<QLineEdit*>(w)->text()
                                      : static_cast<QPlainTextEdit*>(w)->toPlainText();
            EXPECT_EQ(shown, c.shown);
            // An empty typed value means the box is left untouched; emptying a box by typing is
            // covered by the next test.
            if (!c.typed.empty())
                Type(d, c.id, c.typed);
            EXPECT_EQ(Text(d, c.id), c.expected);
            // A new font is not a change of the text.
            LogFont bold;
            bold.height = -20;
            bold.weight = 700;
            // Changing the font must not mark the box as edited. If it did, the stored bytes would
            // be re-read from the widget and the cases with non-UTF-8 bytes would come back
            // re-encoded.
            d.SetControlFont(c.id, bold);
            EXPECT_EQ(Text(d, c.id), c.expected);
            Press(d, IDOK);
        });
        Run(dlg);
    }
}

// Here the empty string is really typed with Type, unlike the table above, and typing it clears
// both the single-line and the multi-line box.
TEST_F(DialogTest, TypingAnEmptyTextIntoAFilledBoxEmptiesIt) {
    TestDlg dlg;
    Then([](Dialog& d) {
        d.SetDlgItemText(kEdit, "old");
        d.SetDlgItemText(kMulti, "old\r\nlines");
        Type(d, kEdit, "");
        Type(d, kMulti, "");
        EXPECT_EQ(Text(d, kEdit), "");
        EXPECT_EQ(Text(d, kMulti), "");
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(DialogTest, LabelsButtonsAndNumbersTakeBytesToo) {
    TestDlg dlg;
    dlg.SetDlgItemText(kLabel, "Ren\xE9");
    dlg.SetDlgItemText(kOther, "&Again");
    // The value does not fit in 32 bits, so the whole 64-bit number must reach the box as decimal
    // text.
    dlg.SetDlgItemInt(kEdit, -1234567890123LL);
    EXPECT_EQ(dlg.GetDlgItemText(kLabel), "Ren\xE9");
    EXPECT_EQ(static_cast<QLabel*>(dlg.Control(kLabel))->text(), QString::fromUtf8("Ren\xC3\xA9"));
    EXPECT_EQ(dlg.GetDlgItemText(kOther), "&Again");
    EXPECT_EQ(dlg.GetDlgItemText(kEdit), "-1234567890123");
    // With no text set by the program, a button reports the caption from its template.
    EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL), "Cancel") << "the template's caption";
    EXPECT_EQ(dlg.GetDlgItemText(4242), "");
}

TEST_F(DialogTest, LabelAccessKeyGoesToTheNextControl) {
    TestDlg dlg;
    auto* label = static_cast<QLabel*>(dlg.Control(kLabel));
    // The label's buddy is the edit box, so the label's access key moves the focus to it.
    EXPECT_EQ(label->buddy(), dlg.Control(kEdit));
}

TEST_F(DialogTest, OnInitDialogRunsOnceBeforeTheScreenShows) {
    TestDlg dlg;
    // The flag starts true, so the check below fails if init is never called.
    bool visibleDuringInit = true;
    dlg.init = [&](TestDlg& d) {
        visibleDuringInit = d.isVisible();
        d.SetDlgItemText(kEdit, "from init");
    };
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, kEdit), "from init");
        Press(d, IDOK);
    });
    EXPECT_EQ(Run(dlg), IDOK);
    // Init ran while the dialog was still hidden, and inits shows it ran exactly once, even though
    // the dialog was later shown and closed.
    EXPECT_FALSE(visibleDuringInit);
    EXPECT_EQ(dlg.inits, 1);
}

TEST_F(DialogTest, EndDialogDuringInitReturnsWithoutShowing) {
    TestDlg dlg;
    // Calling EndDialog inside init makes Run return that code at once, and the dialog is never
    // shown.
    dlg.init = [](TestDlg& d) { d.EndDialog(77); };
    EXPECT_EQ(Run(dlg), 77);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DialogTest, ModelessScreenLeavesTheOthersUsable) {
    TestDlg dlg;
    TestDlg* picture = nullptr;
    Then([&](Dialog& d) {
        // The picture has the dialog as its Qt parent, so it lives as long as dlg does and can
        // still be read after Run returns.
        picture = new TestDlg(&d);
        picture->init = [](TestDlg& p) { p.SetDlgItemText(kEdit, "picture"); };
        picture->ShowModeless();
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->inits, 1);
        EXPECT_EQ(picture->GetDlgItemText(kEdit), "picture");
        // Showing the modeless screen leaves the running dialog as the active modal widget.
        EXPECT_EQ(QApplication::activeModalWidget(), &d) << "it does not block the screen";
    });
    Then([&](Dialog& d) {
        EXPECT_EQ(&d, &dlg) << "steps still go to the modal screen";
        picture->EndDialog(IDOK);
        EXPECT_FALSE(picture->isVisible());
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_EQ(dlg.oks, 1);
    EXPECT_EQ(picture->inits, 1);
}

TEST_F(DialogTest, EscAndClosingGoToOnCancelWhichDecides) {
    TestDlg dlg;
    // With cancelCloses false the handler counts the call but keeps the screen open. Esc, close()
    // and the Cancel button then each reach OnCancel once, which makes 3 by the fourth step.
    dlg.cancelCloses = false;
    Then([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    Then([](Dialog& d) {
        EXPECT_TRUE(d.isVisible()) << "a screen whose OnCancel does nothing stays open";
        d.close();
    });
    Then([](Dialog& d) {
        EXPECT_TRUE(d.isVisible());
        Press(d, IDCANCEL);
    });
    Then([&](Dialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dlg.cancels, 3);
        Press(d, IDOK);
    });
    EXPECT_EQ(Run(dlg), IDOK);

    // The default handler closes the screen, so one Esc ends Run with IDCANCEL after a single
    // OnCancel.
    TestDlg closing;
    Then([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(Run(closing), IDCANCEL);
    EXPECT_EQ(closing.cancels, 1);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonExceptInBoxesThatWantIt) {
    struct Case {
        const char* name;
        int focus;
        int oks;       // OnOK calls
        int others;    // clicks on the other button
        bool newLine;  // a line break went into the focused box
    };
    const Case cases[] = {
        {"single-line edit", kEdit, 1, 0, false},
        {"multi-line edit", kMulti, 1, 0, false},
        {"multi-line edit that wants Enter", kMultiWant, 0, 0, true},
        {"check box", kCheck, 1, 0, false},
        {"list", kList, 1, 0, false},
        {"focused other button", kOther, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDlg dlg;
        // Fills the list with lines before the focus and Enter steps run.
        dlg.List(kList).SetLines({"one", "two"});
        Then([&](Dialog& d) {
            d.FocusControl(c.focus);
            ASSERT_EQ(d.focusWidget(), d.Control(c.focus));
            PressKey(d, Qt::Key_Return);
        });
        Then([](Dialog& d) { Press(d, IDCANCEL); });
        // When Enter pressed OK, the screen closed and the queued Cancel step never ran. The
        // harness reports this as a non-fatal "1 step(s) left" failure, which
        // EXPECT_NONFATAL_FAILURE from gtest-spi.h expects and absorbs.
        if (c.oks) {
            // The default button closed the screen: the second step is not needed.
            EXPECT_NONFATAL_FAILURE(Run(dlg), "1 step(s) left");
        } else {
            Run(dlg);
        }
        EXPECT_EQ(dlg.oks, c.oks);
        EXPECT_EQ(dlg.others, c.others);
        // Only the box that wants Enter holds exactly "\r\n", which also shows that its typed LF
        // came back as CR LF.
        EXPECT_EQ(dlg.GetDlgItemText(c.focus) == "\r\n", c.newLine);
    }
}

TEST_F(DialogTest, CtrlEnterStartsALineInAMultiLineBoxThatDoesNotWantEnter) {
    TestDlg dlg;
    Then([](Dialog& d) {
        d.FocusControl(kMulti);
        QTest::keyClicks(d.Control(kMulti), "ab");
        // Ctrl+Enter inserts a line break where a plain Enter would press the default button; the
        // break comes back as CR LF.
        QTest::keyClick(d.Control(kMulti), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(d.Control(kMulti), "c");
        EXPECT_EQ(Text(d, kMulti), "ab\r\nc");
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(DialogTest, DisabledDefaultButtonMakesEnterDoNothing) {
    TestDlg dlg;
    Then([](Dialog& d) {
        d.EnableControl(IDOK, false);
        EXPECT_FALSE(Enabled(d, IDOK));
        d.FocusControl(kEdit);
        // Enter with the default button disabled neither calls OnOK nor closes the screen, so the
        // second step still runs.
        PressKey(d, Qt::Key_Return);
    });
    Then([&](Dialog& d) {
        EXPECT_EQ(dlg.oks, 0);
        d.EnableControl(IDOK, true);
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(DialogTest, CheckBoxHandlerSeesTheNewStateAndProgramChangesAreSilent) {
    TestDlg dlg;
    Then([&](Dialog& d) {
        Press(d, kCheck);
        Press(d, kCheck);
        d.SetCheck(kCheck, true);
        EXPECT_TRUE(d.GetCheck(kCheck));
        Press(d, kCheck);
        EXPECT_FALSE(d.GetCheck(kCheck));
        Press(d, IDOK);
    });
    Run(dlg);
    // The first two user clicks record true and then false. SetCheck(true) is silent, and the
    // third click unchecks the box, recording false.
    EXPECT_EQ(dlg.checkSeen, (std::vector<bool>{true, false, false}));
}

TEST_F(DialogTest, ControlsInsideAGroupBoxTakeRealClicks) {
    TestDlg dlg;
    Then([](Dialog& d) {
        // The group box lies over the check box; a real click still reaches the box.
        auto* check = static_cast<QCheckBox*>(d.Control(kCheck));
        // The point lies 5 pixels inside the check box's left edge at half its height. childAt
        // returning the check box there means the group box does not cover it.
        const QPoint inDialog = check->geometry().topLeft() + QPoint(5, check->height() / 2);
        EXPECT_EQ(d.childAt(inDialog), check);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        EXPECT_TRUE(check->isChecked());
        auto* edit = d.Control(kEdit);
        EXPECT_EQ(d.childAt(edit->geometry().center()), edit);
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_EQ(dlg.checkSeen, (std::vector<bool>{true}));
}

TEST_F(DialogTest, ScreensAreGreyWithBlackTextAndGreyReadOnlyBoxes) {
    TestDlg dlg;
    // The grey used for the screen background, for read-only boxes and for the kGreyEdit box.
    const QColor grey(192, 192, 192);
    EXPECT_EQ(dlg.palette().color(QPalette::Window), grey);
    EXPECT_EQ(dlg.palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dlg.Control(kLabel)->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dlg.Control(kCheck)->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dlg.Control(kEdit)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(dlg.Control(kReadOnlyEdit)->palette().color(QPalette::Base), grey);
    // kGreyEdit is grey without being set read-only here. SetReadOnly(false) at the end leaves it
    // grey, unlike kEdit, whose grey comes and goes with SetReadOnly.
    EXPECT_EQ(dlg.Control(kGreyEdit)->palette().color(QPalette::Base), grey);
    dlg.SetReadOnly(kEdit, true);
    EXPECT_TRUE(static_cast<QLineEdit*>(dlg.Control(kEdit))->isReadOnly());
    EXPECT_EQ(dlg.Control(kEdit)->palette().color(QPalette::Base), grey);
    dlg.SetReadOnly(kEdit, false);
    EXPECT_EQ(dlg.Control(kEdit)->palette().color(QPalette::Base), QColor(Qt::white));
    dlg.SetReadOnly(kGreyEdit, false);
    EXPECT_EQ(dlg.Control(kGreyEdit)->palette().color(QPalette::Base), grey);

    // Rendered, too: the middle of the grey box and of the dialog are grey.
    dlg.show();
    const QImage image = dlg.grab().toImage();
    const QRect ro = dlg.Control(kReadOnlyEdit)->geometry();
    // Samples 3 pixels inside the read-only box's left edge at mid-height, and 3 pixels in from
    // the dialog's bottom-right corner, away from the box's border.
    EXPECT_EQ(QColor(image.pixel(ro.left() + 3, ro.center().y())), grey);
    EXPECT_EQ(QColor(image.pixel(dlg.width() - 3, dlg.height() - 3)), grey);
    dlg.hide();
}

TEST_F(DialogTest, CueBoxesStartGreyAndFollowSetCueColor) {
    // The framework knows no book: each screen sets its cue when it opens.
    theBook.m_colorCue = 0x00123456;
    TestDlg dlg;
    EXPECT_EQ(dlg.CueColor(), 0x00C0C0C0u);
    EXPECT_EQ(dlg.Control(kCue)->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    dlg.SetCueColor(0x000000FF);
    // The colour value keeps red in its low byte, so 0x000000FF paints pure red.
    EXPECT_EQ(dlg.Control(kCue)->palette().color(QPalette::Window), QColor(255, 0, 0));
    dlg.show();
    const QImage image = dlg.grab().toImage();
    const QPoint mid = dlg.Control(kCue)->geometry().center();
    EXPECT_EQ(QColor(image.pixel(mid)), QColor(255, 0, 0));
    dlg.hide();
}

TEST_F(DialogTest, ControlFontComesFromTheStoredDescription) {
    TestDlg dlg;
    LogFont lf;
    // A negative height becomes a pixel size of 25. Weight 700 gives bold, and a nonzero italic
    // gives italic.
    lf.height = -25;
    lf.weight = 700;
    lf.italic = 1;
    lf.face = "DejaVu Serif";
    dlg.SetControlFont(kEdit, lf);
    const QFont f = dlg.Control(kEdit)->font();
    EXPECT_EQ(f.pixelSize(), 25);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(f.family(), "DejaVu Serif");
    EXPECT_EQ(dlg.Control(kOther)->font().pointSize(), 8) << "other controls keep theirs";
}

TEST_F(DialogTest, BoxThatMustNotScrollStopsTakingKeysWhenFull) {
    TestDlg dlg;
    Then([](Dialog& d) {
        auto* edit = static_cast<QLineEdit*>(d.Control(kNarrow));
        d.FocusControl(kNarrow);
        // Typing 200 wide letters into the narrow box stops taking keys once the text fills the
        // box's width. Some, but not all, of the letters go in.
        QTest::keyClicks(edit, QString(200, QLatin1Char('W')));
        const qsizetype typed = edit->text().size();
        EXPECT_GT(typed, 0);
        EXPECT_LT(typed, 200);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
        // Narrow letters fit more of them.
        Type(d, kNarrow, std::string(200, 'i'));
        EXPECT_GT(edit->text().size(), typed);
        EXPECT_LT(edit->text().size(), 200);
        // The program may still put in anything.
        d.SetDlgItemText(kNarrow, std::string(300, 'W'));
        EXPECT_EQ(Text(d, kNarrow), std::string(300, 'W'));
        // A normal box takes it all.
        Type(d, kEdit, std::string(300, 'W'));
        EXPECT_EQ(Text(d, kEdit).size(), 300u);
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(DialogTest, FocusGoesToTheFirstControlThatTakesItUnlessInitChoseOne) {
    TestDlg first;
    Then([](Dialog& d) {
        // With no choice made in init, the focus starts on the first control that takes it, which
        // here is the edit box.
        EXPECT_EQ(d.focusWidget(), d.Control(kEdit));
        Press(d, IDOK);
    });
    Run(first);

    TestDlg chosen;
    chosen.init = [](TestDlg& d) { d.FocusControl(kOther); };
    Then([](Dialog& d) {
        EXPECT_EQ(d.focusWidget(), d.Control(kOther));
        Press(d, IDOK);
    });
    Run(chosen);
}

TEST_F(DialogTest, MultiLineBoxScrollBarsFollowTheStyle) {
    TestDlg dlg;
    auto* scrolled = static_cast<QPlainTextEdit*>(dlg.Control(kMulti));
    EXPECT_EQ(scrolled->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(scrolled->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Tab moves the focus out of the multi-line box instead of inserting a tab character.
    EXPECT_TRUE(scrolled->tabChangesFocus());
}

}  // namespace
}  // namespace ovelle::test
