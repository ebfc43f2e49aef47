// Book search: which chapters it lists, the chapter Done leaves chosen, its messages.

#include "screens/SearchDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "model/Book.h"
#include "platform/qt/ListBox.h"
#include "tests/screens/EditingBook.h"
#include "tests/support/core/AccentedFacts.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using test::Lines;
using D = CSearchDlg;

const char* const kNotFound = "The expression was not found!";

void AddChapter(const std::string& description,
                const std::vector<std::vector<std::string>>& facts) {
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = description;
    for (const auto& qae : facts) {
        MPT_Fact& fact = chapter->m_facts.emplace_back();
        fact.m_question = qae.at(0);
        fact.m_answer = qae.at(1);
        fact.m_example = qae.size() > 2 ? qae[2] : "";
    }
    theBook.m_chapters.push_back(std::move(chapter));
}

class SearchDlgTest : public test::ScreenTest {
protected:
    SearchDlgTest() {
        theBook.m_bookName = "World Capitals";
        AddChapter("Europe",
                   {{"Capital of Spain?", "Madrid"}, {"Capital of France?", "Paris, France"}});
        AddChapter("Lower case", {{"Capital of France?", "paris"}});
        AddChapter("Pictures", {{"Which city?", "Rome", "Paris.bmp"}});
        AddChapter("Paris trip", {{"Eiffel tower height?", "330 m"}});
        AddChapter("Empty", {});
        AddChapter("Much Paris", {{"Paris 1", "x"}, {"y", "Paris 2"}, {"Paris 3", "Paris 4"}});
    }
    // Types `text` into the field and starts the search with the button.
    static void Search(Dialog& d, const std::string& text) {
        Type(d, D::kSearchText, text);
        Press(d, D::kStartSearch);
    }
};

TEST_F(SearchDlgTest, ListsEachChapterWhoseQuestionOrAnswerHoldsTheExactText) {
    theBook.m_curChapter = 1;
    D dlg(nullptr);
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kBookName), "World Capitals");
        EXPECT_EQ(d.focusWidget(), d.Control(D::kSearchText));
        Search(d, "Paris");
        EXPECT_EQ(Lines(d.List(D::kFound)), (std::vector<std::string>{"Europe", "Much Paris"}));
        // The last chapter found is selected and the list has the keyboard.
        EXPECT_EQ(d.List(D::kFound).GetCurSel(), 1);
        EXPECT_EQ(d.focusWidget(), d.Control(D::kFound));
    });
    // Done without a click goes to the last chapter found.
    Then([](Dialog& d) { Press(d, IDOK); });
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(dlg.m_foundChapters, (std::vector<std::int32_t>{0, 5}));
    EXPECT_EQ(theBook.m_curChapter, 5);
}

// The same table as the book search and the tool: typed text finds the chapters whose decoded
// texts hold it, stored either way, and no others.
TEST_F(SearchDlgTest, FindsAccentedTextStoredEitherWayAndNoFalseHits) {
    theBook.Reset();
    test::FillAccentedSearchBook(theBook);
    theBook.m_curChapter = 0;
    for (const test::SearchRow& row : test::AccentedSearchTable()) {
        SCOPED_TRACE(row.name);
        D dlg(nullptr);
        if (row.chapters.empty()) {
            Then([this](Dialog&) { dialogs.ExpectMessage(kNotFound); });
        }
        Then([&row](Dialog& d) { Search(d, row.typed); });
        Then([](Dialog& d) { Press(d, IDOK); });
        Run(dlg);
        EXPECT_EQ(dlg.m_foundChapters,
                  std::vector<std::int32_t>(row.chapters.begin(), row.chapters.end()));
    }
}

TEST_F(SearchDlgTest, TheClickedChapterIsTheOneDoneOrEscapeGoesTo) {
    for (const int key : {int{Qt::Key_Escape}, 0}) {
        SCOPED_TRACE(key);
        theBook.m_curChapter = 3;
        D dlg(nullptr);
        Then([key](Dialog& d) {
            Search(d, "Capital of");
            ASSERT_EQ(Lines(d.List(D::kFound)), (std::vector<std::string>{"Europe", "Lower case"}));
            ClickLine(d, D::kFound, 0);
            if (key != 0) {
                PressKey(d, key);
            } else {
                Press(d, IDOK);
            }
        });
        EXPECT_EQ(Run(dlg), IDOK);
        EXPECT_EQ(theBook.m_curChapter, 0);
    }
}

TEST_F(SearchDlgTest, ASearchThatFindsNothingKeepsTheChapterTheScreenOpenedWith) {
    theBook.m_curChapter = 2;
    D dlg(nullptr);
    Then([this](Dialog& d) {
        Search(d, "Madrid");
        ASSERT_EQ(d.List(D::kFound).GetCount(), 1);
        for (const char* text : {"madrid", "Paris.bmp", "Europe", "Paris trip", "330 M"}) {
            SCOPED_TRACE(text);
            dialogs.ExpectMessage(kNotFound);
            Search(d, text);
            EXPECT_TRUE(dialogs.AllUsed());
            EXPECT_EQ(d.List(D::kFound).GetCount(), 0);
            // The text is selected, ready to be typed over.
            auto* field = qobject_cast<QLineEdit*>(d.Control(D::kSearchText));
            EXPECT_EQ(field->selectedText().toStdString(), text);
            EXPECT_EQ(d.focusWidget(), field);
        }
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_TRUE(dlg.m_foundChapters.empty());
    EXPECT_EQ(theBook.m_curChapter, 2);
}

TEST_F(SearchDlgTest, EnterInTheFieldSearchesAndAnEmptyFieldIsRefused) {
    theBook.m_curChapter = 0;
    D dlg(nullptr);
    Then([this](Dialog& d) {
        Type(d, D::kSearchText, "Paris 4");
        PressKey(d, Qt::Key_Return);
        EXPECT_EQ(Lines(d.List(D::kFound)), (std::vector<std::string>{"Much Paris"}));

        dialogs.ExpectMessage("You must enter some words to search for in the chapters");
        Type(d, D::kSearchText, "");
        PressKey(d, Qt::Key_Return);
        EXPECT_TRUE(dialogs.AllUsed());
        // The list was emptied before the field was read.
        EXPECT_EQ(d.List(D::kFound).GetCount(), 0);

        dialogs.ExpectMessage(
            "Enter part of a word, a phrase or a sentence.\n\nI list all the chapters containing "
            "your search text.\n\nClick on the chapter you wish to go to and click Done.");
        Press(d, D::kHelp);
        EXPECT_TRUE(dialogs.AllUsed());
        Press(d, IDOK);
    });
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(theBook.m_curChapter, 0);
}

TEST_F(SearchDlgTest, TypedAccentsFindBooksMadeOnWindowsToo) {
    theBook.m_chapters.clear();
    AddChapter("Windows", {{"Pa\xED"
                            "s?",
                            "Espa\xF1"
                            "a"}});
    AddChapter("Linux", {{"Pa\xC3\xAD"
                          "s?",
                          "Espa\xC3\xB1"
                          "a"}});
    AddChapter("Other", {{"Espana", "Espa\xC3\xB1o"}});
    D dlg(nullptr);
    Then([](Dialog& d) {
        Search(d,
               "Espa\xC3\xB1"
               "a");
        EXPECT_EQ(Lines(d.List(D::kFound)), (std::vector<std::string>{"Windows", "Linux"}));
        Search(d, "\xC3\xB1");
        EXPECT_EQ(Lines(d.List(D::kFound)),
                  (std::vector<std::string>{"Windows", "Linux", "Other"}));
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_EQ(dlg.m_foundChapters, (std::vector<std::int32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace ovelle
