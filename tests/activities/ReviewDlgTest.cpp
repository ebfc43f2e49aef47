/*
 * Drives CReviewDlg on the fixture's virtual clock: Play shows each fact's question and then its
 * answer, each for its reading time. The tests also cover how Faster, Slower, Pause, Next and Done
 * change or cut short that show, along with navigation messages, Options and Escape. Each test
 * queues Step and Then callbacks that act on the open dialog in order, and any message expected on
 * `dialogs` must be queued before the press that shows it. Run or RunReview then opens the dialog
 * modally.
 */
#include "activities/ReviewDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "activities/core/ReadingTime.h"
#include "screens/OptionsDlg.h"
#include "tests/activities/ActivityTest.h"

namespace ovelle {
namespace {

using D = CReviewDlg;
using test::FactTexts;

class ReviewTest : public test::ActivityTest {
protected:
    // Queues a final Done press after the test's own callbacks so the modal dialog closes, then
    // runs a new parentless dialog and returns its result.
    int RunReview() {
        Step([](Dialog& d) { Press(d, D::kDone); });
        CReviewDlg dlg(nullptr);
        return Run(dlg);
    }
};

TEST_F(ReviewTest, PlayShowsEachPartForItsReadingTime) {
    // One Play run: the fact's texts, how many Faster or Slower presses come first, whether Answer
    // First swaps the parts, and the virtual time Play must take.
    struct Case {
        const char* name;
        std::string question, answer;
        int faster, slower;  // presses before Play
        bool answerFirst;
        std::int64_t total;  // question's and answer's reading times, 500 ms each added
    };
    // At 75 ms a character, a 40-character part takes 3000 + 500 = 3500. One character, or ten at
    // 750 ms, is under the minimum, so those parts take 2500. One press of Faster gives 67 ms a
    // character and a 1900 minimum; one press of Slower gives 82 and 2100.
    const Case cases[] = {
        {"minimum", std::string(10, 'q'), std::string(10, 'a'), 0, 0, false, 2500 + 2500},
        {"long question", std::string(40, 'q'), "a", 0, 0, false, 3500 + 2500},
        {"long answer first", "q", std::string(40, 'a'), 0, 0, true, 3500 + 2500},
        {"faster", std::string(40, 'q'), "a", 1, 0, false, 40 * 67 + 500 + 1900 + 500},
        {"slower", std::string(40, 'q'), "a", 0, 1, false, 40 * 82 + 500 + 2100 + 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faster and Slower change the book's speeds, so the book is reset for each case;
        // otherwise one case's presses would carry into the next.
        theBook.Reset();
        UseChapter({{c.question, c.answer, ""}});
        Step([this, &c](Dialog& d) {
            for (int i = 0; i < c.faster; ++i) {
                Press(d, D::kFaster);
            }
            for (int i = 0; i < c.slower; ++i) {
                Press(d, D::kSlower);
            }
            if (c.answerFirst) {
                Press(d, D::kAnswerFirst);
            }
            // With one fact, Play runs to the end of the chapter and says it has reached the last
            // fact.
            dialogs.ExpectMessage("This is the last fact!");
            RestartElapsed();
            Press(d, D::kPlay);
            // Press returns only after the whole show, so the virtual time counted since
            // RestartElapsed is both reading times together.
            EXPECT_EQ(Elapsed(), c.total);
            // With Answer First, the answer is shown in the question box and the question in the
            // answer box.
            EXPECT_EQ(Text(d, D::kQuestion), c.answerFirst ? c.answer : c.question);
            EXPECT_EQ(Text(d, D::kAnswer), c.answerFirst ? c.question : c.answer);
            EXPECT_TRUE(Enabled(d, D::kPlay)) << "the show stopped";
        });
        RunReview();
    }
}

// The arithmetic is ReadingTime's (tabled there); here one press of each button applies it.
TEST_F(ReviewTest, FasterAndSlowerChangeTheBooksSpeeds) {
    struct Case {
        int button;
        void (*rule)(MPT_Book&);
    };
    // Each button is paired with the ReadingTime rule it should apply; each rule is run on a
    // default book to get the expected speeds.
    for (const Case& c :
         {Case{D::kFaster, MakeReadingFaster}, Case{D::kSlower, MakeReadingSlower}}) {
        SCOPED_TRACE(c.button);
        theBook.Reset();
        UseChapter({{"Q", "A", ""}});
        MPT_Book expected;
        c.rule(expected);
        // Makes sure the rule changes the question speed at all, so the checks below cannot pass
        // on an unchanged book.
        ASSERT_NE(expected.m_qMsPerChar, theBook.m_qMsPerChar);
        Step([&c](Dialog& d) { Press(d, c.button); });
        RunReview();
        EXPECT_EQ(theBook.m_qMsPerChar, expected.m_qMsPerChar);
        EXPECT_EQ(theBook.m_qMinMs, expected.m_qMinMs);
        EXPECT_EQ(theBook.m_aMsPerChar, expected.m_aMsPerChar);
        EXPECT_EQ(theBook.m_aMinMs, expected.m_aMinMs);
    }
}

TEST_F(ReviewTest, PauseInsideTheQuestionsReadingTimeShowsTheAnswerAndStops) {
    UseChapter({{"Capital of France?", "Paris", ""}, {"Capital of Spain?", "Madrid", ""}});
    Step([](Dialog& d) { Press(d, D::kPlay); });
    // Play is still waiting out the question's reading time here: no answer is shown yet and Play
    // is disabled.
    Then([this](Dialog& d) {
        // Inside the question's reading time.
        EXPECT_EQ(Text(d, D::kQuestion), "Capital of France?");
        EXPECT_EQ(Text(d, D::kAnswer), "");
        EXPECT_FALSE(Enabled(d, D::kPlay));
        // One second into the question's time, Pause shows the answer at once and stops the show
        // without waiting out the rest.
        clock.AdvanceMs(1000);
        Press(d, D::kPause);
    });
    Step([this](Dialog& d) {
        // Only the 1000 ms advanced by hand has passed, so Pause waited for nothing more.
        EXPECT_EQ(Elapsed(), 1000) << "no further reading time was waited";
        EXPECT_EQ(Text(d, D::kQuestion), "Capital of France?");
        EXPECT_EQ(Text(d, D::kAnswer), "Paris");
        EXPECT_TRUE(Enabled(d, D::kPlay));
        // Play goes on with the next fact and stops after the last.
        dialogs.ExpectMessage("This is the last fact!");
        Press(d, D::kPlay);
        EXPECT_EQ(Text(d, D::kQuestion), "Capital of Spain?");
        EXPECT_EQ(Text(d, D::kAnswer), "Madrid");
    });
    RunReview();
}

TEST_F(ReviewTest, NextInsideAReadingTimeMovesTheShowOn) {
    UseChapter({{"Q1", "A1", ""}, {"Q2", "A2", ""}, {"Q3", "A3", ""}});
    Step([](Dialog& d) { Press(d, D::kPlay); });
    // Next, pressed while Q1's reading time is running, leaves the show paused and shows Q2 with
    // its answer straight away.
    Then([](Dialog& d) { Press(d, D::kNext); });  // pauses, then shows Q2 whole
    Step([this](Dialog& d) {
        // No reading time was waited after Next.
        EXPECT_EQ(Elapsed(), 0);
        EXPECT_EQ(Text(d, D::kQuestion), "Q2");
        EXPECT_EQ(Text(d, D::kAnswer), "A2");
        EXPECT_TRUE(Enabled(d, D::kPlay));
    });
    RunReview();
}

TEST_F(ReviewTest, NavigationMessages) {
    UseChapter({{"Q1", "A1", ""}, {"Q2", "A2", "ex.wav"}});
    // Before any fact is shown, the answer box holds the introduction text.
    Step([this](Dialog& d) {
        EXPECT_EQ(Text(d, D::kAnswer),
                  "and the correct answer will be shown here. Press Play to begin.");
        // Previous before any fact reports the first fact, and Edit with none selected reports
        // that none is chosen. Both messages are queued in the order they appear.
        dialogs.ExpectMessage("This is the first fact!")
            .ExpectMessage("You haven't selected a fact yet.");
        Press(d, D::kPrevious);
        // Example is enabled only for a fact whose third field names a sound; Q1 has none and Q2
        // has one.
        EXPECT_FALSE(Enabled(d, D::kExample));
        Press(d, D::kEdit);
        Press(d, D::kNext);
        EXPECT_EQ(Text(d, D::kQuestion), "Q1");
        EXPECT_FALSE(Enabled(d, D::kExample));
        Press(d, D::kNext);
        EXPECT_TRUE(Enabled(d, D::kExample));
        dialogs.ExpectMessage("This is the last fact!");
        // Next on the last fact reports it and stays on Q2.
        Press(d, D::kNext);
        EXPECT_EQ(Text(d, D::kQuestion), "Q2");
        Press(d, D::kPrevious);
        EXPECT_EQ(Text(d, D::kQuestion), "Q1");
        // Restart brings back the placeholder question and puts focus on Next.
        Press(d, D::kRestart);
        EXPECT_EQ(Text(d, D::kQuestion), "The question will be shown here...");
        EXPECT_EQ(d.focusWidget(), d.Control(D::kNext));
    });
    RunReview();
}

TEST_F(ReviewTest, OptionsOpenFromTheShow) {
    UseChapter({{"Q1", "A1", ""}});
    Step([](Dialog& d) { Press(d, D::kOptions); });
    Then([](Dialog& options) {
        // Options shows the book's current question speed, and OK writes the typed 120 into
        // theBook.
        EXPECT_EQ(Text(options, COptionsDlg::kQMsPerChar), "75");
        Type(options, COptionsDlg::kQMsPerChar, "120");
        Press(options, IDOK);
    });
    RunReview();
    EXPECT_EQ(theBook.m_qMsPerChar, 120);
}

TEST_F(ReviewTest, DoneInsideAReadingTimeClosesAtOnce) {
    UseChapter({{"Q1", "A1", ""}, {"Q2", "A2", ""}});
    Step([](Dialog& d) { Press(d, D::kPlay); });
    // Done during Play's reading time closes the dialog with IDOK at once, without waiting and
    // without showing the answer.
    Then([](Dialog& d) { Press(d, D::kDone); });
    CReviewDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(Elapsed(), 0);
    EXPECT_EQ(Text(dlg, D::kAnswer), "") << "nothing was shown after Done";
}

TEST_F(ReviewTest, EscapeClosesLikeDone) {
    UseChapter({{"Q1", "A1", ""}});
    // Escape ends the dialog with IDOK, the same result as Done.
    Step([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    CReviewDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg), IDOK);
}

}  // namespace
}  // namespace ovelle
