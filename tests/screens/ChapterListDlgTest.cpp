/*
 * Tests the chapter list screen against the shared book: its lines, its selection, and the
 * screens, refusals and records each button leads to. RunList queues the given steps, then a final
 * Done, and runs a fresh dialog, so each step sees the screen showing at that point and the book
 * it edits. Helpers build the expected tab-separated lines and the chapter names.
 * RecordingLauncher is installed as the activity launcher; it records each start and spends clock
 * time, so the time added, the messages shown and the log written can be checked.
 * ChapterListSaveTest drives Save through file dialogs, injected write faults and a size limit,
 * checking the file on disk and the name remembered in the profile.
 */
#include "screens/ChapterListDlg.h"

#include <gtest/gtest.h>

#include <QGroupBox>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookFile.h"
#include "platform/Services.h"
#include "platform/qt/ListBox.h"
#include "screens/ActivityLauncher.h"
#include "screens/ChapterInfoDlg.h"
#include "screens/FactListDlg.h"
#include "screens/JournalDlg.h"
#include "screens/OptionsDlg.h"
#include "screens/Quotes.h"
#include "screens/SearchDlg.h"
#include "tests/screens/EditingBook.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using test::Descriptions;
using test::FillBook;
using test::Lines;
using D = CChapterListDlg;

const char* const kSelectChapter = "You must first select a valid chapter with the mouse!";
const char* const kNoFacts = "There are no facts in this chapter to work with!";
// The rule shown above and below the chapter's description in the Delete question: 61 equals
// signs.
const std::string kRule(61, '=');

// The line of a chapter with no marks, U-status, indent or prompt, written out.
std::string Plain(const std::string& description, int facts) {
    // A fact count of zero leaves its field empty, so Plain("C0", 0) is "\t\t\t\tC0\t" and
    // Plain("C0", 2) is "\t\t2\t\tC0\t".
    return "\t\t" + (facts == 0 ? std::string() : std::to_string(facts)) + "\t\t" + description +
           "\t";
}

// Plain lines of the chapters named, each holding `facts` facts.
std::vector<std::string> PlainLines(const std::vector<std::string>& descriptions, int facts) {
    // One plain line per description, all with the same fact count, in the given order.
    std::vector<std::string> out;
    for (const std::string& description : descriptions) {
        out.push_back(Plain(description, facts));
    }
    return out;
}

// Builds the descriptions the tests expect, "C" and the index: Names({0, 2}) gives {"C0", "C2"}.
std::vector<std::string> Names(std::initializer_list<int> order) {
    std::vector<std::string> out;
    for (const int i : order) {
        out.push_back("C" + std::to_string(i));
    }
    return out;
}

class ChapterListTest : public test::ScreenTest {
protected:
    // The list, checked against the book, and its selection.
    static int Selection(Dialog& d) { return d.List(D::kList).GetCurSel(); }
    static void ExpectLines(Dialog& d, const std::vector<std::string>& expected) {
        // The whole list is compared line by line, so the order, the count and every tab must all
        // match.
        EXPECT_EQ(Lines(d.List(D::kList)), expected);
    }
    // Runs the chapter list: `steps` against it, then Done.
    int RunList(const std::vector<std::function<void(Dialog&)>>& steps) {
        for (const auto& step : steps) {
            Then(step);
        }
        // A closing Done is always queued last, so a test's own steps never have to close the
        // list.
        Then([](Dialog& d) { Press(d, IDOK); });
        CChapterListDlg dlg(nullptr);
        return Run(dlg);
    }
};

TEST_F(ChapterListTest, OpensWithTheBooksChaptersAndLineZeroSelected) {
    FillBook(3, 2);
    theBook.m_bookName = "Biology 1";
    theBook.m_owner = "Maria";
    theBook.m_chapters[1]->m_mastered = 1;
    theBook.m_chapters[2]->m_indent = 2;
    RunList({[](Dialog& d) {
        // Mastered C1 gets ">" in front. C2's indent level 2 becomes eight spaces before its
        // description: four a level with the default setting.
        ExpectLines(d, {"\t\t2\t\tC0\t", ">\t\t2\t\tC1\t", "\t\t2\t\t        C2\t"});
        EXPECT_EQ(d.List(D::kList).GetText(0), "\t\t2\t\tC0\t");
        EXPECT_EQ(d.List(D::kList).GetText(2), "\t\t2\t\t        C2\t");
        EXPECT_EQ(Selection(d), 0);
        EXPECT_EQ(Text(d, D::kBookName), "Biology 1");
        EXPECT_EQ(Text(d, D::kOwner), "Maria");
    }});
}

TEST_F(ChapterListTest, AnEmptyBookOpensWithAnEmptyList) {
    RunList({[](Dialog& d) {
        EXPECT_EQ(d.List(D::kList).GetCount(), 0);
        // An empty list opens with nothing selected.
        EXPECT_EQ(Selection(d), -1);
    }});
}

TEST_F(ChapterListTest, EscapeClosesLikeDone) {
    FillBook(1, 0);
    Then([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    CChapterListDlg dlg(nullptr);
    // Escape returns IDOK, the same result as Done.
    EXPECT_EQ(Run(dlg), IDOK);
}

TEST_F(ChapterListTest, OperationsOnNothingSelectedAreRefused) {
    // Chapters exist, but a cancelled Add after the last line leaves nothing selected.
    for (const int button : {int{D::kChange}, int{D::kDelete}, int{D::kMove}, int{D::kEditFacts},
                             int{D::kLearn}, int{D::kCplTest}, int{D::kReview}, int{D::kExport}}) {
        SCOPED_TRACE(button);
        theBook.Reset();
        FillBook(2, 1);
        Then([](Dialog& d) {
            // Clicking the last line, pressing Add and then cancelling the new chapter leaves the
            // selection at -1.
            ClickLine(d, D::kList, 1);
            Press(d, D::kAdd);
        });
        Then([](Dialog& d) { Press(d, IDCANCEL); });
        Then([button, this](Dialog& d) {
            ASSERT_EQ(Selection(d), -1);
            dialogs.ExpectMessage(kSelectChapter);
            Press(d, button);
            EXPECT_TRUE(dialogs.AllUsed());
            // A refused button changes nothing: both chapters remain, in order.
            EXPECT_EQ(Descriptions(), Names({0, 1}));
            Press(d, IDOK);
        });
        CChapterListDlg dlg(nullptr);
        Run(dlg);
    }
}

TEST_F(ChapterListTest, LearningActivitiesAndExportNeedFacts) {
    FillBook(2, 0);
    // Only chapter 0 gets a fact; chapter 1 stays empty.
    theBook.m_chapters[0]->m_facts.emplace_back();
    theBook.m_chapters[0]->m_prompt = "Relax and Concentrate";
    for (const int button : {int{D::kLearn}, int{D::kCplTest}, int{D::kReview}, int{D::kExport}}) {
        SCOPED_TRACE(button);
        RunList({[button, this](Dialog& d) {
            ClickLine(d, D::kList, 1);
            dialogs.ExpectMessage(kNoFacts);
            Press(d, button);
            EXPECT_TRUE(dialogs.AllUsed());
            // The current chapter follows the click even though the activity is refused.
            EXPECT_EQ(theBook.m_curChapter, 1);
        }});
    }
    // A chapter with facts: its prompt is shown for the learning activities, whole, with the
    // information icon; with no launcher installed no activity runs and no time passes in one.
    for (const int button : {int{D::kLearn}, int{D::kCplTest}, int{D::kReview}}) {
        SCOPED_TRACE(button);
        RunList({[button, this](Dialog& d) {
            ClickLine(d, D::kList, 0);
            // The prompt is shown in full, with the information icon, before the activity would
            // start.
            dialogs.ExpectMessage("Relax and Concentrate", MsgButtons::Ok, MsgIcon::Information,
                                  MsgAnswer::Ok);
            Press(d, button);
            clock.AdvanceSeconds(600);
            EXPECT_TRUE(dialogs.AllUsed());
            EXPECT_EQ(theBook.m_curChapter, 0);
            // The activity start is stamped when the button is pressed: the clock has since moved
            // 600 s on. No learning time is added.
            EXPECT_EQ(theBook.m_activityStart, clock.Now() - 600);
        }});
    }
    EXPECT_EQ(theBook.m_learnTime, 0);
}

// Records what the chapter list started; the activity takes `spendSeconds` of the clock and
// leaves another line of the list selected, as a user clicking about meanwhile would.
class RecordingLauncher : public ActivityLauncher {
public:
    struct Start {
        LearningActivity activity;
        int chapter;
        QWidget* parent;
    };
    // Installs itself when built and uninstalls in the destructor, so it is in use only while this
    // object lives.
    explicit RecordingLauncher(test::VirtualClock& clock) : m_clock(clock) {
        InstallActivityLauncher(this);
    }
    ~RecordingLauncher() override { InstallActivityLauncher(nullptr); }
    void Run(LearningActivity activity, QWidget* parent) override {
        // theBook.m_curChapter is read when the activity starts, so the record shows which chapter
        // the list handed over.
        started.push_back({activity, theBook.m_curChapter, parent});
        m_clock.AdvanceSeconds(spendSeconds);
        if (auto* list = qobject_cast<Dialog*>(parent)) {
            list->List(D::kList).SetCurSel(0);
        }
    }
    std::vector<Start> started;
    // Seconds the clock moves on during each Run; it starts at zero.
    std::int64_t spendSeconds = 0;

private:
    test::VirtualClock& m_clock;
};

TEST_F(ChapterListTest, ActivitiesRunThroughTheLauncherAndAreLogged) {
    FillBook(3, 2);
    theBook.m_chapters[2]->m_prompt = "Relax and Concentrate";
    theBook.m_owner = "Maria";
    theBook.m_bookName = "Capitals";
    theBook.m_logging = 1;
    // Every start spends 125 s. That shows as "2 minutes" and is added in full, all 125 s, to the
    // book's learning time.
    RecordingLauncher launcher(clock);
    launcher.spendSeconds = 125;
    struct Case {
        int button;
        LearningActivity activity;
        const char* logged;
    };
    const Case cases[] = {
        {D::kCplTest, LearningActivity::CplTest, ",CPLTest,"},
        {D::kLearn, LearningActivity::Learn, ",Learn,"},
        {D::kReview, LearningActivity::Review, ",Review,"},
    };
    std::int32_t learnTime = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        RunList({[&c, this, &launcher](Dialog& d) {
            ClickLine(d, D::kList, 2);
            // Two messages in turn: the chapter's prompt before the activity, then the time
            // invested after it.
            dialogs
                .ExpectMessage("Relax and Concentrate", MsgButtons::Ok, MsgIcon::Information,
                               MsgAnswer::Ok)
                .ExpectMessage("Time Invested:\n\n2 minutes.", MsgButtons::Ok, MsgIcon::Information,
                               MsgAnswer::Ok);
            Press(d, c.button);
            EXPECT_TRUE(dialogs.AllUsed());
            ASSERT_FALSE(launcher.started.empty());
            EXPECT_EQ(launcher.started.back().activity, c.activity);
            EXPECT_EQ(launcher.started.back().chapter, 2) << "started on chapter 2";
            EXPECT_EQ(launcher.started.back().parent, &d);
            EXPECT_EQ(Selection(d), 2) << "the chapter is selected again";
        }});
        learnTime += 125;
        EXPECT_EQ(theBook.m_learnTime, learnTime);
    }
    ASSERT_EQ(launcher.started.size(), 3u);
    // The log sits in the data folder under the owner's name. Each activity's entry is searched
    // for after the previous match, so the entries must appear in the order run.
    const std::string log = test::TextOf(test::ReadAllBytes(Svc().dataDir + "Maria.txt"));
    std::size_t from = 0;
    for (const Case& c : cases) {
        const std::size_t at = log.find(std::string("\"Capitals\",\"C2\"") + c.logged, from);
        EXPECT_NE(at, std::string::npos) << c.logged << " in\n" << log;
        from = at == std::string::npos ? from : at + 1;
    }
    // The 2 facts logged are those of chapter 2.
    EXPECT_NE(log.find(",2,minutes,2,facts\r\n"), std::string::npos) << log;
}

// Spaced review works on every chapter it includes: it needs no selection, it is logged under
// its own name with no chapter named, and the list's selection stays.
TEST_F(ChapterListTest, SpacedReviewRunsThroughTheLauncherOnTheWholeBookAndIsLogged) {
    FillBook(3, 2);
    theBook.m_chapters[2]->m_prompt = "Relax and Concentrate";
    theBook.m_owner = "Maria";
    theBook.m_bookName = "Capitals";
    // A saved file name is set here; the next test shows spaced review refuses a book without one.
    theBook.m_fileName = dir.File("capitals.sdz");
    theBook.m_logging = 1;
    RecordingLauncher launcher(clock);
    // 185 s shows as "3 minutes".
    launcher.spendSeconds = 185;
    RunList({[this, &launcher](Dialog& d) {
        ClickLine(d, D::kList, 2);
        // No prompt: the facts come from several chapters.
        dialogs.ExpectMessage("Time Invested:\n\n3 minutes.", MsgButtons::Ok, MsgIcon::Information,
                              MsgAnswer::Ok);
        Press(d, D::kSpacedReview);
        EXPECT_TRUE(dialogs.AllUsed());
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].activity, LearningActivity::SpacedReview);
        EXPECT_EQ(launcher.started[0].parent, &d);
        EXPECT_EQ(Selection(d), 2) << "the selection is kept";
    }});
    EXPECT_EQ(theBook.m_learnTime, 185);
    EXPECT_EQ(theBook.m_editTime, 0);
    const std::string log = test::TextOf(test::ReadAllBytes(Svc().dataDir + "Maria.txt"));
    // Its log entry has an empty chapter field and the activity's own name.
    EXPECT_NE(log.find("\"Capitals\",\"\",SpacedReview,"), std::string::npos) << log;
    // No fact count is logged for it: 0 facts.
    EXPECT_NE(log.find(",3,minutes,0,facts\r\n"), std::string::npos) << log;
}

TEST_F(ChapterListTest, SpacedReviewNeedsChaptersAndASavedBook) {
    struct Case {
        int chapters;
        const char* fileName;
        const char* message;
    };
    // Each case breaks just one condition: no chapters but a file name, or chapters but no file
    // name.
    const Case cases[] = {
        {0, "book.sdz", kNoChaptersToReview},
        {2, "", kReviewNeedsAName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        theBook.Reset();
        FillBook(c.chapters, 1);
        // A case with an empty name gives the book no file name at all.
        theBook.m_fileName = *c.fileName ? dir.File(c.fileName) : "";
        RecordingLauncher launcher(clock);
        launcher.spendSeconds = 600;
        RunList({[this, &c](Dialog& d) {
            dialogs.ExpectMessage(c.message);
            Press(d, D::kSpacedReview);
            EXPECT_TRUE(dialogs.AllUsed());
        }});
        // Neither refusal reaches the launcher, so none of its 600 s is counted.
        EXPECT_TRUE(launcher.started.empty());
        EXPECT_EQ(theBook.m_learnTime, 0);
    }
}

// The specified groups keep their places and buttons, "Add/Edit &Facts in Chapter" whole again;
// what Ovelle adds has a group of its own below them, which the screen grew to hold.
TEST_F(ChapterListTest, WhatOvelleAddsHasAGroupOfItsOwnBelowTheOthers) {
    RunList({[](Dialog& d) {
        EXPECT_EQ(Text(d, D::kEditFacts), "Add/Edit &Facts in Chapter");
        EXPECT_EQ(Text(d, D::kDecks), "Decks...");
        EXPECT_EQ(Text(d, D::kSpacedReview), "S&paced Review...");
        std::map<std::string, QRect> groups;
        // Groups are keyed by title. Untitled ones share the empty key and are skipped in the
        // order check below.
        for (const QGroupBox* group : d.findChildren<QGroupBox*>()) {
            groups[group->title().toStdString()] = group->geometry();
        }
        const auto holds = [&d](const QRect& group, int id) {
            // A button belongs to a group when its whole rectangle lies inside the group's.
            return group.contains(d.Control(id)->geometry());
        };
        ASSERT_EQ(groups.count("Facts in Chapter"), 1u);
        ASSERT_EQ(groups.count("More Ways to Learn"), 1u);
        const QRect facts = groups["Facts in Chapter"];
        const QRect added = groups["More Ways to Learn"];
        for (const int id : {int{D::kEditFacts}, int{D::kImport}, int{D::kExport}, int{D::kLearn},
                             int{D::kCplTest}, int{D::kReview}}) {
            EXPECT_TRUE(holds(facts, id)) << id;
        }
        for (const int id : {int{D::kDecks}, int{D::kSpacedReview}}) {
            EXPECT_TRUE(holds(added, id)) << id;
            EXPECT_FALSE(holds(facts, id)) << id;
        }
        for (const auto& [title, rect] : groups) {
            if (title != "More Ways to Learn" && !title.empty()) {
                // Every titled group must end above the added group's top.
                EXPECT_LT(rect.bottom(), added.top()) << title;
            }
        }
        // Positions are in dialog units converted to pixels: the Facts in Chapter group still
        // starts 182 units down, and the screen is 262 units tall.
        EXPECT_EQ(facts.top(), d.DuToPxY(182)) << "the specified groups stay where they were";
        EXPECT_EQ(d.height(), d.DuToPxY(262));
        EXPECT_LE(added.bottom(), d.height());
    }});
}

TEST_F(ChapterListTest, AddInsertsAfterTheSelectedChapter) {
    struct Case {
        int chapters;
        int click;  // -1: none
        bool done;
        std::vector<std::string> after;
        int selected;
    };
    const Case cases[] = {
        {0, -1, true, {"New"}, 0},
        {5, 2, true, {"C0", "C1", "C2", "New", "C3", "C4"}, 3},
        {5, 4, true, {"C0", "C1", "C2", "C3", "C4", "New"}, 5},
        // Nothing selected: the new chapter goes last, and line 0 is selected.
        {5, -1, true, {"C0", "C1", "C2", "C3", "C4", "New"}, 0},
        {5, -1, false, {"C0", "C1", "C2", "C3", "C4"}, 0},
        {5, 1, false, {"C0", "C1", "C2", "C3", "C4"}, 2},
        {5, 4, false, {"C0", "C1", "C2", "C3", "C4"}, -1},
        {1, 0, false, {"C0"}, 0},
        {0, -1, false, {}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.chapters << " click " << k.click << " " << k.done);
        theBook.Reset();
        FillBook(k.chapters, 0);
        RunList({
            [&k](Dialog& d) {
                if (k.click >= 0) {
                    ClickLine(d, D::kList, k.click);
                } else {
                    d.List(D::kList).SetCurSel(-1);
                }
                Press(d, D::kAdd);
            },
            [&k](Dialog& d) {
                auto* info = dynamic_cast<CChapterInfoDlg*>(&d);
                ASSERT_NE(info, nullptr);
                // Add opens the information screen blank, with indent 0 and both boxes unticked.
                EXPECT_EQ(Text(d, CChapterInfoDlg::kDescription), "");
                EXPECT_EQ(Text(d, CChapterInfoDlg::kIndent), "0");
                EXPECT_FALSE(d.GetCheck(CChapterInfoDlg::kSummary));
                EXPECT_FALSE(d.GetCheck(CChapterInfoDlg::kMastered));
                Type(d, CChapterInfoDlg::kDescription, "New");
                Type(d, CChapterInfoDlg::kPrompt, "P");
                Type(d, CChapterInfoDlg::kUStatus, "ok");
                Type(d, CChapterInfoDlg::kIndent, "2");
                Press(d, CChapterInfoDlg::kMastered);
                Press(d, k.done ? IDOK : IDCANCEL);
            },
            [&k](Dialog& d) {
                EXPECT_EQ(Descriptions(), k.after);
                std::vector<std::string> lines = PlainLines(k.after, 0);
                for (std::size_t i = 0; i < k.after.size(); ++i) {
                    if (k.after[i] == "New") {
                        // The new chapter's line: the mastered mark, no fact count, status "ok",
                        // eight spaces for indent 2, and the prompt "P".
                        lines[i] = ">\t\t\tok\t        New\tP";
                    }
                }
                ExpectLines(d, lines);
                EXPECT_EQ(Selection(d), k.selected);
            },
        });
        if (k.done) {
            // The new chapter's index in the expected order is where it must sit in the book.
            const auto at = static_cast<std::size_t>(
                std::find(k.after.begin(), k.after.end(), "New") - k.after.begin());
            const MPT_Chapter& added = *theBook.m_chapters.at(at);
            EXPECT_EQ(added.m_prompt, "P");
            EXPECT_EQ(added.m_uStatus, "ok");
            EXPECT_EQ(added.m_indent, 2);
            EXPECT_EQ(added.m_mastered, 1);
            // Summary was never ticked, so it stays 0.
            EXPECT_EQ(added.m_summary, 0);
        }
    }
}

TEST_F(ChapterListTest, ChangeEditsTheSelectedChapter) {
    FillBook(3, 4);
    MPT_Chapter& c1 = *theBook.m_chapters[1];
    c1.m_prompt = "Prompt";
    c1.m_uStatus = "+";
    c1.m_indent = 1;
    c1.m_summary = 1;
    RunList({
        [](Dialog& d) {
            ClickLine(d, D::kList, 1);
            Press(d, D::kChange);
        },
        [](Dialog& d) {
            ASSERT_NE(dynamic_cast<CChapterInfoDlg*>(&d), nullptr);
            EXPECT_EQ(Text(d, CChapterInfoDlg::kDescription), "C1");
            EXPECT_EQ(Text(d, CChapterInfoDlg::kPrompt), "Prompt");
            EXPECT_EQ(Text(d, CChapterInfoDlg::kUStatus), "+");
            EXPECT_EQ(Text(d, CChapterInfoDlg::kIndent), "1");
            EXPECT_TRUE(d.GetCheck(CChapterInfoDlg::kSummary));
            EXPECT_FALSE(d.GetCheck(CChapterInfoDlg::kMastered));
            Type(d, CChapterInfoDlg::kDescription, "Cells");
            Type(d, CChapterInfoDlg::kIndent, "3");
            Press(d, CChapterInfoDlg::kSummary);
            Press(d, IDOK);
        },
        [](Dialog& d) {
            EXPECT_EQ(Selection(d), 1);
            // Indent 3 gives twelve spaces before "Cells", with status "+" and the prompt in their
            // own fields.
            ExpectLines(d,
                        {"\t\t4\t\tC0\t", "\t\t4\t+\t            Cells\tPrompt", "\t\t4\t\tC2\t"});
            EXPECT_EQ(d.List(D::kList).GetText(1), "\t\t4\t+\t            Cells\tPrompt");
        },
        // Cancel changes nothing.
        [](Dialog& d) { Press(d, D::kChange); },
        [](Dialog& d) {
            Type(d, CChapterInfoDlg::kDescription, "Other");
            Press(d, IDCANCEL);
        },
        [](Dialog& d) { EXPECT_EQ(Selection(d), 1); },
    });
    // Only the first edit, the one closed with Done, reached the chapter; the prompt was never
    // retyped.
    EXPECT_EQ(c1.m_description, "Cells");
    EXPECT_EQ(c1.m_indent, 3);
    EXPECT_EQ(c1.m_summary, 0);
    EXPECT_EQ(c1.m_prompt, "Prompt");
}

TEST_F(ChapterListTest, DeleteAsksAndSelectsTheLineThatFollows) {
    struct Case {
        int chapters;
        int click;
        MsgAnswer answer;
        std::vector<std::string> after;
        int selected;
    };
    const Case cases[] = {
        {5, 4, MsgAnswer::Yes, Names({0, 1, 2, 3}), 3},  // the last line: the new last line
        {5, 2, MsgAnswer::Yes, Names({0, 1, 3, 4}), 2},
        {5, 0, MsgAnswer::Yes, Names({1, 2, 3, 4}), 0},
        {1, 0, MsgAnswer::Yes, {}, -1},  // the only chapter: empty, nothing selected
        {5, 2, MsgAnswer::No, Names({0, 1, 2, 3, 4}), 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.chapters << " delete " << k.click);
        theBook.Reset();
        FillBook(k.chapters, 3);
        const std::string question =
            "Are you certain that you wish to Delete this chapter?\n\nAll chapter facts will also "
            "be deleted!\n\n" +
            kRule + "\nC" + std::to_string(k.click) + "\n" + kRule;
        RunList({[&k, &question, this](Dialog& d) {
            ClickLine(d, D::kList, k.click);
            // The answer given to the question decides the case; No leaves the book and the
            // selection as they were.
            dialogs.ExpectMessage(question, MsgButtons::YesNo, MsgIcon::None, k.answer);
            Press(d, D::kDelete);
            EXPECT_EQ(Descriptions(), k.after);
            // Every remaining line keeps its three facts.
            ExpectLines(d, PlainLines(k.after, 3));
            EXPECT_EQ(Selection(d), k.selected);
        }});
    }
}

TEST_F(ChapterListTest, MoveIsThisLineMoveToHere) {
    struct Case {
        int from, to;
        std::vector<std::string> after;
    };
    // The chapter picked first is taken out and put back at the index clicked second. Moving 1 to
    // 3 gives C0, C2, C3, C1, C4, C5.
    const Case cases[] = {
        {5, 2, Names({0, 1, 5, 2, 3, 4})}, {2, 5, Names({0, 1, 3, 4, 5, 2})},
        {0, 5, Names({1, 2, 3, 4, 5, 0})}, {5, 0, Names({5, 0, 1, 2, 3, 4})},
        {1, 3, Names({0, 2, 3, 1, 4, 5})},  // down into the middle: stops at the clicked line
        {3, 3, Names({0, 1, 2, 3, 4, 5})},  // onto the same line: nothing moves
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " -> " << k.to);
        theBook.Reset();
        FillBook(6, 0);
        // One fact in the moved chapter lets its line be told apart below.
        theBook.m_chapters[static_cast<std::size_t>(k.from)]->m_facts.emplace_back();
        RunList({[&k](Dialog& d) {
            ClickLine(d, D::kList, k.from);
            Press(d, D::kMove);
            ClickLine(d, D::kList, k.to);
            EXPECT_EQ(Descriptions(), k.after);
            // The moved chapter is the one holding a fact.
            std::vector<std::string> lines = PlainLines(k.after, 0);
            // The moved chapter sits at index k.to with its one fact; every other line has none.
            lines[static_cast<std::size_t>(k.to)] = Plain("C" + std::to_string(k.from), 1);
            ExpectLines(d, lines);
            EXPECT_EQ(Selection(d), k.to);
            // The move is over: the next click only selects.
            ClickLine(d, D::kList, 1);
            EXPECT_EQ(Descriptions(), k.after);
            EXPECT_EQ(Selection(d), 1);
        }});
    }
}

TEST_F(ChapterListTest, APendingMoveSurvivesTheProgramsOwnSelectionChanges) {
    FillBook(5, 0);
    RunList({
        [](Dialog& d) {
            ClickLine(d, D::kList, 1);
            Press(d, D::kMove);
            // The pending move is meant to survive this refill (see the test name); the Cancel
            // below leaves the book unchanged.
            Press(d, D::kChange);  // refills the list and selects line 1 again
        },
        [](Dialog& d) { Press(d, IDCANCEL); },
        [](Dialog& d) {
            EXPECT_EQ(Selection(d), 1);
            ClickLine(d, D::kList, 3);
            EXPECT_EQ(Descriptions(), Names({0, 2, 3, 1, 4}));
            EXPECT_EQ(Selection(d), 3);
        },
    });
}

TEST_F(ChapterListTest, EditFactsCountsEditingTime) {
    struct Case {
        int seconds;
        std::int32_t added;
        bool doubleClick;
    };
    // Under a minute adds no editing time: 59 s adds 0, while 61 s adds all 61, not just the whole
    // minute.
    const Case cases[] = {{59, 0, false}, {61, 61, true}, {600, 600, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.seconds);
        theBook.Reset();
        FillBook(3, 2);
        theBook.m_editTime = 1000;
        RunList({
            [&k](Dialog& d) {
                if (k.doubleClick) {
                    // A double click on a line opens the fact list, just as Edit Facts does.
                    DoubleClickLine(d, D::kList, 2);
                } else {
                    ClickLine(d, D::kList, 2);
                    Press(d, D::kEditFacts);
                }
            },
            [&k, this](Dialog& d) {
                ASSERT_NE(dynamic_cast<CFactListDlg*>(&d), nullptr);
                EXPECT_EQ(Text(d, CFactListDlg::kDescription), "C2");
                EXPECT_EQ(theBook.m_curChapter, 2);
                // Delete a fact so the chapter list's count has to change.
                dialogs.ExpectMessage(
                    "Are you certain that you wish to Delete the selected Fact(s)?",
                    MsgAnswer::Yes);
                Press(d, CFactListDlg::kDelete);
                // The clock moves on while the fact list is open; that span is what counts as
                // editing.
                clock.AdvanceSeconds(k.seconds);
                Press(d, IDOK);
            },
            [](Dialog& d) {
                // C2's count drops to 1 after the delete, and the rebuilt list keeps it selected.
                ExpectLines(d, {Plain("C0", 2), Plain("C1", 2), "\t\t1\t\tC2\t"});
                EXPECT_EQ(d.List(D::kList).GetText(2), "\t\t1\t\tC2\t");
                EXPECT_EQ(Selection(d), 2);
            },
        });
        EXPECT_EQ(theBook.m_editTime, 1000 + k.added);
        EXPECT_TRUE(dialogs.AllUsed());
    }
}

TEST_F(ChapterListTest, EditFactsIsLoggedWhenLoggingIsOn) {
    FillBook(2, 3);
    theBook.m_bookName = "Biology 1";
    theBook.m_owner = "Maria Gonzales";
    theBook.m_logging = 1;
    RunList({
        [](Dialog& d) {
            ClickLine(d, D::kList, 1);
            Press(d, D::kEditFacts);
        },
        [this](Dialog& d) {
            clock.AdvanceSeconds(10 * 60 + 30);
            Press(d, IDOK);
        },
    });
    // The log file takes the owner's name cut to its first eight characters, "Maria Go".
    const std::vector<std::uint8_t> log = test::ReadAllBytes(Svc().dataDir + "Maria Go.txt");
    const std::string text(log.begin(), log.end());
    EXPECT_EQ(text.rfind("\"Biology 1\",\"C1\",Edit,YY/MM/DD,", 0), 0u) << text;
    // 630 s counts as 10 minutes, and the chapter's 3 facts are logged.
    EXPECT_NE(text.find(",10,minutes,3,facts\r\n"), std::string::npos) << text;
}

TEST_F(ChapterListTest, OptionsRebuildTheLines) {
    FillBook(3, 0);
    theBook.m_chapters[1]->m_indent = 1;
    RunList({
        [](Dialog& d) {
            ClickLine(d, D::kList, 1);
            Press(d, D::kOptions);
        },
        [](Dialog& d) {
            ASSERT_NE(dynamic_cast<COptionsDlg*>(&d), nullptr);
            // Seven spaces a level: C1 at indent 1 gets seven spaces before its description.
            Type(d, COptionsDlg::kIndentSpaces, "7");
            Press(d, IDOK);
        },
        [](Dialog& d) {
            EXPECT_EQ(d.List(D::kList).GetText(1), "\t\t\t\t       C1\t");
            ExpectLines(d, {Plain("C0", 0), "\t\t\t\t       C1\t", Plain("C2", 0)});
            EXPECT_EQ(Selection(d), 1);
        },
    });
    // The new setting is kept in the book.
    EXPECT_EQ(theBook.m_indentSpaces, 7);
}

TEST_F(ChapterListTest, JournalAndSearchWorkOnTheSelectionOrLineZero) {
    struct Case {
        int button;
        int click;  // -1: nothing selected
        int chapter;
    };
    // With nothing selected, both buttons work on chapter 0 and select it.
    const Case cases[] = {
        {D::kJournal, 2, 2},
        {D::kJournal, -1, 0},
        {D::kSearch, 2, 2},
        {D::kSearch, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.button << " click " << k.click);
        theBook.Reset();
        FillBook(3, 0);
        std::vector<std::function<void(Dialog&)>> steps;
        steps.push_back([&k](Dialog& d) {
            if (k.click >= 0) {
                ClickLine(d, D::kList, k.click);
            } else {
                d.List(D::kList).SetCurSel(-1);
            }
            Press(d, k.button);
        });
        if (k.button == D::kJournal) {
            steps.push_back([](Dialog& d) {
                ASSERT_NE(dynamic_cast<CJournalDlg*>(&d), nullptr);
                Press(d, IDCANCEL);
            });
        } else {
            // Done without a search keeps the chapter.
            steps.push_back([](Dialog& d) {
                ASSERT_NE(dynamic_cast<CSearchDlg*>(&d), nullptr);
                Press(d, IDOK);
            });
        }
        steps.push_back([&k](Dialog& d) {
            EXPECT_EQ(theBook.m_curChapter, k.chapter);
            EXPECT_EQ(Selection(d), k.chapter);
        });
        RunList(steps);
    }
}

TEST_F(ChapterListTest, SearchNeedsChapters) {
    RunList({[this](Dialog& d) {
        dialogs.ExpectMessage("There are no chapters in this book that I can search!");
        Press(d, D::kSearch);
        EXPECT_TRUE(dialogs.AllUsed());
        // The current chapter stays -1 when the refusal comes.
        EXPECT_EQ(theBook.m_curChapter, -1);
    }});
}

TEST_F(ChapterListTest, MotivationShowsTheQuoteOfTheSecond) {
    // The fixture's clock stands at 1,700,000,000 s: 20 seconds past the minute.
    const std::span<const char* const> quotes = QuoteTable();
    dialogs.ExpectMessage(
        quotes[static_cast<std::size_t>(PickQuoteIndex(20, static_cast<int>(quotes.size())))]);
    RunList({[](Dialog& d) { Press(d, D::kMotivation); }});
    EXPECT_TRUE(dialogs.AllUsed());
}

class ChapterListSaveTest : public ChapterListTest {
protected:
    // Presses Save, then Done, through RunList.
    void PressSave() {
        RunList({[](Dialog& d) { Press(d, D::kSave); }});
    }
    // Loads the saved file into a separate book. True only if it reads without error and holds
    // that many chapters.
    bool SavedBookHasChapters(const std::string& path, std::size_t chapters) {
        MPT_Book copy;
        ReadError error;
        return LoadBookFile(path, copy, error) == LoadResult::Ok &&
               copy.m_chapters.size() == chapters;
    }
};

TEST_F(ChapterListSaveTest, ANewBookAsksForANameOnce) {
    FillBook(2, 1);
    const std::string path = dir.File("Book.sdz");
    dialogs.ExpectFileDialog(true, path);
    PressSave();
    const FileDialogRequest& request = dialogs.LastFileRequest();
    // The file dialog opens with an sdz filter, "*.sdz" as the starting name and "sdz" as the
    // default extension.
    EXPECT_EQ(request.filter, "Ovelle (*.sdz)|*.sdz||");
    EXPECT_EQ(request.initialName, "*.sdz");
    EXPECT_EQ(request.defaultExt, "sdz");
    // The chosen path becomes the book's file name and the last file in the profile.
    EXPECT_EQ(theBook.m_fileName, path);
    EXPECT_EQ(profile->Get("LAST_FILE_USED", "LAST_FILE_NAME"), path);
    EXPECT_TRUE(SavedBookHasChapters(path, 2));

    // Named now: the next Save asks nothing and leaves Ovelle.ini alone.
    profile->Write("LAST_FILE_USED", "LAST_FILE_NAME", "other.sdz");
    // FillBook adds to the two chapters already there, so the second save holds three.
    FillBook(1, 0);
    PressSave();
    EXPECT_EQ(profile->Get("LAST_FILE_USED", "LAST_FILE_NAME"), "other.sdz");
    EXPECT_TRUE(SavedBookHasChapters(path, 3));
}

TEST_F(ChapterListSaveTest, TheExtensionMustBeExactlySdz) {
    struct Case {
        std::optional<std::string> choice;
        bool refused;
    };
    // The check is case-sensitive: "Book.SDZ" is refused like any other extension.
    const Case cases[] = {
        {"Book.SDZ", true},
        {"Book.txt", true},
        {"Book", true},
        {std::nullopt, false},  // Cancel: nothing at all
    };
    FillBook(1, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.choice.value_or("(cancel)"));
        dialogs.ExpectFileDialog(true,
                                 k.choice ? std::optional(dir.File(*k.choice)) : std::nullopt);
        if (k.refused) {
            dialogs.ExpectMessage("You must save your Ovelle file with the '.sdz' file extention!");
        }
        PressSave();
        EXPECT_TRUE(dialogs.AllUsed());
        // In every case neither the book nor the profile takes the name.
        EXPECT_EQ(theBook.m_fileName, "");
        EXPECT_EQ(profile->Get("LAST_FILE_USED", "LAST_FILE_NAME"), "");
        if (k.choice) {
            // A refused name leaves no file at that path.
            EXPECT_FALSE(test::FileExists(dir.File(*k.choice)));
        }
    }
}

// A first save that fails leaves the book new and Ovelle.ini as it was: the name of a file
// that was never written is neither taken nor remembered.
TEST_F(ChapterListSaveTest, AFailedFirstSaveKeepsTheBookNewAndUnremembered) {
    FillBook(2, 0);
    // The profile names another book, so a wrongly kept name would show.
    profile->Write("LAST_FILE_USED", "LAST_FILE_NAME", "/books/previous.sdz");
    const std::string full = dir.File("Book.sdz");
    // The write step fails with ENOSPC. The message shows the path and the system text for that
    // error.
    fileFaults.Add(FileStep::Write, ENOSPC);
    dialogs.ExpectFileDialog(true, full);
    dialogs.ExpectMessage("I could not save the file:\n\n" + full + "\n\n(" +
                          std::strerror(ENOSPC) +
                          ")\n\nThe previous version of the file is unchanged.");
    PressSave();
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_EQ(theBook.m_fileName, "");
    EXPECT_EQ(profile->Get("LAST_FILE_USED", "LAST_FILE_NAME"), "/books/previous.sdz");
    // No file is left at the chosen path.
    EXPECT_FALSE(test::FileExists(full));
}

TEST_F(ChapterListSaveTest, ASaveFailingPartWayKeepsTheOldFileWhole) {
    const std::string path = dir.File("Book.sdz");
    FillBook(1, 0);
    std::vector<std::uint8_t> before;
    // A one-chapter book is written first as the file on disk, and its bytes are kept for the
    // comparison below.
    WriteBook(theBook, before);
    test::WriteAllBytes(path, before);
    profile->Write("LAST_FILE_USED", "LAST_FILE_NAME", path);

    theBook.Reset();
    FillBook(3, 2);
    // 200000 bytes of overview cannot fit under the 8192-byte limit.
    theBook.m_overview = std::string(200000, 'x');  // far beyond the limit below
    theBook.m_fileName = path;
    dialogs.ExpectMessageStartingWith("I could not save the file:\n\n" + path + "\n\n");
    {
        // The size limit holds only inside this block, so the checks after it read and list files
        // freely.
        test::FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.Active());
        PressSave();
    }
    EXPECT_TRUE(dialogs.AllUsed());
    // The old file is unchanged, byte for byte.
    EXPECT_EQ(test::ReadAllBytes(path), before);
    // Nothing else is left in the folder beyond the book, the profile and the data folder.
    EXPECT_EQ(test::DirectoryEntries(dir.Path()),
              (std::vector<std::string>{"Book.sdz", "Ovelle.ini", "data"}));
    // The file could be opened: it stays the remembered one.
    EXPECT_EQ(profile->Get("LAST_FILE_USED", "LAST_FILE_NAME"), path);
}

// The chapter list's Save of a book whose folder has gone says so; the book keeps its name and
// stays the remembered one (the folder may come back, say on a drive plugged in again).
TEST_F(ChapterListSaveTest, ASaveThatCannotCreateTheFileSaysSoAndKeepsItRemembered) {
    FillBook(2, 0);
    const std::string missing = dir.File("no such dir/Book.sdz");
    theBook.m_fileName = missing;
    profile->Write("LAST_FILE_USED", "LAST_FILE_NAME", missing);
    // The message gives the full path of the missing file.
    dialogs.ExpectMessage("Unable to open the file:\n\n" + missing +
                          "\n\nPerhaps you moved it to a different directory or renamed it?");
    PressSave();
    EXPECT_TRUE(dialogs.AllUsed());
    // The book keeps its name even though the save failed.
    EXPECT_EQ(theBook.m_fileName, missing);
    EXPECT_EQ(profile->Get("LAST_FILE_USED", "LAST_FILE_NAME"), missing);
}

}  // namespace
}  // namespace ovelle
