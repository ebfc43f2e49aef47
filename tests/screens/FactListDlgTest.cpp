/*
 * Tests the fact list dialog by driving it through ScreenTest. Open builds a three-chapter book
 * whose chapter 1 holds numbered facts. Then queues steps, and each step acts on whichever dialog
 * is on top when its turn comes. RunList adds a closing OK press and runs a CFactListDlg, so when
 * a button opens the fact editor, the next queued step receives that editor. Message boxes are
 * registered on `dialogs` before the press that raises them, and AllUsed confirms each one was
 * shown. After each action the tests compare the chapter's facts, the list lines built by
 * FormatFactLine and the selection.
 */
#include "screens/FactListDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/DayMoment.h"
#include "memory/SpacedReview.h"
#include "model/Book.h"
#include "platform/qt/ListBox.h"
#include "screens/FactEditDlg.h"
#include "tests/screens/EditingBook.h"
#include "tests/support/qt/ScreenTest.h"
#include "textfiles/FactLine.h"

namespace ovelle {
namespace {

using test::FillBook;
using test::Lines;
using test::Questions;
using D = CFactListDlg;

// The refusal that both Change and Move show when no line, or more than one line, is selected.
const char* const kSelectOne =
    "You must first select one single valid fact with the mouse so that I know which fact to "
    "work with!";
// The Delete confirmation. The tests answer it Yes or No through the expected message, which
// decides whether any fact is removed.
const char* const kDeleteQuestion = "Are you certain that you wish to Delete the selected Fact(s)?";

// Builds an expected question list from the indexes FillChapter used, so a reordering is written
// by original position: Qs({0, 4, 1}) gives "Q0", "Q4", "Q1".
std::vector<std::string> Qs(std::initializer_list<int> order) {
    std::vector<std::string> out;
    for (const int i : order) {
        out.push_back("Q" + std::to_string(i));
    }
    return out;
}

// The fixture for the tests below. Each case builds the book afresh through Open, then queues
// steps for RunList.
class FactListTest : public test::ScreenTest {
protected:
    // A book of three chapters; the fact list works on chapter 1 with `facts` facts.
    void Open(int facts) {
        // FillChapter clears chapter 1's facts right after this call, so only the chapter count
        // and the other chapters come from FillBook.
        FillBook(3, 0);
        // OpensWithTheChaptersFacts reads this description back from the dialog's kDescription
        // field.
        theBook.m_chapters[1]->m_description = "Cells";
        FillChapter(facts);
        // Every test in this file expects the dialog to show this chapter, so Chapter() and the
        // list always refer to chapter 1.
        theBook.m_curChapter = 1;
    }
    // Fact f gets question "Qf", answer "Af" and an empty example. Its list line therefore ends in
    // a tab, and its position can be read back through Qs.
    static void FillChapter(int facts) {
        auto& list = theBook.m_chapters[1]->m_facts;
        list.clear();
        for (int f = 0; f < facts; ++f) {
            MPT_Fact fact;
            fact.m_question = "Q" + std::to_string(f);
            fact.m_answer = "A" + std::to_string(f);
            list.push_back(std::move(fact));
        }
    }
    static MPT_Chapter& Chapter() { return *theBook.m_chapters[1]; }
    // The cap of 100000 is far above the 3000 facts of the largest test, so the whole selection
    // comes back, in ascending line order.
    static std::vector<int> Selected(Dialog& d) { return d.List(D::kList).GetSelItems(100000); }
    // The list must hold exactly one line per fact, in chapter order, each formatted by
    // FormatFactLine. Any added, missing or stale line fails the comparison.
    static void ExpectListMatchesChapter(Dialog& d) {
        std::vector<std::string> expected;
        for (const auto& fact : Chapter().m_facts) {
            expected.push_back(FormatFactLine(fact));
        }
        EXPECT_EQ(Lines(d.List(D::kList)), expected);
    }
    // Returns the dialog's exit code from Run. The OK press is queued after every step, so the
    // last step must leave the fact list on top again, or OK goes to another screen.
    int RunList(const std::vector<std::function<void(Dialog&)>>& steps) {
        for (const auto& step : steps) {
            Then(step);
        }
        Then([](Dialog& d) { Press(d, IDOK); });
        CFactListDlg dlg(nullptr);
        return Run(dlg);
    }
    // Fills the editor on top and presses Done or Cancel.
    static void Edit(Dialog& d, const std::string& q, const std::string& a, const std::string& e,
                     bool done) {
        // ASSERT only leaves Edit, failing the test, so the fields are never typed into some other
        // screen by mistake.
        ASSERT_NE(dynamic_cast<CFactEditDlg*>(&d), nullptr);
        Type(d, CFactEditDlg::kQuestion, q);
        Type(d, CFactEditDlg::kAnswer, a);
        Type(d, CFactEditDlg::kExample, e);
        // Cancel is the editor's own kCancel button, not IDCANCEL; Done is IDOK.
        Press(d, done ? int{IDOK} : int{CFactEditDlg::kCancel});
    }
};

TEST_F(FactListTest, OpensWithTheChaptersFacts) {
    Open(3);
    Chapter().m_facts[2].m_question = std::string(60, 'x');
    Chapter().m_facts[2].m_example = "bark.wav";
    RunList({[](Dialog& d) {
        EXPECT_EQ(Text(d, D::kDescription), "Cells");
        ExpectListMatchesChapter(d);
        EXPECT_EQ(d.List(D::kList).GetText(2), std::string(50, 'x') + "...\tA2\tbark.wav");
        // A non-empty chapter opens with its first line selected.
        EXPECT_EQ(Selected(d), std::vector<int>{0});
    }});
}

TEST_F(FactListTest, EscapeIsDone) {
    Open(0);
    Then([](Dialog& d) {
        EXPECT_EQ(Selected(d), std::vector<int>{});
        PressKey(d, Qt::Key_Escape);
    });
    // RunList is not used here because Escape already closes the list; a queued OK press would
    // then find no fact list to act on.
    CFactListDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg), IDOK);
}

TEST_F(FactListTest, AddGoesDirectlyAfterTheSelectedFact) {
    struct Case {
        int facts;
        std::vector<int> clicks;  // ctrl-clicks after the first
        const char* refusal;      // nullptr: the editor opens
        bool done;
        std::vector<std::string> after;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {0, {}, nullptr, true, {"New"}, {0}},
        {5, {2}, nullptr, true, {"Q0", "Q1", "Q2", "New", "Q3", "Q4"}, {3}},
        {5, {4}, nullptr, true, {"Q0", "Q1", "Q2", "Q3", "Q4", "New"}, {5}},
        {5, {2}, nullptr, false, Qs({0, 1, 2, 3, 4}), {2}},
        {5,
         {},
         "Please select one fact before Add so that I know where to insert the new fact.",
         false,
         Qs({0, 1, 2, 3, 4}),
         {}},
        {5,
         {1, 3},
         "You have more than one fact selected. Please select only one fact before Add so that I "
         "know where to insert the new fact.",
         false,
         Qs({0, 1, 2, 3, 4}),
         {1, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.facts << " facts, " << k.clicks.size() << " clicked");
        // Each case starts from a fresh book, so facts added by an earlier case cannot leak into
        // the next one.
        theBook.Reset();
        Open(k.facts);
        std::vector<std::function<void(Dialog&)>> steps;
        steps.push_back([&k, this](Dialog& d) {
            d.List(D::kList).SetSel(-1, false);
            for (std::size_t i = 0; i < k.clicks.size(); ++i) {
                ClickLine(d, D::kList, k.clicks[i], i > 0);
            }
            if (k.refusal != nullptr) {
                // The refusal is shown during the press, so it must be expected before Press.
                dialogs.ExpectMessage(k.refusal);
            }
            Press(d, D::kAdd);
        });
        // The editor step is queued only when Add is accepted. After a refusal, that step would
        // otherwise receive the fact list itself.
        if (k.refusal == nullptr) {
            steps.push_back([&k](Dialog& d) {
                // Add opens an empty editor, unlike Change, which fills it from the fact.
                EXPECT_EQ(Text(d, CFactEditDlg::kQuestion), "");
                Edit(d, "New", "Answer", "", k.done);
            });
        }
        steps.push_back([&k](Dialog& d) {
            EXPECT_EQ(Questions(Chapter()), k.after);
            ExpectListMatchesChapter(d);
            EXPECT_EQ(Selected(d), k.selected);
        });
        RunList(steps);
        EXPECT_TRUE(dialogs.AllUsed());
    }
}

TEST_F(FactListTest, ChangeByButtonOrDoubleClick) {
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick);
        theBook.Reset();
        Open(4);
        Chapter().m_facts[2].m_example = "bark.wav";
        RunList({
            [doubleClick](Dialog& d) {
                if (doubleClick) {
                    DoubleClickLine(d, D::kList, 2);
                } else {
                    ClickLine(d, D::kList, 2);
                    Press(d, D::kChange);
                }
            },
            [](Dialog& d) {
                EXPECT_EQ(Text(d, CFactEditDlg::kQuestion), "Q2");
                EXPECT_EQ(Text(d, CFactEditDlg::kAnswer), "A2");
                EXPECT_EQ(Text(d, CFactEditDlg::kExample), "bark.wav");
                Edit(d, "What is a cell?", "A unit of life", "", true);
            },
            [](Dialog& d) {
                ExpectListMatchesChapter(d);
                // With an empty example, the line still ends in the tab that separates the example
                // column.
                EXPECT_EQ(d.List(D::kList).GetText(2), "What is a cell?\tA unit of life\t");
                EXPECT_EQ(Selected(d), std::vector<int>{2});
            },
            // Cancel keeps the fact; the line stays selected.
            [](Dialog& d) { Press(d, D::kChange); },
            [](Dialog& d) { Edit(d, "x", "y", "z", false); },
            [](Dialog& d) { EXPECT_EQ(Selected(d), std::vector<int>{2}); },
        });
        // Checked after the dialog has closed: the chapter keeps Done's text, not the "x" typed
        // before Cancel.
        EXPECT_EQ(Chapter().m_facts[2].m_question, "What is a cell?");
        EXPECT_EQ(Chapter().m_facts[2].m_example, "");
    }
}

// The learner corrects a typo in a fact they have been reviewing: the history goes with it.
TEST_F(FactListTest, ChangeCarriesTheSpacedReviewHistory) {
    Open(4);
    // The review is opened from the book's file name, so the book needs one inside the test
    // directory.
    theBook.m_fileName = dir.File("Cells.sdz");
    {
        memory::OpenReport report;
        auto review = memory::SpacedReview::Open(theBook.m_fileName, theBook, report);
        // One answer is recorded under key {1, 2}. The inner scope ends this review object before
        // the dialog runs.
        review->Answer({1, 2}, memory::Rating::Good, memory::Verdict::Right, 3,
                       memory::NoonOf(20000));
    }
    RunList({
        [](Dialog& d) {
            ClickLine(d, D::kList, 2);
            Press(d, D::kChange);
        },
        [](Dialog& d) { Edit(d, "Q2 corrected", "A2", "", true); },
    });
    memory::OpenReport report;
    auto review = memory::SpacedReview::Open(theBook.m_fileName, theBook, report);
    EXPECT_EQ(Chapter().m_facts[2].m_question, "Q2 corrected");
    ASSERT_TRUE(review->Memory({1, 2}));
    EXPECT_EQ(review->Memory({1, 2})->reviews, 1);
    // No record appears under {1, 1}, so the history did not move to another fact when the
    // question changed.
    EXPECT_FALSE(review->Memory({1, 1}));
}

TEST_F(FactListTest, ChangeAndMoveNeedExactlyOneFact) {
    Open(5);
    RunList({[this](Dialog& d) {
        for (const int button : {int{D::kChange}, int{D::kMove}}) {
            d.List(D::kList).SetSel(-1, false);
            dialogs.ExpectMessage(kSelectOne);
            Press(d, button);
            ClickLine(d, D::kList, 1);
            ClickLine(d, D::kList, 2, true);
            dialogs.ExpectMessage(kSelectOne);
            Press(d, button);
            EXPECT_TRUE(dialogs.AllUsed());
        }
        // Move was refused: the next click moves nothing.
        ClickLine(d, D::kList, 4);
        EXPECT_EQ(Questions(Chapter()), Qs({0, 1, 2, 3, 4}));
    }});
}

TEST_F(FactListTest, DeleteRemovesEverySelectedFact) {
    struct Case {
        std::vector<int> clicks;
        MsgAnswer answer;
        std::vector<std::string> after;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {{4}, MsgAnswer::Yes, Qs({0, 1, 2, 3}), {3}},  // the last line: the new last line
        {{1, 3}, MsgAnswer::Yes, Qs({0, 2, 4}), {1}},
        {{0}, MsgAnswer::Yes, Qs({1, 2, 3, 4}), {0}},
        {{0, 1, 2, 3, 4}, MsgAnswer::Yes, {}, {}},
        {{1, 3}, MsgAnswer::No, Qs({0, 1, 2, 3, 4}), {1, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.clicks.size() << " selected, first " << k.clicks[0]);
        theBook.Reset();
        Open(5);
        RunList({[&k, this](Dialog& d) {
            for (std::size_t i = 0; i < k.clicks.size(); ++i) {
                ClickLine(d, D::kList, k.clicks[i], i > 0);
            }
            dialogs.ExpectMessage(kDeleteQuestion, MsgButtons::YesNo, MsgIcon::None, k.answer);
            Press(d, D::kDelete);
            EXPECT_EQ(Questions(Chapter()), k.after);
            ExpectListMatchesChapter(d);
            EXPECT_EQ(Selected(d), k.selected);
        }});
    }
}

// After Add, Change or Delete, the line the program selected is where a Shift-click
// extends from, so Delete Selected Facts takes exactly the facts shown selected.
TEST_F(FactListTest, ShiftClickExtendsFromTheLineTheProgramSelected) {
    // Add after line 1 (the new fact becomes line 2), then Shift-click line 4.
    Open(6);
    RunList({[](Dialog& d) {
                 ClickLine(d, D::kList, 1);
                 Press(d, D::kAdd);
             },
             [](Dialog& d) { Edit(d, "New", "Answer", "", true); },
             [this](Dialog& d) {
                 ClickLine(d, D::kList, 4, false, true);
                 EXPECT_EQ(Selected(d), (std::vector<int>{2, 3, 4}));
                 dialogs.ExpectMessage(kDeleteQuestion, MsgButtons::YesNo, MsgIcon::None,
                                       MsgAnswer::Yes);
                 Press(d, D::kDelete);
                 EXPECT_EQ(Questions(Chapter()), Qs({0, 1, 4, 5}));
                 // Delete selected line 2; Shift-click line 0 goes up from there.
                 ClickLine(d, D::kList, 0, false, true);
                 EXPECT_EQ(Selected(d), (std::vector<int>{0, 1, 2}));
             }});

    // Change of line 3 after clicking line 0.
    theBook.Reset();
    Open(6);
    RunList({[](Dialog& d) {
                 ClickLine(d, D::kList, 0);
                 ClickLine(d, D::kList, 3, true);
                 ClickLine(d, D::kList, 0, true);  // leaves line 3 alone selected
                 Press(d, D::kChange);
             },
             [](Dialog& d) { Edit(d, "Changed", "A", "", true); },
             [](Dialog& d) {
                 ClickLine(d, D::kList, 5, false, true);
                 EXPECT_EQ(Selected(d), (std::vector<int>{3, 4, 5}));
             }});
}

TEST_F(FactListTest, DeleteWithNothingSelectedIsRefused) {
    Open(2);
    RunList({[this](Dialog& d) {
        d.List(D::kList).SetSel(-1, false);
        dialogs.ExpectMessage("You must first select one or more facts with the mouse!");
        Press(d, D::kDelete);
        // The refusal removes nothing: both facts remain.
        EXPECT_EQ(Chapter().m_facts.size(), 2u);
    }});
}

TEST_F(FactListTest, DeleteTakesMoreThanOneReadOfTheSelection) {
    // 3000 facts, lines 500 to 2499 selected: all 2000 go, not only the first 1024.
    Open(3000);
    RunList({[this](Dialog& d) {
        ClickLine(d, D::kList, 500);
        for (int line = 501; line < 2500; ++line) {
            d.List(D::kList).SetSel(line, true);
        }
        dialogs.ExpectMessage(kDeleteQuestion, MsgAnswer::Yes);
        Press(d, D::kDelete);
        // 3000 facts minus 2000 selected leaves 1000.
        ASSERT_EQ(Chapter().m_facts.size(), 1000u);
        EXPECT_EQ(Chapter().m_facts[499].m_question, "Q499");
        // The fact just after the deleted block, Q2500, now sits at index 500, right after Q499.
        EXPECT_EQ(Chapter().m_facts[500].m_question, "Q2500");
        ExpectListMatchesChapter(d);
        EXPECT_EQ(Selected(d), std::vector<int>{500});
    }});
}

TEST_F(FactListTest, MoveEndsAtTheClickedLine) {
    struct Case {
        int from, to;
        std::vector<std::string> after;
    };
    // Trace of {1, 3}: Q1 is taken out and put back at index 3, giving Q0, Q2, Q3, Q1, Q4.
    // Whichever way it moves, the fact ends on the clicked line.
    const Case cases[] = {
        {4, 1, Qs({0, 4, 1, 2, 3})}, {1, 4, Qs({0, 2, 3, 4, 1})}, {0, 4, Qs({1, 2, 3, 4, 0})},
        {4, 0, Qs({4, 0, 1, 2, 3})}, {1, 3, Qs({0, 2, 3, 1, 4})},  // down into the middle: stops at
                                                                   // the clicked line
        {2, 2, Qs({0, 1, 2, 3, 4})},  // the same line: nothing moves, no longer pending
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " -> " << k.to);
        theBook.Reset();
        Open(5);
        RunList({[&k](Dialog& d) {
            ClickLine(d, D::kList, k.from);
            Press(d, D::kMove);
            ClickLine(d, D::kList, k.to);
            EXPECT_EQ(Questions(Chapter()), k.after);
            ExpectListMatchesChapter(d);
            // The moved fact is selected on the line where it landed.
            EXPECT_EQ(Selected(d), std::vector<int>{k.to});
            // A further click must not move anything: the move is finished once it lands.
            ClickLine(d, D::kList, 3);
            EXPECT_EQ(Questions(Chapter()), k.after);
        }});
    }
}

// Change is pressed while a Move is pending. The selection the program sets after the edit must
// not complete or cancel the move; only the next user click does.
TEST_F(FactListTest, APendingMoveSurvivesTheProgramsOwnSelectionChanges) {
    Open(5);
    RunList({
        [](Dialog& d) {
            ClickLine(d, D::kList, 1);
            Press(d, D::kMove);
            Press(d, D::kChange);
        },
        [](Dialog& d) { Edit(d, "Q1", "A1 changed", "", true); },
        [](Dialog& d) {
            EXPECT_EQ(Selected(d), std::vector<int>{1});
            ClickLine(d, D::kList, 3);
            EXPECT_EQ(Questions(Chapter()), Qs({0, 2, 3, 1, 4}));
            EXPECT_EQ(Chapter().m_facts[3].m_answer, "A1 changed");
            ExpectListMatchesChapter(d);
        },
    });
}

}  // namespace
}  // namespace ovelle
