// A learner's habit: Enter pressed twice, the second press landing in the pause that follows an
// accepted answer. Every fact of the chapter must still be shown, one after another, on all three
// activity screens, and CPL Test must count each answer once.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "activities/CplTestDlg.h"
#include "activities/LearnDlg.h"
#include "activities/ReviewDlg.h"
#include "tests/activities/ActivityTest.h"

namespace ovelle {
namespace {

using test::FactTexts;

const std::vector<FactTexts> kFacts = {
    {"Q1", "A1", ""}, {"Q2", "A2", ""}, {"Q3", "A3", ""}, {"Q4", "A4", ""}};

enum class Screen { Learn, CplTest, Review };

struct Case {
    const char* name;
    Screen screen;
    bool typeAnswer;  // CPL Test lets only a right answer on
    int secondPress;  // the control pressed again inside the pause
};

class DoubleNextTest : public test::ActivityTest {
protected:
    // Every text the question box showed, in order, without the empty ones and repeats.
    void RecordQuestions(Dialog& d) {
        auto* box = qobject_cast<QPlainTextEdit*>(d.Control(CActivityDlg::kQuestion));
        ASSERT_NE(box, nullptr);
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [this, box] {
            const std::string text = box->toPlainText().toStdString();
            if (!text.empty() && (shown.empty() || shown.back() != text)) {
                shown.push_back(text);
            }
        });
    }

    std::unique_ptr<Dialog> Make(Screen screen) {
        switch (screen) {
            case Screen::Learn:
                return std::make_unique<CLearnDlg>(nullptr);
            case Screen::CplTest:
                return std::make_unique<CCplTestDlg>(nullptr);
            case Screen::Review:
                return std::make_unique<CReviewDlg>(nullptr);
        }
        return nullptr;
    }

    std::vector<std::string> shown;
};

TEST_F(DoubleNextTest, NoFactIsPassedOverUnseen) {
    const Case cases[] = {
        {"Learn, Next twice", Screen::Learn, false, CActivityDlg::kNext},
        {"Learn, typed answer, Next twice", Screen::Learn, true, CActivityDlg::kNext},
        {"CPL Test, Next twice", Screen::CplTest, true, CActivityDlg::kNext},
        {"CPL Test, Next then I know", Screen::CplTest, true, CCplTestDlg::kIKnow},
        {"Review, Next in the reading time and after", Screen::Review, false, CActivityDlg::kNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theBook.Reset();
        shown.clear();
        UseChapter(kFacts);
        Step([this, &c](Dialog& d) {
            RecordQuestions(d);
            Press(d,
                  c.screen == Screen::Review ? int{CReviewDlg::kPlay} : int{CActivityDlg::kNext});
        });
        for (int i = 0; i < 3; ++i) {
            if (c.screen == Screen::Review) {
                // Review has no pause after Next: each press, the first inside the show's
                // reading time, shows the fact after the one on screen.
                Then([](Dialog& d) { Press(d, CActivityDlg::kNext); });
            } else {
                Step([i, &c](Dialog& d) {
                    if (c.typeAnswer) {
                        Type(d, CLearnDlg::kTyped, "A" + std::to_string(i + 1));
                    }
                    Press(d, CActivityDlg::kNext);
                });
                // Inside the pause that follows the accepted answer.
                Then([&c](Dialog& d) { Press(d, c.secondPress); });
            }
            Step([i](Dialog& d) {
                EXPECT_EQ(d.GetDlgItemText(CActivityDlg::kQuestion), "Q" + std::to_string(i + 2));
            });
        }
        Step([](Dialog& d) { Press(d, IDOK); });
        const std::unique_ptr<Dialog> dlg = Make(c.screen);
        Run(*dlg);
        EXPECT_EQ(shown, (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4"}));
        if (c.screen == Screen::CplTest) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Fact(i).m_cplCount, 0) << "fact " << i + 1 << " counted once";
            }
            EXPECT_EQ(Fact(3).m_cplCount, 1);
        }
    }
}

}  // namespace
}  // namespace ovelle
