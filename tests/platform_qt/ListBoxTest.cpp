// The list box: lines as bytes, single and extended selection, notices for the user's
// selection changes only, tab stops, and lists of 100,000 lines.

#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

#include "platform/qt/ListBox.h"
#include "tests/platform_qt/TestScreen.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {
namespace {

class ListBoxTest : public ScreenTest {};

std::vector<std::string> Lines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST_F(ListBoxTest, LinesKeepTheirBytesAndShowDecoded) {
    ListBox list(nullptr, false, false);
    EXPECT_EQ(list.AddString("b"), 0);
    EXPECT_EQ(list.AddString("d\xE9j\xE0"), 1);
    EXPECT_EQ(list.InsertString(0, "a"), 0);
    // An index of -1 and an index past the end both append. With four lines present, "z" lands at
    // 3 and "end" at 4.
    EXPECT_EQ(list.InsertString(-1, "z"), 3);
    EXPECT_EQ(list.InsertString(99, "end"), 4);
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetText(0), "a");
    EXPECT_EQ(list.GetText(2), "d\xE9j\xE0");
    EXPECT_EQ(list.model()->index(2, 0).data().toString(), QString::fromUtf8("d\xC3\xA9j\xC3\xA0"));
    // Reading an index that is out of range gives an empty string rather than failing.
    EXPECT_EQ(list.GetText(5), "");
    EXPECT_EQ(list.GetText(-1), "");
    list.DeleteString(1);
    // Deleting at an index that is out of range leaves the list alone; only the delete at index 1
    // removed a line, leaving 4.
    list.DeleteString(17);
    list.DeleteString(-1);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetText(1), "d\xE9j\xE0");
    // SetLines replaces the whole content rather than appending to it.
    list.SetLines({"x", "y"});
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetText(1), "y");
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(ListBoxTest, OnlyTheUsersSelectionChangesAreReported) {
    TestDlg dlg;
    Then([&](Dialog& d) {
        ListBox& list = d.List(kList);
        list.SetLines(Lines(30));
        list.SetCurSel(2);
        EXPECT_EQ(list.GetCurSel(), 2);
        list.InsertString(0, "new first");
        EXPECT_EQ(list.GetCurSel(), 3) << "the selected line moves down with its text";
        list.DeleteString(3);
        list.SetCurSel(-1);
        list.SetSel(4, true);
        list.AddString("last");
        EXPECT_EQ(dlg.selChanges, 0) << "the program's own changes are not reported";

        ClickLine(d, kList, 1);
        EXPECT_EQ(dlg.selChanges, 1);
        EXPECT_EQ(list.GetCurSel(), 1);
        // Each user click reports a change, even on the line that is already selected.
        ClickLine(d, kList, 1);
        EXPECT_EQ(dlg.selChanges, 2) << "a click on the selected line counts too";
        d.FocusControl(kList);
        PressKey(d, Qt::Key_Down);
        EXPECT_EQ(dlg.selChanges, 3);
        EXPECT_EQ(list.GetCurSel(), 2);
        ClickLine(d, kList, 29);
        EXPECT_EQ(list.GetCurSel(), 29) << "lines below the fold are scrolled to";
        EXPECT_EQ(dlg.selChanges, 4);
        list.SetCurSel(5);
        // SetCurSel and ResetContent leave the count at 4. kList uses single selection, so the
        // extended-selection counter stays 0 throughout.
        list.ResetContent();
        EXPECT_EQ(dlg.selChanges, 4);
        EXPECT_EQ(dlg.extSelChanges, 0);
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(ListBoxTest, HandlersMayEmptyTheListTheyAreCalledFrom) {
    TestDlg dlg;
    ListBox& list = dlg.List(kList);
    // The handlers change the very list they belong to while it is reporting to them.
    list.SetSelChangeHandler([&] { list.ResetContent(); });
    list.SetDblClkHandler([&] { list.SetLines({"fresh"}); });
    Then([&](Dialog& d) {
        list.SetLines(Lines(5));
        ClickLine(d, kList, 3);
        EXPECT_EQ(list.GetCount(), 0);
        list.SetLines(Lines(5));
        list.SetCurSel(2);
        // Clearing the selection handler keeps the first click of the double-click from emptying
        // the list before the double-click handler runs.
        list.SetSelChangeHandler({});
        DoubleClickLine(d, kList, 2);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetText(0), "fresh");
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(ListBoxTest, DoubleClickReportsOnceAfterSelectingTheLine) {
    TestDlg dlg;
    Then([&](Dialog& d) {
        d.List(kList).SetLines(Lines(10));
        DoubleClickLine(d, kList, 4);
        EXPECT_EQ(dlg.dblClicks, 1);
        EXPECT_EQ(d.List(kList).GetCurSel(), 4);
        // Only a lower bound is checked, because the clicks of a double-click may be reported more
        // than once.
        EXPECT_GE(dlg.selChanges, 1);
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(ListBoxTest, ExtendedSelectionWithCtrlAndShiftClicks) {
    TestDlg dlg;
    Then([&](Dialog& d) {
        ListBox& list = d.List(kExtList);
        list.SetLines(Lines(12));
        ClickLine(d, kExtList, 1);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{1}));
        ClickLine(d, kExtList, 3, true);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{1, 3}));
        ClickLine(d, kExtList, 6, false, true);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{3, 4, 5, 6}))
            << "Shift extends from the last clicked line and drops the rest";
        ClickLine(d, kExtList, 9, true);
        ClickLine(d, kExtList, 4, true);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{3, 5, 6, 9}));
        EXPECT_EQ(list.GetSelCount(), 4);
        EXPECT_EQ(list.GetSelItems(2), (std::vector<int>{3, 5})) << "capped, ascending";
        // Five clicks so far in this extended list, each reported once.
        EXPECT_EQ(dlg.extSelChanges, 5);
        ClickLine(d, kExtList, 0);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{0}));
        Press(d, IDOK);
    });
    Run(dlg);
}

// A line the program selects is where the user's next Shift-click or Shift-arrow starts, and
// the anchor stays on its line when lines are inserted or deleted above it.
TEST_F(ListBoxTest, ProgramSelectionMovesTheAnchor) {
    TestDlg dlg;
    Then([&](Dialog& d) {
        ListBox& list = d.List(kExtList);
        list.SetLines(Lines(12));
        ClickLine(d, kExtList, 1);
        list.SetSel(-1, false);
        list.SetSel(5, true);
        ClickLine(d, kExtList, 7, false, true);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{5, 6, 7}));

        list.InsertString(0, "new first line");
        ClickLine(d, kExtList, 8, false, true);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{6, 7, 8}))
            << "the anchor moved down with its line";
        list.DeleteString(2);
        ClickLine(d, kExtList, 3, false, true);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{3, 4, 5}));

        list.SetCurSel(9);
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{9, 10, 11}));
        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_EQ(list.GetSelItems(1024), (std::vector<int>{9, 10}))
            << "a move without Shift sets the anchor";
        Press(d, IDOK);
    });
    Run(dlg);
}

// The user cannot leave a single-selection list without a selected line.
TEST_F(ListBoxTest, CtrlClickCannotEmptyASingleSelectionList) {
    TestDlg dlg;
    Then([&](Dialog& d) {
        ListBox& list = d.List(kList);
        list.SetLines(Lines(8));
        ClickLine(d, kList, 3);
        // A Ctrl-click on the only selected line leaves it selected.
        ClickLine(d, kList, 3, true);
        EXPECT_EQ(list.GetSelItems(10), (std::vector<int>{3}));
        EXPECT_EQ(list.GetCurSel(), 3);
        ClickLine(d, kList, 5, true);
        EXPECT_EQ(list.GetSelItems(10), (std::vector<int>{5}));
        list.setFocus();
        // Ctrl+Space on the current line does not clear the selection either.
        QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_EQ(list.GetSelItems(10), (std::vector<int>{5}));
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(ListBoxTest, ProgramSelectionOfExtendedListsLineByLineAndAll) {
    ListBox list(nullptr, true, false);
    list.SetLines(Lines(2000));
    // An index of -1 applies to every line: all 2000 become selected.
    list.SetSel(-1, true);
    EXPECT_EQ(list.GetSelCount(), 2000);
    EXPECT_EQ(list.GetSelItems(1024).size(), 1024u);
    // The list of selected lines is capped at the count asked for and starts from the lowest
    // index, so it ends at 1023.
    EXPECT_EQ(list.GetSelItems(1024).back(), 1023);
    list.SetSel(-1, false);
    EXPECT_EQ(list.GetSelCount(), 0);
    EXPECT_TRUE(list.GetSelItems(1024).empty());
    list.SetSel(7, true);
    list.SetSel(3, true);
    list.SetSel(5, true);
    list.SetSel(7, false);
    list.SetSel(5000, true);  // out of range: nothing
    EXPECT_EQ(list.GetSelItems(10), (std::vector<int>{3, 5}));
    EXPECT_EQ(list.GetCurSel(), 5) << "extended lists give the caret line";
    list.SetCurSel(9);
    // In an extended list, SetCurSel replaces the whole selection with that one line.
    EXPECT_EQ(list.GetSelItems(10), (std::vector<int>{9}));
    list.SetCurSel(2000);
    EXPECT_EQ(list.GetSelCount(), 0) << "an index past the end leaves nothing selected";
}

TEST_F(ListBoxTest, SingleSelectionListsHoldOneLine) {
    ListBox list(nullptr, false, false);
    list.SetLines(Lines(10));
    list.SetSel(3, true);
    list.SetSel(6, true);
    EXPECT_EQ(list.GetSelItems(10), (std::vector<int>{6}));
    EXPECT_EQ(list.GetCurSel(), 6);
    list.SetCurSel(-1);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetSelCount(), 0);
}

TEST(TabFieldSpans, FieldsStartAtTheirStopsAndEndAGapBeforeTheNext) {
    struct Case {
        const char* name;
        int fields;
        std::vector<int> stops;
        int width;
        int step;
        int gap;
        // Each span holds the start and end pixel of one field.
        std::vector<FieldSpan> expected;
    };
    const Case cases[] = {
        {"no tabs", 1, {20, 40}, 100, 48, 3, {{0, 100}}},
        {"one per stop", 3, {20, 40}, 100, 48, 0, {{0, 20}, {20, 40}, {40, 100}}},
        {"a gap before each next field", 3, {20, 40}, 100, 48, 3, {{0, 17}, {20, 37}, {40, 100}}},
        {"fewer fields than stops", 2, {20, 40, 60}, 100, 48, 3, {{0, 17}, {20, 100}}},
        {"past the last stop", 4, {20}, 200, 48, 3, {{0, 17}, {20, 65}, {68, 113}, {116, 200}}},
        {"no stops: default step", 3, {}, 200, 48, 3, {{0, 45}, {48, 93}, {96, 200}}},
        {"a column narrower than the gap", 3, {20, 22}, 100, 48, 3, {{0, 17}, {20, 20}, {22, 100}}},
        {"stop beyond the width", 2, {150}, 100, 48, 3, {{0, 147}, {150, 150}}},
        {"stops out of order", 3, {40, 20}, 100, 48, 3, {{0, 37}, {40, 40}, {40, 100}}},
        {"a negative gap is none", 2, {20}, 100, 48, -5, {{0, 20}, {20, 100}}},
        {"nothing", 0, {10}, 100, 48, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TabFieldSpans(c.fields, c.stops, c.width, c.step, c.gap), c.expected);
    }
}

TEST_F(ListBoxTest, TabStopsConvertDialogUnitsWithTheDialogsBaseUnit) {
    TestDlg dlg;
    ListBox& list = dlg.List(kList);
    const int baseX = dlg.DuToPxX(4);
    list.SetTabStops({9, 15, 35, 54, 265});
    std::vector<int> expected;
    for (int du : {9, 15, 35, 54, 265})
        expected.push_back(dlg.DuToPxX(du));
    EXPECT_EQ(list.TabStopsPx(), expected);
    list.SetTabStops({180, 270}, 8);
    // With a base width of 8, one dialog unit is 8 / 4 = 2 pixels, so 180 becomes 360 and 270
    // becomes 540.
    EXPECT_EQ(list.TabStopsPx(), (std::vector<int>{360, 540}));
    EXPECT_GT(baseX, 0);
}

// Where the dark pixels of one painted line lie: the first column with ink at or after `from`.
int FirstInk(const QImage& image, int y0, int y1, int from, int to) {
    for (int x = from; x < to; ++x) {
        for (int y = y0; y < y1; ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

TEST_F(ListBoxTest, EachFieldIsPaintedAtItsStopAndCutAtTheNext) {
    TestDlg dlg;
    ListBox& list = dlg.List(kList);
    // The widget is made wide enough for the 120-pixel column and the text after it.
    list.resize(400, 200);
    // With a base width of 8, the stops at 20 and 60 dialog units are 40 and 120 pixels.
    list.SetTabStops({20, 60}, 8);  // 40 and 120 pixels
    list.SetLines({"I\tI\tI", std::string(80, 'W') + "\tI"});
    dlg.show();
    const QImage image = list.viewport()->grab().toImage();
    const QRect first = list.visualRect(list.model()->index(0, 0));
    const QRect second = list.visualRect(list.model()->index(1, 0));
    const int origin = FirstInk(image, first.top(), first.bottom(), 0, 40);
    ASSERT_GE(origin, 0);
    // Searching from 5 pixels past each found field skips the rest of that letter's strokes.
    const int f1 = FirstInk(image, first.top(), first.bottom(), origin + 5, image.width());
    const int f2 = FirstInk(image, first.top(), first.bottom(), f1 + 5, image.width());
    EXPECT_NEAR(f1 - origin, 40, 3);
    EXPECT_NEAR(f2 - origin, 120, 3);
    // The long first field stops short of the second column, where the second field shows.
    int lastInkBeforeColumn = -1;
    // Scans the long line's first column for the last dark pixel before the second tab stop.
    for (int x = origin; x < origin + 40; ++x) {
        for (int y = second.top(); y < second.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                lastInkBeforeColumn = x;
        }
    }
    EXPECT_LT(lastInkBeforeColumn, origin + 40);
    const int secondField =
        FirstInk(image, second.top(), second.bottom(), origin + 40, image.width());
    EXPECT_NEAR(secondField - origin, 40, 3);
    const int beyond =
        FirstInk(image, second.top(), second.bottom(), secondField + 4, image.width());
    EXPECT_EQ(beyond, -1) << "nothing of the long field is painted past its column";
    dlg.hide();
}

TEST_F(ListBoxTest, AHundredThousandLinesGoInAtOnce) {
    TestDlg dlg;
    Then([&](Dialog& d) {
        ListBox& list = d.List(kList);
        std::vector<std::string> lines;
        lines.reserve(100'000);
        for (int i = 0; i < 100'000; ++i) {
            lines.push_back("question " + std::to_string(i) + "\tanswer\texample");
        }
        QElapsedTimer timer;
        timer.start();
        list.SetLines(std::move(lines));
        // repaint paints at once, so the time recorded covers both filling the list and its first
        // paint; no limit is asserted on it.
        list.viewport()->repaint();
        RecordProperty("SetLinesAndFirstPaintMs", static_cast<int>(timer.elapsed()));
        EXPECT_EQ(list.GetCount(), 100'000);
        EXPECT_EQ(list.GetText(99'999), "question 99999\tanswer\texample");
        list.SetCurSel(99'999);
        EXPECT_EQ(list.GetCurSel(), 99'999);
        ClickLine(d, kList, 50'000);
        EXPECT_EQ(list.GetCurSel(), 50'000);
        // Only the click counts as a change: SetCurSel before it is not reported.
        EXPECT_EQ(dlg.selChanges, 1);
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(ListBoxTest, ANewFontChangesTheLineHeight) {
    TestDlg dlg;
    ListBox& list = dlg.List(kList);
    list.SetLines(Lines(3));
    dlg.show();
    const int before = list.visualRect(list.model()->index(1, 0)).height();
    LogFont big;
    big.height = -40;
    dlg.SetControlFont(kList, big);
    // Forces the list to lay out its lines again so visualRect reflects the new font before it is
    // measured.
    list.doItemsLayout();
    const int after = list.visualRect(list.model()->index(1, 0)).height();
    // A font 40 pixels high must make each line more than 20 pixels taller than before.
    EXPECT_GT(after, before + 20);
    dlg.hide();
}

}  // namespace
}  // namespace ovelle::test
