// The exam and test options: what each box sets, the hidden "selected facts" box, Cancel, Help.

#include "screens/TestOptionsDlg.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using D = CTestOptionsDlg;

class TestOptionsDlgTest : public test::ScreenTest {};

TEST_F(TestOptionsDlgTest, ContinueReadsTheTickedBoxes) {
    struct Case {
        int offered;
        std::vector<int> ticked;
        int doNotNumber, answerAsQuestion, onlySelected;
    };
    const Case cases[] = {
        {0, {}, 0, 0, 0},
        {0, {D::kDoNotNumber}, 1, 0, 0},
        {0, {D::kAnswerAsQuestion}, 0, 1, 0},
        {1, {D::kOnlySelected}, 0, 0, 1},
        {1, {D::kDoNotNumber, D::kAnswerAsQuestion, D::kOnlySelected}, 1, 1, 1},
        // Ticked twice is off again.
        {1, {D::kDoNotNumber, D::kDoNotNumber}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ticked));
        D dlg(nullptr);
        dlg.m_offerSelected = c.offered;
        Then([&c](Dialog& d) {
            for (const int id : {int{D::kDoNotNumber}, int{D::kAnswerAsQuestion}}) {
                EXPECT_FALSE(d.GetCheck(id));
            }
            EXPECT_EQ(d.Control(D::kOnlySelected)->isVisible(), c.offered == 1);
            for (const int id : c.ticked) {
                Press(d, id);
            }
            Press(d, IDOK);
        });
        EXPECT_EQ(Run(dlg), IDOK);
        EXPECT_EQ(dlg.m_doNotNumber, c.doNotNumber);
        EXPECT_EQ(dlg.m_answerAsQuestion, c.answerAsQuestion);
        EXPECT_EQ(dlg.m_onlySelected, c.onlySelected);
    }
}

TEST_F(TestOptionsDlgTest, EnterContinuesAndEscapeCancels) {
    {
        D dlg(nullptr);
        Then([](Dialog& d) {
            Press(d, D::kAnswerAsQuestion);
            PressKey(d, Qt::Key_Return);
        });
        EXPECT_EQ(Run(dlg), IDOK);
        EXPECT_EQ(dlg.m_answerAsQuestion, 1);
    }
    for (const bool escape : {true, false}) {
        D dlg(nullptr);
        dlg.m_offerSelected = 1;
        Then([escape](Dialog& d) {
            Press(d, D::kDoNotNumber);
            Press(d, D::kOnlySelected);
            if (escape) {
                PressKey(d, Qt::Key_Escape);
            } else {
                Press(d, D::kCancel);
            }
        });
        EXPECT_EQ(Run(dlg), IDCANCEL);
        EXPECT_EQ(dlg.m_doNotNumber, 0);
        EXPECT_EQ(dlg.m_onlySelected, 0);
    }
}

TEST_F(TestOptionsDlgTest, HelpExplainsTheFileNames) {
    D dlg(nullptr);
    Then([this](Dialog& d) {
        dialogs.ExpectMessage(
            "Example: If you call your file:\n\n'123456.txt'\n\nI will create a file "
            "called\n\n'Q_123456.txt'\n\nand a file called\n\nA_123456.txt'.");
        Press(d, D::kHelp);
        EXPECT_TRUE(dialogs.AllUsed());
        Press(d, D::kCancel);
    });
    EXPECT_EQ(Run(dlg), IDCANCEL);
}

}  // namespace
}  // namespace ovelle
