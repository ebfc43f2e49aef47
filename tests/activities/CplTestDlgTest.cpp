#include "activities/CplTestDlg.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <optional>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "screens/FactEditDlg.h"
#include "tests/activities/ActivityTest.h"
#include "tests/support/core/AccentedFacts.h"
#include "tests/support/core/TinyTmpfs.h"

namespace ovelle {
namespace {

using D = CCplTestDlg;
using test::FactTexts;

const char* const kSuccess =
    "Success!\n\nYou got 100% correct the first time!\n\nPress Restart to begin again.";
const char* const kFinished =
    "Congratulations!\n\nYou have finished all of the facts correctly.\n\nPress Restart to "
    "begin again.";
const char* const kCannotOpenCpl = "Unable to open the file for the automatic CPL file!";
const std::string kCplHeader = "CPL Chapter using Fontname: Arial\r\n";

const std::vector<FactTexts> kCapitals = {
    {"Capital of France?", "Paris", ""},
    {"Capital of Spain?", "Madrid", ""},
    {"Capital of Italy?", "Rome", ""},
};

class CplTestTest : public test::ActivityTest {
protected:
    // Types `text` (none: leaves the box as it is) and presses Next.
    void Answer(std::optional<std::string> text) {
        Step([text](Dialog& d) {
            if (text) {
                Type(d, D::kTyped, *text);
            }
            Press(d, D::kNext);
        });
    }
    int RunTest() {
        Step([](Dialog& d) { Press(d, D::kDone); });
        CCplTestDlg dlg(nullptr);
        return Run(dlg);
    }
    void ExpectCounters(const std::string& left, const std::string& mastered) {
        Step([left, mastered](Dialog& d) {
            EXPECT_EQ(Text(d, D::kLeft), left);
            EXPECT_EQ(Text(d, D::kMastered), mastered);
        });
    }
    void ExpectQuestion(const std::string& shown) {
        Step([shown](Dialog& d) { EXPECT_EQ(Text(d, D::kQuestion), shown); });
    }
};

TEST_F(CplTestTest, OpensWithEveryFactOpenAndTheCountersAtTheStart) {
    test::ActivityTest::UseChapter(kCapitals);
    Fact(1).m_cplCount = -4;
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kDescription), "Capitals");
        EXPECT_EQ(Text(d, D::kQuestion), "The question will be shown here...");
        EXPECT_EQ(Text(d, D::kTyped), "You type in the correct answer here. Press Enter to begin.");
        EXPECT_EQ(Text(d, D::kLeft), "3");
        EXPECT_EQ(Text(d, D::kMastered), "0");
        EXPECT_FALSE(Enabled(d, D::kExample));
        EXPECT_FALSE(d.GetCheck(D::kAnswerFirst));
        EXPECT_FALSE(d.GetCheck(D::kRandomOrder));
        EXPECT_EQ(d.focusWidget(), d.Control(D::kTyped));
    });
    RunTest();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Fact(i).m_cplCount, 1);
    }
}

TEST_F(CplTestTest, OneFactRightAtTheFirstAttemptEndsWithSuccess) {
    UseChapter({kCapitals[0]});
    Step([](Dialog& d) { PressKey(d, Qt::Key_Return); });  // Enter in the typed box is Next
    ExpectQuestion("Capital of France?");
    Step([this](Dialog& d) {
        Type(d, D::kTyped, "Paris");
        dialogs.ExpectMessage(kSuccess, MsgButtons::Ok, MsgIcon::Information, MsgAnswer::Ok);
        RestartElapsed();
        PressKey(d, Qt::Key_Return);
        EXPECT_EQ(Elapsed(), 1400) << "the right answer stays for 1.4 s";
        EXPECT_EQ(Text(d, D::kTyped), "Paris");
        EXPECT_EQ(Text(d, D::kQuestion), "Capital of France?") << "the fact stays current";
    });
    ExpectCounters("0", "1");
    RunTest();
    EXPECT_EQ(Fact(0).m_cplCount, 0);
}

TEST_F(CplTestTest, TypedAnswersMustMatchExactly) {
    struct Case {
        const char* typed;
        bool right;
    };
    const Case cases[] = {
        {"Paris", true},   {"paris", false}, {"Paris ", false},
        {" Paris", false}, {"", false},      {"Paris\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        theBook.Reset();
        UseChapter(kCapitals);
        Answer(std::nullopt);
        Answer(c.typed);
        Step([&c](Dialog& d) {
            if (c.right) {
                EXPECT_EQ(Text(d, D::kQuestion), "Capital of Spain?");
                EXPECT_EQ(Text(d, D::kTyped), "");
            } else {
                // The right answer replaces the typed one, all of it selected.
                EXPECT_EQ(Text(d, D::kQuestion), "Capital of France?");
                EXPECT_EQ(Text(d, D::kTyped), "Paris");
                auto* box = qobject_cast<QPlainTextEdit*>(d.Control(D::kTyped));
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("Paris"));
                EXPECT_EQ(d.focusWidget(), box);
            }
        });
        ExpectCounters(c.right ? "2" : "3", c.right ? "1" : "0");
        RunTest();
        EXPECT_EQ(Fact(0).m_cplCount, c.right ? 0 : 2);
    }
}

TEST_F(CplTestTest, AWrongAnswerNeedsTwoRightAnswersAndIsWrittenOnceToTheCplFile) {
    const std::string cpl = RememberBookWithCplFile("Capitals.sdz");
    UseChapter(kCapitals);
    Answer(std::nullopt);
    Answer("paris");
    Answer("Pariss");
    Answer("London");
    // Enter on the shown answer is the first right answer; in fixed order the fact comes back.
    Answer(std::nullopt);
    ExpectQuestion("Capital of France?");
    ExpectCounters("3", "0");
    Answer("Paris");
    ExpectQuestion("Capital of Spain?");
    ExpectCounters("2", "1");
    Answer("Madrid");
    Step([this](Dialog&) {
        dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
    });
    Answer("Rome");
    RunTest();
    EXPECT_EQ(test::TextOf(test::ReadAllBytes(cpl)),
              kCplHeader + "Capital of France?\r\nParis\r\n\r\n");
    EXPECT_EQ(Fact(0).m_cplLogged, 1);
    EXPECT_EQ(Fact(1).m_cplLogged, 0);
}

TEST_F(CplTestTest, TheCplFileIsTheRememberedBooksNotTheOpenOnes) {
    const std::string remembered = RememberBookWithCplFile("Saved.sdz");
    const std::string opened = dir.File("Opened.txt");
    test::WriteAllBytes(opened, test::BytesOf(kCplHeader));
    theBook.m_fileName = dir.File("Opened.sdz");
    UseChapter(kCapitals);
    Answer(std::nullopt);
    Answer("Lyon");
    RunTest();
    EXPECT_EQ(test::TextOf(test::ReadAllBytes(remembered)),
              kCplHeader + "Capital of France?\r\nParis\r\n\r\n");
    EXPECT_EQ(test::TextOf(test::ReadAllBytes(opened)), kCplHeader);
}

TEST_F(CplTestTest, AMissingCplFileIsReportedAndTriedAgain) {
    profile->Write(kLastFileSection, kLastFileKey, dir.File("Gone.sdz"));
    UseChapter(kCapitals);
    Answer(std::nullopt);
    Step([this](Dialog&) {
        const std::string told = std::string(kCannotOpenCpl) + "\n\n(No such file or directory)";
        dialogs.ExpectMessage(told).ExpectMessage(told);
    });
    Answer("Lyon");
    Answer("Nice");
    ExpectQuestion("Capital of France?");
    RunTest();
    EXPECT_EQ(Fact(0).m_cplLogged, 0);
    EXPECT_FALSE(test::FileExists(dir.File("Gone.txt"))) << "the CPL file is never created here";
}

// On a disk that fills up: the group that does not fit is not left half written, the user is
// told what failed and why, and the fact is written whole once there is room again.
TEST_F(CplTestTest, AFullDiskLeavesNoHalfRecordAndTheFactIsWrittenLater) {
    test::TinyTmpfs disk;
    if (!disk.Active()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    const std::string cpl = disk.File("Book.txt");
    test::WriteAllBytes(cpl, test::BytesOf(kCplHeader));
    profile->Write(kLastFileSection, kLastFileKey, disk.File("Book.sdz"));
    // Longer than the room left in the header's page: a write in pieces would leave some.
    const std::string longQuestion(6000, 'q');
    UseChapter({{longQuestion, "Paris", ""}, kCapitals[1]});
    disk.Fill();
    Answer(std::nullopt);
    Step([this](Dialog&) {
        dialogs.ExpectMessage(
            "Unable to write the fact to the automatic CPL file! The file is as it was "
            "before.\n\n(No space left on device)");
    });
    Answer("Lyon");
    Step([&disk, &cpl](Dialog&) {
        EXPECT_EQ(test::TextOf(test::ReadAllBytes(cpl)), kCplHeader);
        disk.Unfill();
    });
    // Enter on the shown answer; in fixed order the fact comes back, and is wrong again.
    Answer(std::nullopt);
    ExpectQuestion(longQuestion);
    Answer("Nice");
    RunTest();
    EXPECT_EQ(test::TextOf(test::ReadAllBytes(cpl)),
              kCplHeader + longQuestion + "\r\nParis\r\n\r\n");
    EXPECT_EQ(Fact(0).m_cplLogged, 1);
}

TEST_F(CplTestTest, NoRememberedBookWritesNothingAndSaysNothing) {
    UseChapter(kCapitals);
    Answer(std::nullopt);
    Answer("Lyon");
    ExpectQuestion("Capital of France?");
    RunTest();
    EXPECT_EQ(Fact(0).m_cplLogged, 0);
    EXPECT_EQ(Fact(0).m_cplCount, 2);
}

TEST_F(CplTestTest, HintsShowOneMoreCharacterAndCostTheSuccessMessage) {
    UseChapter({kCapitals[0], kCapitals[1]});
    Answer(std::nullopt);
    Step([](Dialog& d) {
        Type(d, D::kTyped, "abc");
        Press(d, D::kHint);
        EXPECT_EQ(Text(d, D::kTyped), "Pari");
        Press(d, D::kHint);
        EXPECT_EQ(Text(d, D::kTyped), "Paris");
        Press(d, D::kHint);
        EXPECT_EQ(Text(d, D::kTyped), "Paris") << "never more than the answer";
        Type(d, D::kTyped, "");
        Press(d, D::kHint);
        EXPECT_EQ(Text(d, D::kTyped), "P");
    });
    Answer("Paris");
    ExpectQuestion("Capital of France?");  // the hint made it need two right answers
    Answer("Paris");
    ExpectQuestion("Capital of Spain?");
    Step([this](Dialog&) {
        dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
    });
    Answer("Madrid");
    RunTest();
}

// Typed text is UTF-8 (composed, or decomposed as some input methods send it); the stored
// answer is whatever the book holds. Right or wrong is decided on the texts, never the bytes.
TEST_F(CplTestTest, TypedAnswersAreMarkedOnTheTextInBooksOfEitherForm) {
    for (const bool windows : {true, false}) {
        for (const test::TypedRow& c : test::TypedAnswerTable()) {
            SCOPED_TRACE(std::string(c.name) + (windows ? " (Windows-1252 book)" : " (UTF-8)"));
            theBook.Reset();
            const auto facts = windows ? test::WindowsFacts() : test::Utf8Facts();
            UseChapter({{"first", "x", ""}, {facts[c.fact].question, facts[c.fact].answer, ""}});
            Answer(std::nullopt);
            Answer("x");
            if (c.right) {
                Step([this](Dialog&) {
                    dialogs.ExpectMessage(kSuccess, MsgButtons::Ok, MsgIcon::Information,
                                          MsgAnswer::Ok);
                });
            }
            Answer(c.typed);
            Step([&](Dialog& d) {
                // The last fact stays shown: a right answer ended the pass with the success
                // message, a wrong one shows the stored answer in place of the typed text.
                EXPECT_EQ(Text(d, D::kQuestion), facts[c.fact].question);
                EXPECT_EQ(Text(d, D::kTyped), c.right ? c.typed : facts[c.fact].answer);
            });
            ExpectCounters(c.right ? "0" : "1", c.right ? "2" : "1");
            RunTest();
            EXPECT_EQ(Fact(1).m_cplCount, c.right ? 0 : 2);
        }
    }
}

TEST_F(CplTestTest, HintsShowWholeCharactersOfAWindowsAnswer) {
    UseChapter(
        {{"\xBF"
          "C\xF3mo?",
          "\xBF"
          "C\xF3mo?",
          ""}});
    Answer(std::nullopt);
    Step([](Dialog& d) {
        const char* const steps[] = {"\xC2\xBF",
                                     "\xC2\xBF"
                                     "C",
                                     "\xC2\xBF"
                                     "C\xC3\xB3",
                                     "\xC2\xBF"
                                     "C\xC3\xB3m",
                                     "\xC2\xBF"
                                     "C\xC3\xB3mo",
                                     "\xC2\xBF"
                                     "C\xC3\xB3mo?",
                                     "\xC2\xBF"
                                     "C\xC3\xB3mo?"};
        for (const char* shown : steps) {
            Press(d, D::kHint);
            EXPECT_EQ(Text(d, D::kTyped), shown);
        }
    });
    // The whole hint is the right answer: the pass ends, the fact needing one more.
    Step([this](Dialog&) {
        dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
    });
    Answer(std::nullopt);
    RunTest();
    EXPECT_EQ(Fact(0).m_cplCount, 1);
}

TEST_F(CplTestTest, IKnowThisFactMastersTheFactAtOnce) {
    // A pass done entirely with the box still counts as right the first time.
    UseChapter({kCapitals[0], kCapitals[1]});
    Answer(std::nullopt);
    Step([](Dialog& d) { Press(d, D::kIKnow); });
    ExpectQuestion("Capital of Spain?");
    Step([](Dialog& d) { EXPECT_FALSE(d.GetCheck(D::kIKnow)); });
    ExpectCounters("1", "1");
    Step([this](Dialog& d) {
        dialogs.ExpectMessage(kSuccess, MsgButtons::Ok, MsgIcon::Information, MsgAnswer::Ok);
        Press(d, D::kIKnow);
    });
    RunTest();

    // After a wrong answer it still masters the fact, but the pass is no longer perfect.
    theBook.Reset();
    UseChapter({kCapitals[0]});
    Answer(std::nullopt);
    Answer("Lyon");
    Step([this](Dialog& d) {
        dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
        Press(d, D::kIKnow);
    });
    ExpectCounters("0", "1");
    RunTest();
}

TEST_F(CplTestTest, MessagesWhileNoFactIsShown) {
    UseChapter(kCapitals);
    Step([this](Dialog& d) {
        dialogs.ExpectMessage("You haven't selected a fact yet.")
            .ExpectMessage("You haven't selected a fact yet!")
            .ExpectMessage("You haven't selected a fact yet.")
            .ExpectMessage("This is the first fact!");
        Press(d, D::kHint);
        Press(d, D::kIKnow);
        EXPECT_FALSE(d.GetCheck(D::kIKnow)) << "the box is cleared again";
        EXPECT_FALSE(Enabled(d, D::kExample));
        Press(d, D::kEdit);
        Press(d, D::kPrevious);
        EXPECT_TRUE(dialogs.AllUsed());
    });
    RunTest();
}

TEST_F(CplTestTest, RandomOrderWithTwoOpenFactsTakesTheOtherOne) {
    for (const int second : {0, 1, 2, 29, 30, 59}) {
        SCOPED_TRACE("second " + std::to_string(second));
        theBook.Reset();
        UseChapter({kCapitals[0], kCapitals[1]});
        clock.SetSeconds(1'700'000'000 - 20 + second);  // that second of a minute, in UTC
        ASSERT_EQ(LocalSecond(clock.Now()), second);
        Step([](Dialog& d) {
            Press(d, D::kRandomOrder);
            Press(d, D::kNext);
        });
        // The first choice never takes the chapter's last fact while two are open.
        ExpectQuestion("Capital of France?");
        Answer("Lyon");
        Answer(std::nullopt);  // right once: France is still open, and so is Spain
        ExpectQuestion("Capital of Spain?");
        Answer("Madrid");
        ExpectQuestion("Capital of France?");  // the one open fact comes again
        Step([this](Dialog&) {
            dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
        });
        Answer("Paris");
        Step([this](Dialog& d) {
            // The pass has ended: no fact is shown.
            dialogs.ExpectMessage("This is the first fact!");
            Press(d, D::kPrevious);
        });
        ExpectCounters("0", "2");
        RunTest();
    }
}

TEST_F(CplTestTest, AnswerFirstAsksForTheQuestion) {
    UseChapter({kCapitals[0], kCapitals[1]});
    Step([](Dialog& d) {
        Press(d, D::kNext);
        Press(d, D::kAnswerFirst);  // shows the fact again, answer first
    });
    ExpectQuestion("Paris");
    Answer("Paris");  // typing the answer is wrong now
    Step([](Dialog& d) { EXPECT_EQ(Text(d, D::kTyped), "Capital of France?"); });
    Answer(std::nullopt);
    Answer("Capital of France?");
    ExpectQuestion("Madrid");
    ExpectCounters("1", "1");
    RunTest();
}

// With the answer first, the box on top shows the answer and the learner types the question:
// the labels (and the names screen readers give the boxes) say so, and go back with the box.
TEST_F(CplTestTest, TheLabelsFollowAnswerFirst) {
    UseChapter({kCapitals[0], kCapitals[1]});
    const auto labels = [](Dialog& d) {
        return std::vector<std::string>{Text(d, D::kQuestionLabel), Text(d, D::kTypedLabel),
                                        d.Control(D::kQuestion)->accessibleName().toStdString(),
                                        d.Control(D::kTyped)->accessibleName().toStdString()};
    };
    const std::vector<std::string> questionFirst{"Question", "Your answer", "Question",
                                                 "Your answer"};
    const std::vector<std::string> answerFirst{"Answer", "Your question", "Answer",
                                               "Your question"};
    Step([&](Dialog& d) {
        EXPECT_EQ(labels(d), questionFirst);
        Press(d, D::kAnswerFirst);  // before any fact is shown
        EXPECT_EQ(labels(d), answerFirst);
        Press(d, D::kNext);
    });
    ExpectQuestion("Paris");
    Step([&](Dialog& d) {
        EXPECT_EQ(labels(d), answerFirst);
        Press(d, D::kAnswerFirst);
    });
    ExpectQuestion("Capital of France?");
    Step([&](Dialog& d) { EXPECT_EQ(labels(d), questionFirst); });
    RunTest();
}

TEST_F(CplTestTest, PreviousShowsMasteredFactsAndCountsBelowZero) {
    UseChapter(kCapitals);
    Answer(std::nullopt);
    Answer("Paris");
    Step([](Dialog& d) { Press(d, D::kPrevious); });
    ExpectQuestion("Capital of France?");
    Answer("Paris");
    ExpectCounters("2", "1");
    ExpectQuestion("Capital of Spain?");
    RunTest();
    EXPECT_EQ(Fact(0).m_cplCount, -1);
}

TEST_F(CplTestTest, FixedOrderEndsAtTheLastFactEvenWithAnEarlierFactOpen) {
    UseChapter({kCapitals[0], kCapitals[1]});
    Answer(std::nullopt);
    Answer("Lyon");  // France wrong: it needs two right answers now
    Step([](Dialog& d) { Press(d, D::kRandomOrder); });
    Answer(std::nullopt);  // the right answer is in the box: France still needs one more
    ExpectQuestion("Capital of Spain?");  // the random choice never repeats the fact shown
    Step([](Dialog& d) { Press(d, D::kRandomOrder); });
    Step([this](Dialog&) {
        EXPECT_EQ(Fact(0).m_cplCount, 1) << "France is still open";
        dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
    });
    Answer("Madrid");
    ExpectCounters("1", "1");
    ExpectQuestion("Capital of Spain?");
    RunTest();
    EXPECT_EQ(Fact(0).m_cplCount, 1);
    EXPECT_EQ(Fact(1).m_cplCount, 0);
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(CplTestTest, FixedOrderEndsAtTheLastFactAndNextChecksItAgain) {
    UseChapter({kCapitals[0], kCapitals[1]});
    Answer(std::nullopt);
    Answer("Paris");
    Step([](Dialog& d) { Press(d, D::kRestart); });
    ExpectCounters("2", "0");
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kQuestion), "The question will be shown here...");
        EXPECT_EQ(d.focusWidget(), d.Control(D::kNext));
    });
    Answer(std::nullopt);
    Answer("Paris");
    Answer("Lyon");  // Spain: wrong, so a second right answer is still needed
    Step([this](Dialog&) {
        dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
    });
    Answer(std::nullopt);
    // The pass has ended on Spain; Next checks the same text again.
    Step([this](Dialog&) {
        dialogs.ExpectMessage(kFinished, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok);
    });
    Answer(std::nullopt);
    ExpectCounters("0", "2");
    RunTest();
    EXPECT_EQ(Fact(1).m_cplCount, 0);
}

TEST_F(CplTestTest, EditChangesTheFactAndShowsItAgain) {
    UseChapter(kCapitals);
    Answer(std::nullopt);
    Step([](Dialog& d) { Press(d, D::kEdit); });
    Then([](Dialog& editor) {
        EXPECT_EQ(Text(editor, CFactEditDlg::kQuestion), "Capital of France?");
        Type(editor, CFactEditDlg::kQuestion, "Capital of Germany?");
        Type(editor, CFactEditDlg::kAnswer, "Berlin");
        Press(editor, IDOK);
    });
    ExpectQuestion("Capital of Germany?");
    Answer("Berlin");
    ExpectQuestion("Capital of Spain?");
    RunTest();
    EXPECT_EQ(Fact(0).m_question, "Capital of Germany?");
    EXPECT_EQ(Fact(0).m_answer, "Berlin");
}

TEST_F(CplTestTest, DoneInsideAPauseEndsItAndTouchesNothingAfterwards) {
    UseChapter(kCapitals);
    Answer(std::nullopt);
    Step([this](Dialog& d) {
        Type(d, D::kTyped, "Paris");
        RestartElapsed();
        Press(d, D::kNext);  // the 1.4 s pause runs while the next step presses Done
    });
    Then([](Dialog& d) { Press(d, D::kDone); });
    CCplTestDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_LT(Elapsed(), 1400);
    EXPECT_EQ(Text(dlg, D::kLeft), "3") << "the counters were not shown after the close";
    EXPECT_EQ(Text(dlg, D::kQuestion), "Capital of France?");
}

TEST_F(CplTestTest, EscapeClosesLikeDone) {
    UseChapter(kCapitals);
    Step([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    CCplTestDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg), IDOK);
}

}  // namespace
}  // namespace ovelle
