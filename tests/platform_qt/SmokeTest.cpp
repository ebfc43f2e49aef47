/*
 * Drives one TestDlg through a short pass: a text set and then typed over, a tab-separated list
 * filled and one line clicked, then Esc closes it with IDCANCEL, with exactly one selection change
 * counted.
 */
#include <QLineEdit>

#include "tests/platform_qt/TestScreen.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {
namespace {

class Smoke : public ScreenTest {};

TEST_F(Smoke, StepsRunAndClose) {
    TestDlg dlg;
    Then([](Dialog& d) {
        d.SetDlgItemText(kEdit, "Caf\xE9");
        EXPECT_EQ(Text(d, kEdit), "Caf\xE9");
        Type(d, kEdit, "Caf\xC3\xA9");
        EXPECT_EQ(Text(d, kEdit), "Caf\xC3\xA9");
        d.List(kList).SetLines({"a\tb", "c\td", "e"});
        ClickLine(d, kList, 1);
    });
    Then([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(Run(dlg), IDCANCEL);
    EXPECT_EQ(dlg.selChanges, 1);
    EXPECT_EQ(dlg.List(kList).GetCurSel(), 1);
}

}  // namespace
}  // namespace ovelle::test
