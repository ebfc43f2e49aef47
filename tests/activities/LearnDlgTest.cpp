/*
 * Drives the Learn screen against a small chapter and checks its placeholder texts, when an answer
 * moves on after the 1200 pause, the first and last fact messages, editing a fact, and Done inside
 * the pause. Each test queues Step callbacks, which run in order on the open dialog, and then runs
 * the dialog, so every step must be queued before Run. A Then callback runs before the step ahead
 * of it has finished: inside the pause that step started, or in the fact editor it opened.
 */
#include "activities/LearnDlg.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <optional>
#include <string>

#include "screens/FactEditDlg.h"
#include "tests/activities/ActivityTest.h"
#include "tests/support/core/AccentedFacts.h"

namespace ovelle {
namespace {

using D = CLearnDlg;
using test::FactTexts;

class LearnTest : public test::ActivityTest {
protected:
    // Appends a final Done press so the dialog always closes, then runs a fresh Learn dialog and
    // returns its result.
    int RunLearn() {
        Step([](Dialog& d) { Press(d, D::kDone); });
        CLearnDlg dlg(nullptr);
        return Run(dlg);
    }
    // Only the second fact has a third text, so Example turning on shows that Spain's fact is
    // current.
    void UseCapitals() {
        UseChapter(
            {{"Capital of France?", "Paris", ""}, {"Capital of Spain?", "Madrid", "spain.bmp"}});
    }
};

TEST_F(LearnTest, OpensWithThePlaceholders) {
    UseCapitals();
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kDescription), "Capitals");
        EXPECT_EQ(Text(d, D::kQuestion), "The question will be shown here...");
        EXPECT_EQ(Text(d, D::kAnswer), "and the correct answer will be shown here.");
        EXPECT_EQ(Text(d, D::kTyped), "You type in the correct answer here. Press Enter to begin.");
        EXPECT_FALSE(Enabled(d, D::kExample));
        EXPECT_EQ(d.focusWidget(), d.Control(D::kTyped));
    });
    RunLearn();
}

TEST_F(LearnTest, AnEmptyOrExactAnswerMovesOnAfterThePause) {
    struct Case {
        std::optional<std::string> typed;  // none: the box left empty
        bool moves;
    };
    // Only an empty box or the exact text moves on: a case difference ("paris") or a trailing
    // space ("Paris ") keeps the fact.
    const Case cases[] = {
        {std::nullopt, true}, {"Paris", true}, {"paris", false}, {"Paris ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(empty)"));
        // Each case starts from a reset book, so a count or edit from one case cannot reach the
        // next.
        theBook.Reset();
        UseCapitals();
        // The first Return shows the first fact with its answer and clears the typed box.
        Step([](Dialog& d) { PressKey(d, Qt::Key_Return); });
        Step([](Dialog& d) {
            EXPECT_EQ(Text(d, D::kQuestion), "Capital of France?");
            EXPECT_EQ(Text(d, D::kAnswer), "Paris");
            EXPECT_EQ(Text(d, D::kTyped), "");
            EXPECT_FALSE(Enabled(d, D::kExample));
        });
        Step([this, &c](Dialog& d) {
            if (c.typed) {
                Type(d, D::kTyped, *c.typed);
            }
            // Restarted just before the press, so Elapsed covers only the pause this Return
            // starts.
            RestartElapsed();
            PressKey(d, Qt::Key_Return);
        });
        Step([this, &c](Dialog& d) {
            if (c.moves) {
                // A moving answer waits at least 1200 before the next question is shown.
                EXPECT_GE(Elapsed(), 1200);
                EXPECT_EQ(Text(d, D::kQuestion), "Capital of Spain?");
                EXPECT_TRUE(Enabled(d, D::kExample));
            } else {
                // Nothing is counted and nothing waits: the typed text is selected for fixing.
                EXPECT_EQ(Elapsed(), 0);
                EXPECT_EQ(Text(d, D::kQuestion), "Capital of France?");
                auto* box = qobject_cast<QPlainTextEdit*>(d.Control(D::kTyped));
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->textCursor().selectedText().toStdString(), *c.typed);
            }
        });
        RunLearn();
    }
}

// The practice answer is right when its text is the stored answer's, in books of either form.
TEST_F(LearnTest, TypedAnswersAreCheckedOnTheTextInBooksOfEitherForm) {
    // Each row of the typed-answer table is run against both book forms, giving a fact, the text
    // to type and whether it is right.
    for (const bool windows : {true, false}) {
        for (const test::TypedRow& c : test::TypedAnswerTable()) {
            SCOPED_TRACE(std::string(c.name) + (windows ? " (Windows-1252 book)" : " (UTF-8)"));
            theBook.Reset();
            const auto facts = windows ? test::WindowsFacts() : test::Utf8Facts();
            // The second fact's question is "next", so a right answer shows up as the question
            // changing to it.
            UseChapter({{facts[c.fact].question, facts[c.fact].answer, ""}, {"next", "x", ""}});
            Step([](Dialog& d) { PressKey(d, Qt::Key_Return); });
            Step([&c](Dialog& d) {
                Type(d, D::kTyped, c.typed);
                PressKey(d, Qt::Key_Return);
            });
            Step([&](Dialog& d) {
                EXPECT_EQ(Text(d, D::kQuestion), c.right ? "next" : facts[c.fact].question);
            });
            RunLearn();
        }
    }
}

TEST_F(LearnTest, TheLastFactStaysAfterThePauseAndTheFirstFactMessage) {
    UseCapitals();
    Step([this](Dialog& d) {
        dialogs.ExpectMessage("This is the first fact!");
        // The expected message is registered before the press that raises it.
        Press(d, D::kPrevious);  // before any fact
        Press(d, D::kNext);
    });
    Step([](Dialog& d) { Press(d, D::kNext); });
    Step([this](Dialog& d) {
        EXPECT_EQ(Text(d, D::kQuestion), "Capital of Spain?");
        dialogs.ExpectMessage("This is the last fact!");
        RestartElapsed();
        Press(d, D::kNext);
        // Next on the last fact still waits the full 1200, then leaves the same fact on screen.
        EXPECT_EQ(Elapsed(), 1200) << "the message comes after the pause";
        EXPECT_EQ(Text(d, D::kQuestion), "Capital of Spain?");
        Press(d, D::kPrevious);
    });
    Step([this](Dialog& d) {
        EXPECT_EQ(Text(d, D::kQuestion), "Capital of France?");
        dialogs.ExpectMessage("This is the first fact!");
        Press(d, D::kPrevious);
        // Restart brings back the placeholders with focus on Next, so a following Edit finds no
        // fact and gives a message.
        Press(d, D::kRestart);
        EXPECT_EQ(Text(d, D::kQuestion), "The question will be shown here...");
        EXPECT_EQ(d.focusWidget(), d.Control(D::kNext));
        EXPECT_FALSE(Enabled(d, D::kExample));
        dialogs.ExpectMessage("You haven't selected a fact yet.");
        Press(d, D::kEdit);
    });
    RunLearn();
}

// Cancel in the editor leaves the fact unchanged; OK writes the new answer to both the screen and
// the stored fact.
TEST_F(LearnTest, EditCopiesTheTextsBackOnlyOnDone) {
    UseCapitals();
    Step([](Dialog& d) { Press(d, D::kNext); });
    Step([](Dialog& d) { Press(d, D::kEdit); });
    Then([](Dialog& editor) {
        Type(editor, CFactEditDlg::kAnswer, "Lutetia");
        Press(editor, CFactEditDlg::kCancel);
    });
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kAnswer), "Paris");
        Press(d, D::kEdit);
    });
    Then([](Dialog& editor) {
        Type(editor, CFactEditDlg::kAnswer, "Paris, France");
        Press(editor, IDOK);
    });
    Step([](Dialog& d) { EXPECT_EQ(Text(d, D::kAnswer), "Paris, France"); });
    RunLearn();
    EXPECT_EQ(Fact(0).m_answer, "Paris, France");
}

TEST_F(LearnTest, DoneInsideThePauseClosesAtOnce) {
    UseCapitals();
    Step([](Dialog& d) { Press(d, D::kNext); });
    Step([this](Dialog& d) {
        RestartElapsed();
        Press(d, D::kNext);
    });
    // Done is pressed inside the pause started by the second Next.
    Then([](Dialog& d) { Press(d, D::kDone); });
    CLearnDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg), IDOK);
    // The dialog closes with IDOK before the 1200 pause ends.
    EXPECT_LT(Elapsed(), 1200);
    // The move to the second fact that the pause would have made never happens.
    EXPECT_EQ(Text(dlg, D::kQuestion), "Capital of France?") << "no fact was shown after Done";
}

}  // namespace
}  // namespace ovelle
