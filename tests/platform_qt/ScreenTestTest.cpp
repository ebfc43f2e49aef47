// The screen-test driver itself: steps run in order against the screen on top, nested
// screens get their steps, and every way a test can go wrong is reported.

#include <gtest/gtest-spi.h>

#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "model/Book.h"
#include "platform/Services.h"
#include "tests/platform_qt/TestScreen.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {
namespace {

// The fixture adds nothing of its own, so each TEST_F below gets a fresh ScreenTest with its own
// services, profile, folder and empty book.
class ScreenTestTest : public ScreenTest {};

// Every service the fixture installs must be its own member, and the data folder and the ini file
// must sit inside the fixture's folder, with OVELLE_INI pointing at that ini file.
TEST_F(ScreenTestTest, InstallsItsOwnServicesProfileAndEmptyBook) {
    EXPECT_EQ(Svc().dialogs, &dialogs);
    EXPECT_EQ(Svc().clock, &clock);
    EXPECT_EQ(Svc().profile, profile.get());
    EXPECT_EQ(Svc().waiter, waiter.get());
    EXPECT_EQ(Svc().dataDir, dir.Path() + "/data/");
    EXPECT_TRUE(std::filesystem::is_directory(Svc().dataDir));
    // An assertion here stops the test before a std::string is built from a null pointer on the
    // next line.
    ASSERT_NE(std::getenv("OVELLE_INI"), nullptr);
    EXPECT_EQ(std::string(std::getenv("OVELLE_INI")), dir.File("Ovelle.ini"));
    EXPECT_EQ(profile->Path(), dir.File("Ovelle.ini"));
    EXPECT_TRUE(theBook.m_chapters.empty());
    EXPECT_TRUE(theBook.m_fileName.empty());
    EXPECT_EQ(theBook.m_editTime, 0);
    EXPECT_EQ(theBook.m_learnTime, 0);
}

// A fixture made while an earlier test's marks are still in the book, in one process: ctest
// runs each test in a process of its own, so marks left for "the next test" would never come.
TEST(ScreenTestFixture, ClearsWhatAnEarlierTestLeftInTheBook) {
    // gtest declares TestBody pure, so this empty override makes the fixture constructible outside
    // a TEST_F, here inside one ordinary test.
    struct Probe : ScreenTest {
        void TestBody() override {}
    };
    // Every field the probe must clear is filled first, so the checks below fail if the fixture's
    // constructor misses any one of them.
    theBook.Reset();
    theBook.m_fileName = "/somewhere/book.sdz";
    theBook.m_owner = "Someone";
    theBook.m_editTime = 99;
    theBook.m_learnTime = 98;
    theBook.m_activityStart = 97;
    theBook.m_activityEnd = 96;
    theBook.m_activitySpan = 95;
    theBook.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    theBook.m_curChapter = 0;
    {
        // Constructing the fixture alone must empty the book; the checks run while the probe is
        // still alive.
        Probe probe;
        EXPECT_TRUE(theBook.m_fileName.empty());
        EXPECT_TRUE(theBook.m_owner.empty());
        EXPECT_EQ(theBook.m_editTime, 0);
        EXPECT_EQ(theBook.m_learnTime, 0);
        EXPECT_EQ(theBook.m_activityStart, 0);
        EXPECT_EQ(theBook.m_activityEnd, 0);
        EXPECT_EQ(theBook.m_activitySpan, 0);
        EXPECT_TRUE(theBook.m_chapters.empty());
        // A cleared book has no current chapter, which it marks with -1 rather than 0.
        EXPECT_EQ(theBook.m_curChapter, -1);
    }
    // Once the probe is destroyed, its destructor has uninstalled its services again.
    EXPECT_EQ(Svc().dialogs, nullptr) << "the fixture takes its services down";
}

TEST_F(ScreenTestTest, StepsRunInOrderAgainstTheScreenOnTop) {
    TestDlg dlg;
    std::vector<int> order;
    // Then only queues a step. Run shows the dialog modally and gives each queued step, in order,
    // the dialog then on top. The last step must close the screen so that Run can return.
    Then([&](Dialog& d) {
        EXPECT_EQ(&d, &dlg);
        EXPECT_TRUE(d.isVisible());
        order.push_back(1);
    });
    Then([&](Dialog&) { order.push_back(2); });
    Then([&](Dialog& d) {
        order.push_back(3);
        Press(d, IDOK);
    });
    // Run returns the result the dialog closed with, here the IDOK pressed by the third step.
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ScreenTestTest, NestedScreensRunTheirSteps) {
    TestDlg dlg;
    Dialog* nested = nullptr;
    // The kOpenNested handler runs a second TestDlg modally inside the click, so the next step is
    // handed that nested dialog, not dlg.
    Then([](Dialog& d) { Press(d, kOpenNested); });
    Then([&](Dialog& d) {
        nested = &d;
        EXPECT_NE(&d, &dlg);
        EXPECT_EQ(d.parentWidget(), &dlg);
        Type(d, kEdit, "inside");
        EXPECT_EQ(Text(d, kEdit), "inside");
    });
    // Esc cancels the nested dialog, its DoModal stores IDCANCEL in nestedResult, and control
    // returns to the click handler on dlg.
    Then([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    Then([&](Dialog& d) {
        EXPECT_EQ(&d, &dlg) << "back on the first screen";
        EXPECT_EQ(dlg.nestedResult, IDCANCEL);
        Press(d, IDOK);
    });
    EXPECT_EQ(Run(dlg), IDOK);
    // Proves that the step on the nested dialog ran at all.
    EXPECT_NE(nested, nullptr);
}

TEST_F(ScreenTestTest, LeftoverStepsFailTheTest) {
    TestDlg dlg;
    Then([](Dialog& d) { Press(d, IDOK); });
    Then([](Dialog&) { ADD_FAILURE() << "must not run"; });
    Then([](Dialog&) { ADD_FAILURE() << "must not run"; });
    // The first step closes the screen, so the two steps after it never run, and Run reports how
    // many were left as a single nonfatal failure.
    EXPECT_NONFATAL_FAILURE(Run(dlg), "2 step(s) left unused");
}

TEST_F(ScreenTestTest, StepsQueuedFromAStepRunToo) {
    TestDlg dlg;
    bool ran = false;
    // A step queued from inside a running step joins the queue and runs next; it is the one that
    // closes the screen.
    Then([&](Dialog&) {
        Then([&](Dialog& d) {
            ran = true;
            Press(d, IDOK);
        });
    });
    Run(dlg);
    EXPECT_TRUE(ran);
}

TEST_F(ScreenTestTest, HelpersRefuseWhatAUserCouldNotDo) {
    TestDlg dlg;
    Then([](Dialog& d) {
        // No control in kTestControls has the id 4242.
        EXPECT_NONFATAL_FAILURE(Press(d, 4242), "no button or check box 4242");
        EXPECT_NONFATAL_FAILURE(Press(d, kEdit), "no button or check box");
        d.EnableControl(kOther, false);
        // A disabled button refuses the press, and its handler is not reached, which the check
        // that others stays 0 confirms.
        EXPECT_NONFATAL_FAILURE(Press(d, kOther), "cannot be pressed");
        EXPECT_NONFATAL_FAILURE(Type(d, kReadOnlyEdit, "x"), "does not take typing");
        EXPECT_NONFATAL_FAILURE(Type(d, kOther, "x"), "no text box");
        d.List(kList).SetLines({"one"});
        // With one line set, only index 0 exists.
        EXPECT_NONFATAL_FAILURE(ClickLine(d, kList, 1), "has no line 1");
        EXPECT_NONFATAL_FAILURE(ClickLine(d, kEdit, 0), "no list box");
        // Each refused call fails without acting, so the step must still close the screen itself.
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_EQ(dlg.others, 0);
}

TEST_F(ScreenTestTest, TypedTextIsMarkedAsTheUsersEvenWhenUnchanged) {
    TestDlg dlg;
    Then([](Dialog& d) {
        // The box is first set to other bytes, so Text below can only match if it returns the
        // bytes Type gave. The Qt box itself must hold those typed bytes decoded as UTF-8.
        d.SetDlgItemText(kEdit, "Caf\xE9");
        Type(d, kEdit, "Caf\xC3\xA9");
        EXPECT_EQ(Text(d, kEdit), "Caf\xC3\xA9");
        EXPECT_EQ(static_cast<QLineEdit*>(d.Control(kEdit))->text(),
                  QString::fromUtf8("Caf\xC3\xA9"));
        Press(d, IDOK);
    });
    Run(dlg);
}

// The watchdog's own tests wait a fraction of a second, not the usual limit.
class StuckScreenTest : public ScreenTest {
protected:
    // Hands the fixture a 200 ms watchdog limit, the figure the failure messages below quote.
    StuckScreenTest() : ScreenTest(kStuckMs) {}
    static constexpr int kStuckMs = 200;
};

TEST_F(StuckScreenTest, AStuckScreenFailsAndIsClosedInsteadOfHanging) {
    TestDlg dlg;
    // With cancelCloses false, OnCancel only counts the cancel and never calls Dialog::OnCancel.
    dlg.cancelCloses = false;  // not even Esc would close it
    int result = 0;
    // No step is queued, so nothing happens until the watchdog fails the test and closes the
    // dialog with IDCANCEL. The assignment sits inside the macro because the macro takes a
    // statement.
    EXPECT_NONFATAL_FAILURE(result = Run(dlg), "Nothing happened for 200 ms");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(StuckScreenTest, AStuckWaitIsEndedToo) {
    TestDlg dlg;
    // Starts true, so the check at the end fails both when the step never ran and when WaitUntil
    // returned true.
    bool ended = true;
    // The condition never comes true, so only the watchdog can end this wait, and WaitUntil then
    // returns false.
    Then([&](Dialog&) { ended = Svc().waiter->WaitUntil([] { return false; }, -1); });
    EXPECT_NONFATAL_FAILURE(Run(dlg), "Nothing happened");
    EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace ovelle::test
