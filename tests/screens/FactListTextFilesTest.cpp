// The fact list's file buttons: Export All Facts, Export Selected Facts, Export Selected for
// Other Programs, Import and Append, Create Test and Study Sheet.

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Book.h"
#include "platform/qt/ListBox.h"
#include "screens/CreateExamSheets.h"
#include "screens/FactListDlg.h"
#include "screens/TestOptionsDlg.h"
#include "tests/screens/EditingBook.h"
#include "tests/screens/TextFilesScreenTest.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/support/qt/ScreenTest.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/FactLine.h"
#include "textfiles/StudySheet.h"

namespace ovelle {
namespace {

using test::kExportQuestion;
using test::Lines;
using test::OnDisk;
using test::Questions;
using test::ReadDiskText;
using test::WriteText;
using D = CFactListDlg;

const char* const kImportQuestion =
    "I will append the facts stored in the text (.txt) file you choose to the facts in this "
    "chapter.\n\nIf there are currently no facts, I will simply load the new facts into this "
    "chapter.\n\nThe first line of the file is not used and can be anything. After that, just "
    "enter each question on one line, the answer on the next line, and the example on the third "
    "line. If you have no example for the fact just put a blank line in the file.\n\nWould you "
    "like to import and appand facts into this chapter?";

// The constructor makes chapter 0 current. The tests below expect it to hold France, Spain and
// Italy under the description Europe, and expect chapter 1 to have no facts.
class FactListTextFilesTest : public test::TextFilesScreenTest<CFactListDlg> {
protected:
    FactListTextFilesTest() { theBook.m_curChapter = 0; }

    // at() throws if the current chapter index is out of range, so the test fails rather than
    // reading past the list.
    static MPT_Chapter& Chapter() { return *theBook.m_chapters.at(theBook.m_curChapter); }
    static std::vector<int> Selected(Dialog& d) { return d.List(D::kList).GetSelItems(100000); }
    static void ExpectListMatchesChapter(Dialog& d) {
        std::vector<std::string> expected;
        for (const auto& fact : Chapter().m_facts) {
            expected.push_back(FormatFactLine(fact));
        }
        EXPECT_EQ(Lines(d.List(D::kList)), expected);
    }
    // Selects exactly `lines` (in the order given, Ctrl held for all but the first); none
    // clears the selection.
    static void SelectLines(Dialog& d, const std::vector<int>& lines) {
        if (lines.empty()) {
            for (const int line : Selected(d)) {
                ClickLine(d, D::kList, line, true);
            }
            return;
        }
        // A plain click replaces any earlier selection, so only the given lines stay selected.
        ClickLine(d, D::kList, lines.front());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            ClickLine(d, D::kList, lines[i], true);
        }
    }
};

TEST_F(FactListTextFilesTest, ExportAllWritesEveryFactWhateverIsSelected) {
    const std::string path = File("europe.txt");
    RunList({[&](Dialog& d) {
        SelectLines(d, {});
        ASSERT_TRUE(Selected(d).empty());
        // Expectations chain in the order the screens appear: question, then file dialog, then
        // result message. In this file the first ExpectFileDialog argument is true for the export
        // dialogs and false for the import ones.
        dialogs.ExpectMessage(kExportQuestion, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::Yes)
            .ExpectFileDialog(true, path)
            .ExpectMessage("Finished export!");
        Press(d, D::kExportAll);
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(ReadDiskText(path), OnDisk(test::CapitalsEuropeText()));

        // The fact list's own extension message.
        dialogs.ExpectMessage(kExportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(true, File("europe.rtf"))
            .ExpectMessage("The file must have the '.txt' file extention!");
        Press(d, D::kExportAll);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
    EXPECT_EQ(test::DirectoryEntries(out), std::vector<std::string>{"europe.txt"});
    // The profile keeps only the base name of the last file exported.
    EXPECT_EQ(profile->Get("LAST_FILE_IMPORT_EXPORT", "FILE_NAME"), "europe.txt");
}

TEST_F(FactListTextFilesTest, ExportSelectedWritesTheSelectedFactsInListOrder) {
    const std::string path = File("some.txt");
    RunList({[&](Dialog& d) {
        SelectLines(d, {});
        dialogs.ExpectMessage(kSelectFactsFirst);
        Press(d, D::kExportSelected);
        EXPECT_TRUE(dialogs.AllUsed());

        SelectLines(d, {2, 0});
        dialogs.ExpectMessage(kExportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(true, path)
            .ExpectMessage("Finished export!");
        Press(d, D::kExportSelected);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
    // Written as the heading "Europe", then question, answer and example lines for each fact, with
    // an empty line where the example is blank.
    EXPECT_EQ(ReadDiskText(path), OnDisk("Europe\nFrance\nParis\n\nItaly\nRome\n\n"));
}

// For other programs: the selected facts in list order, one CSV or TSV row each with the
// chapter's description, in the file the user names.
TEST_F(FactListTextFilesTest, ExportSelectedForOtherProgramsWritesTheSelectedRows) {
    const std::string csv = File("some.csv");
    const std::string tsv = File("some.tsv");
    RunList({[&](Dialog& d) {
        SelectLines(d, {});
        dialogs.ExpectMessage(kSelectFactsFirst);
        Press(d, D::kExportOther);
        EXPECT_TRUE(dialogs.AllUsed());

        SelectLines(d, {2, 1});
        // The message counts the facts written, singular for one: "2 facts" here, "1 fact" below.
        dialogs.ExpectFileDialog(true, csv).ExpectMessage("I wrote 2 facts to:\n\n" + csv);
        Press(d, D::kExportOther);
        EXPECT_TRUE(dialogs.AllUsed());

        SelectLines(d, {0});
        dialogs.ExpectFileDialog(true, tsv).ExpectMessage("I wrote 1 fact to:\n\n" + tsv);
        Press(d, D::kExportOther);
        // Cancelling the file dialog writes nothing and says nothing.
        dialogs.ExpectFileDialog(true, std::nullopt);
        Press(d, D::kExportOther);
        EXPECT_TRUE(dialogs.AllUsed());
        // The selection made before the cancelled export is left as it was.
        EXPECT_EQ(Selected(d), std::vector<int>{0});
    }});
    EXPECT_EQ(ReadDiskText(csv), "Spain,Madrid,madrid.bmp,Europe\r\nItaly,Rome,,Europe\r\n");
    // The .tsv name switches the separator to tabs. The empty example leaves two adjacent tabs.
    EXPECT_EQ(ReadDiskText(tsv), "France\tParis\t\tEurope\r\n");
    EXPECT_EQ(test::DirectoryEntries(out), (std::vector<std::string>{"some.csv", "some.tsv"}));
}

TEST_F(FactListTextFilesTest, AChapterWithoutFactsHasNothingToExportOrTest) {
    // Chapter 1 has no facts, so every button below must refuse before any file dialog opens.
    theBook.m_curChapter = 1;
    RunList({[this](Dialog& d) {
        for (const int button :
             {int{D::kExportAll}, int{D::kExportSelected}, int{D::kExportOther}}) {
            dialogs.ExpectMessage("There are no facts in this chapter. There's nothing to Export!");
            Press(d, button);
        }
        dialogs.ExpectMessage("There are no facts in this chapter. I can't create the test!");
        Press(d, D::kCreateTest);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
}

TEST_F(FactListTextFilesTest, ImportAppendsTheFileFactsAndSelectsTheLastLine) {
    const std::string path = File("more.txt");
    WriteText(path,
              "ignored heading\nPortugal\nLisbon\n\nGreece\nAthens\nathens.bmp\nleft\nover\n");
    const std::string many = File("many.txt");
    std::string text = "many\n";
    // The file holds 100 facts of three lines each after the heading line.
    for (int i = 0; i < 100; ++i) {
        text += "q" + std::to_string(i) + "\na" + std::to_string(i) + "\n\n";
    }
    WriteText(many, text);
    RunList({[&](Dialog& d) {
        SelectLines(d, {0, 1});
        dialogs.ExpectMessage(kImportQuestion, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::Yes)
            .ExpectFileDialog(false, path);
        Press(d, D::kImport);
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(Questions(Chapter()),
                  (std::vector<std::string>{"France", "Spain", "Italy", "Portugal", "Greece"}));
        EXPECT_EQ(Chapter().m_description, "Europe");
        EXPECT_EQ(Chapter().m_facts[4].m_example, "athens.bmp");
        ExpectListMatchesChapter(d);
        EXPECT_EQ(Selected(d), std::vector<int>{4});

        // Many facts at once come in the same order.
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes).ExpectFileDialog(false, many);
        Press(d, D::kImport);
        // Three original facts, plus two, plus 100 makes 105. The last one, q99, is at index 104
        // and is selected.
        ASSERT_EQ(Chapter().m_facts.size(), 105u);
        EXPECT_EQ(Chapter().m_facts[104].m_question, "q99");
        ExpectListMatchesChapter(d);
        EXPECT_EQ(Selected(d), std::vector<int>{104});
    }});
}

// A disk that fails half-way through the file: nothing is added, and the message says which
// file and why, after the program's own words.
TEST_F(FactListTextFilesTest, AnImportThatMeetsAReadErrorAddsNothingAndSaysWhy) {
    const std::string path = File("more.txt");
    WriteText(path, "Heading\nto go\naller\n\nto be\netre\n\n");
    // Makes reading more.txt fail with EIO partway through. The message then ends with the system
    // text for that error.
    fileFaults.FailReadAt(20, EIO, "more.txt");
    RunList({[&](Dialog& d) {
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, path)
            .ExpectMessage("Unable to read file:\n\n" + path +
                           "\n\nNothing was imported.\n\n(Input/output error)");
        Press(d, D::kImport);
        EXPECT_TRUE(dialogs.AllUsed());
        ExpectListMatchesChapter(d);
    }});
    // The facts read before the failure were not added: the chapter still holds exactly its three
    // facts.
    EXPECT_EQ(Questions(Chapter()), (std::vector<std::string>{"France", "Spain", "Italy"}));
}

TEST_F(FactListTextFilesTest, AnImportWithoutFactsAddsNone) {
    const std::string heading = File("heading.txt");
    WriteText(heading, "only a heading\n");
    const std::string empty = File("empty.txt");
    WriteText(empty, "");
    RunList({[&](Dialog& d) {
        // Import is tried five times in turn: answered No, file dialog cancelled, empty file,
        // missing file, and a file with only a heading.
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::No);
        Press(d, D::kImport);
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, std::nullopt);
        Press(d, D::kImport);
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, empty)
            .ExpectMessage("There is nothing to import in the file:\n\n" + empty);
        Press(d, D::kImport);
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, File("gone.txt"))
            .ExpectMessage("Unable to open file:\n\n" + File("gone.txt") +
                           "\n\n(No such file or directory)");
        Press(d, D::kImport);
        EXPECT_EQ(Selected(d), std::vector<int>{0});
        // A heading alone: nothing added, nothing said, the last line selected.
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes).ExpectFileDialog(false, heading);
        Press(d, D::kImport);
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(Questions(Chapter()), (std::vector<std::string>{"France", "Spain", "Italy"}));
        ExpectListMatchesChapter(d);
        EXPECT_EQ(Selected(d), std::vector<int>{2});
    }});
}

class FactListTestSheetsTest : public FactListTextFilesTest {
protected:
    // Create Test with `lines` selected; in the options, ticks `ticks` and continues, the file
    // dialog answered with `chosen`; `then` queues what follows.
    void CreateTest(std::vector<int> lines, std::vector<int> ticks,
                    std::optional<std::string> chosen, std::function<void()> then) {
        Then([lines](Dialog& d) {
            SelectLines(d, lines);
            Press(d, D::kCreateTest);
        });
        // Copies the arguments into the step, because it runs after CreateTest has returned.
        // `then` is called after the file dialog is expected and before OK, so the messages it
        // adds are expected in the order they appear.
        Then([=, this](Dialog& d) {
            ASSERT_NE(dynamic_cast<CTestOptionsDlg*>(&d), nullptr);
            // The Only Selected option is shown when the test is created from the fact list.
            EXPECT_TRUE(d.Control(CTestOptionsDlg::kOnlySelected)->isVisible());
            for (const int id : ticks) {
                Press(d, id);
            }
            dialogs.ExpectFileDialog(true, chosen);
            then();
            Press(d, IDOK);
        });
    }
};

TEST_F(FactListTestSheetsTest, OnlyTheSelectedFactsAreAskedInListOrder) {
    const std::string questions = File("Q_eu.txt");
    const std::string answers = File("A_eu.txt");
    CreateTest({2, 0}, {CTestOptionsDlg::kOnlySelected}, File("eu.txt"), [&] {
        dialogs.ExpectMessage(
            "Finished create test and answer sheet!\n\nThe test file is called:\n\n" + questions +
            "\n\nThe answer file is called :\n\n" + answers);
    });
    RunList({[this](Dialog&) { EXPECT_TRUE(dialogs.AllUsed()); }});
    // A test created from the fact list is saved without asking before replacing an existing file.
    EXPECT_FALSE(dialogs.LastFileRequest().askBeforeReplace);
    // The selection {2, 0} is expected as fact indexes 0 and 2, in list order. The expected sheets
    // come from the same formatter and the test clock's date.
    const std::vector<std::size_t> picked{0, 2};
    const ExamSheets expected =
        FormatChapterExam(theBook, Chapter(), picked, ExamOptions{}, SheetDateText(clock.Now()));
    EXPECT_EQ(ReadDiskText(questions), OnDisk(expected.questions));
    EXPECT_EQ(ReadDiskText(answers), OnDisk(expected.answers));
    EXPECT_NE(expected.questions.find("\n1. France\n"), std::string::npos);
    EXPECT_NE(expected.questions.find("\n2. Italy\n"), std::string::npos);
    // Only the selected facts are numbered, in list order, and the unselected Spain appears
    // nowhere.
    EXPECT_EQ(expected.questions.find("Spain"), std::string::npos);
}

TEST_F(FactListTestSheetsTest, WithoutTheOptionEveryFactIsAsked) {
    CreateTest({1}, {}, File("all.txt"), [&] {
        dialogs.ExpectMessageStartingWith("Finished create test and answer sheet!");
    });
    RunList({[this](Dialog&) { EXPECT_TRUE(dialogs.AllUsed()); }});
    const ExamSheets expected =
        FormatChapterExam(theBook, Chapter(), ExamOptions{}, SheetDateText(clock.Now()));
    EXPECT_EQ(ReadDiskText(File("Q_all.txt")), OnDisk(expected.questions));
    EXPECT_NE(expected.questions.find("\n3. Italy\n"), std::string::npos);
}

TEST_F(FactListTestSheetsTest, OnlySelectedWithNothingSelectedIsRefusedAfterTheName) {
    CreateTest({}, {CTestOptionsDlg::kOnlySelected}, File("eu.txt"),
               [&] { dialogs.ExpectMessage(kSelectFactsFirst); });
    RunList({[this](Dialog&) { EXPECT_TRUE(dialogs.AllUsed()); }});
    // The refusal comes after the file name is chosen, and no sheet file is written.
    EXPECT_TRUE(test::DirectoryEntries(out).empty());
    // The name is remembered all the same.
    EXPECT_EQ(profile->Get("LAST_FILE_TEST", "FILE_NAME"), "eu.txt");
}

TEST_F(FactListTextFilesTest, StudySheetStartsFromTheFactListToo) {
    RunList({[this](Dialog& d) {
        dialogs.ExpectMessage(kStudySheetIntro).ExpectFileDialog(false, std::nullopt);
        Press(d, D::kStudySheet);
        EXPECT_TRUE(dialogs.AllUsed());
        // The filter uses the "|"-separated form, with a doubled "|" at its end.
        EXPECT_EQ(dialogs.LastFileRequest().filter, "Text Files (*.txt)|*.txt||");
    }});
}

}  // namespace
}  // namespace ovelle
