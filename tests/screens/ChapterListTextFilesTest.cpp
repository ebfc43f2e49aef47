// The chapter list's text file buttons: Export, Import and Create Exam, with their questions,
// messages, remembered names and files.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Book.h"
#include "platform/qt/ListBox.h"
#include "screens/ChapterListDlg.h"
#include "screens/SearchDlg.h"
#include "screens/TestOptionsDlg.h"
#include "tests/screens/EditingBook.h"
#include "tests/screens/TextFilesScreenTest.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/support/qt/ScreenTest.h"
#include "textfiles/ChapterLine.h"
#include "textfiles/Checklist.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/StudySheet.h"

namespace ovelle {
namespace {

using test::Descriptions;
using test::kExportQuestion;
using test::Lines;
using test::ReadDiskText;
using test::WriteText;
using D = CChapterListDlg;

// Tests the chapter list dialog's text file buttons: Export, Import, Create Exam, Study Sheet,
// Checklist and Search. Each step first queues on the `dialogs` fake the message boxes and file
// dialogs it expects, in the order they will appear, then presses a button, then checks `AllUsed`.
// The checks then cover the files under `out`, the names remembered in `profile`, and the book and
// list state. `RunList` steps each receive whatever dialog is on top when their turn comes, and
// steps queued with `Then` run before them. kImportQuestion is the exact text that Import asks
// before its file dialog.
const char* const kImportQuestion =
    "I will insert a new chapter below the line currently selected in the list of "
    "chapters.\n\nIf there are currently no chapters, I will create the first chapter.\n\nThe "
    "file must be a text file (.txt).\n\nThe first line of the file must be the description of "
    "the chapter. After that, the file must have each question on one line, the answer on the "
    "next line, and the example on the third line. If you have no example for the fact just put "
    "a blank line in the file.\n\nWould you like to import a chapter?";
// The same refusal is shown by both Export and Import after a file dialog returns a name that does
// not end in .txt.
const char* const kExtension = "The file to import must have the '.txt' file extention!";
// Export and Import share this profile section, so each proposes the directory and name the other
// last used; Create Exam and Study Sheet use LAST_FILE_TEST instead.
const char* const kSection = "LAST_FILE_IMPORT_EXPORT";

// Fixture for the chapter list screen, using the capitals book and the `out` folder that the base
// fixture provides.
class ChapterListTextFilesTest : public test::TextFilesScreenTest<CChapterListDlg> {
protected:
    // Rebuilds every expected list line from the book with the same formatter and indent, so an
    // import that updates the book but not the list, or puts them in a different order, fails.
    static void ExpectListMatchesBook(Dialog& d) {
        std::vector<std::string> expected;
        for (const auto& chapter : theBook.m_chapters) {
            expected.push_back(FormatChapterLine(*chapter, theBook.m_indentSpaces));
        }
        EXPECT_EQ(Lines(d.List(D::kList)), expected);
    }
    // A cancelled Add after the last of several lines leaves nothing selected.
    static void SelectNothing(Dialog& d) {
        // Add opens the chapter information dialog, so the caller's next step must cancel it;
        // after that cancel, GetCurSel reads -1.
        ClickLine(d, D::kList, d.List(D::kList).GetCount() - 1);
        Press(d, D::kAdd);
    }
    // Reads a value Export or Import stored under kSection.
    std::string Remembered(const char* key) { return profile->Get(kSection, key); }
};

// Export after Yes and a file choice replaces the file and remembers its folder and name; later
// refusals leave it untouched.
TEST_F(ChapterListTextFilesTest, ExportWritesTheSelectedChapterAndRemembersTheFile) {
    const std::string path = File("europe.txt");
    // The old content is longer than nothing, so an export that only overwrote the start would
    // leave a tail and fail the comparison below.
    WriteText(path, "an older, longer file that is replaced whole\n\n\n\n\n");
    RunList({[&](Dialog& d) {
        ClickLine(d, D::kList, 0);
        dialogs.ExpectMessage(kExportQuestion, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::Yes)
            .ExpectFileDialog(true, path)
            .ExpectMessage("Finished export!");
        Press(d, D::kExport);
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(ReadDiskText(path), test::OnDisk(test::CapitalsEuropeText()));
        // The folder is stored with a trailing slash, apart from the bare file name.
        EXPECT_EQ(Remembered("PATH"), out + "/");
        EXPECT_EQ(Remembered("FILE_NAME"), "europe.txt");

        // The next export proposes the same file; No, Cancel and a wrong extension write
        // nothing.
        ClickLine(d, D::kList, 2);
        // With No, no file dialog is queued, so none may open.
        dialogs.ExpectMessage(kExportQuestion, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::No);
        Press(d, D::kExport);
        // std::nullopt answers the file dialog as a Cancel.
        dialogs.ExpectMessage(kExportQuestion, MsgAnswer::Yes).ExpectFileDialog(true, std::nullopt);
        Press(d, D::kExport);
        // The dialog is seeded from the first export's remembered folder and name.
        EXPECT_EQ(dialogs.LastFileRequest().initialDir, out + "/");
        EXPECT_EQ(dialogs.LastFileRequest().initialName, "europe.txt");
        dialogs.ExpectMessage(kExportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(true, File("verbs.doc"))
            .ExpectMessage(kExtension);
        Press(d, D::kExport);
        EXPECT_TRUE(dialogs.AllUsed());
        // Only the first export's file exists: the cancelled and the .doc exports created nothing.
        EXPECT_EQ(test::DirectoryEntries(out), std::vector<std::string>{"europe.txt"});
        EXPECT_EQ(ReadDiskText(path), test::OnDisk(test::CapitalsEuropeText()));
    }});
}

// The failure message names the chosen path and then the system's error text in parentheses.
TEST_F(ChapterListTextFilesTest, AnExportThatCannotCreateItsFileSaysWhere) {
    const std::string path = File("no such folder/verbs.txt");
    RunList({[&](Dialog& d) {
        ClickLine(d, D::kList, 2);
        dialogs.ExpectMessage(kExportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(true, path)
            .ExpectMessage("Unable to open file:\n\n" + path + "\n\n(No such file or directory)");
        Press(d, D::kExport);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
    // A failed open leaves no file behind.
    EXPECT_FALSE(test::FileExists(path));
}

TEST_F(ChapterListTextFilesTest, ImportInsertsTheChapterWhereTheUserExpectsIt) {
    struct Case {
        const char* name;
        int chapters;  // of the capitals book kept before the import
        int click;     // -1: nothing selected
        int at;        // where the chapter and its line go
    };
    const Case cases[] = {
        {"below the selected chapter", 3, 0, 1},
        {"below the last chapter", 3, 2, 3},
        // Nothing selected in a book with chapters: at the end, in the list too.
        {"at the end when nothing is selected", 3, -1, 3},
        {"as the only chapter of an empty book", 0, -1, 0},
    };
    const std::string path = File("colours.txt");
    // The description line is followed by groups of three lines: red/rojo/blank, then
    // green/verde/verde.wav, then a lone "blue" that starts a group it never finishes.
    WriteText(path, "Colours\nred\nrojo\n\ngreen\nverde\nverde.wav\nblue\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theBook.Reset();
        test::FillCapitalsBook(theBook);
        // Keeps only the first c.chapters chapters; zero leaves an empty book, whose list has no
        // line to click.
        theBook.m_chapters.resize(static_cast<std::size_t>(c.chapters));
        // The descriptions before the import, with Colours inserted at c.at, give the order
        // expected afterwards.
        std::vector<std::string> expected = Descriptions();
        expected.insert(expected.begin() + c.at, "Colours");
        RunList({[&](Dialog& d) {
                     if (c.click >= 0) {
                         ClickLine(d, D::kList, c.click);
                     } else if (c.chapters > 0) {
                         SelectNothing(d);
                     }
                 },
                 [&](Dialog& d) {
                     // Only when SelectNothing ran is the chapter information dialog on top;
                     // otherwise this step gets the chapter list and does nothing.
                     if (c.click < 0 && c.chapters > 0) {
                         Press(d, IDCANCEL);  // the chapter information of Add
                     }
                 },
                 [&](Dialog& d) {
                     // Confirms the starting selection, -1 both for the empty book and after the
                     // cancelled Add.
                     ASSERT_EQ(d.List(D::kList).GetCurSel(), c.click);
                     dialogs
                         .ExpectMessage(kImportQuestion, MsgButtons::YesNo, MsgIcon::None,
                                        MsgAnswer::Yes)
                         .ExpectFileDialog(false, path);
                     Press(d, D::kImport);
                     EXPECT_TRUE(dialogs.AllUsed());
                     EXPECT_EQ(Descriptions(), expected);
                     ExpectListMatchesBook(d);
                     // The imported chapter's line ends up selected.
                     EXPECT_EQ(d.List(D::kList).GetCurSel(), c.at);
                 }});
        const MPT_Chapter& imported = *theBook.m_chapters.at(static_cast<std::size_t>(c.at));
        ASSERT_EQ(imported.m_facts.size(), 2u);  // the last, unfinished group is dropped
        EXPECT_EQ(imported.m_facts[1].m_question, "green");
        EXPECT_EQ(imported.m_facts[1].m_answer, "verde");
        EXPECT_EQ(imported.m_facts[1].m_example, "verde.wav");
        // A blank third line gives an empty example.
        EXPECT_EQ(imported.m_facts[0].m_example, "");
    }
}

// Each refusal or failure of Import, in turn, leaves the book, the list and its selection as they
// were.
TEST_F(ChapterListTextFilesTest, AnImportThatFindsNothingChangesNothing) {
    const std::string empty = File("empty.txt");
    WriteText(empty, "");
    const std::string missing = File("missing.txt");
    RunList({[&](Dialog& d) {
        ClickLine(d, D::kList, 1);
        // No ends Import before any file dialog.
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::No);
        Press(d, D::kImport);
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, std::nullopt);
        Press(d, D::kImport);
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, File("colours.xyz"))
            .ExpectMessage(kExtension);
        Press(d, D::kImport);
        // A file that holds nothing gives its own message rather than an empty chapter.
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, empty)
            .ExpectMessage("There is nothing to import in the file:\n\n" + empty);
        Press(d, D::kImport);
        // A typed name of a file that is not there is remembered all the same.
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(false, missing)
            .ExpectMessage("Unable to open file:\n\n" + missing +
                           "\n\n(No such file or directory)");
        Press(d, D::kImport);
        EXPECT_TRUE(dialogs.AllUsed());
        // Opening failed, yet the typed name replaced the earlier ones.
        EXPECT_EQ(Remembered("FILE_NAME"), "missing.txt");
        EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Europe", "Empty", "Verbs"}));
        ExpectListMatchesBook(d);
        // The selection made before the imports is kept.
        EXPECT_EQ(d.List(D::kList).GetCurSel(), 1);
    }});
}

// A chapter exported and then imported back matches the original in description and in every fact.
TEST_F(ChapterListTextFilesTest, ExportThenImportGivesTheSameChapter) {
    const std::string path = File("europe.txt");
    RunList({[&](Dialog& d) {
        ClickLine(d, D::kList, 0);
        dialogs.ExpectMessage(kExportQuestion, MsgAnswer::Yes)
            .ExpectFileDialog(true, path)
            .ExpectMessage("Finished export!");
        Press(d, D::kExport);
        // Selecting the last chapter puts the import at the end, index 3.
        ClickLine(d, D::kList, 2);
        dialogs.ExpectMessage(kImportQuestion, MsgAnswer::Yes).ExpectFileDialog(false, path);
        Press(d, D::kImport);
        // Import proposes the name Export just used, because both remember it under kSection.
        EXPECT_EQ(dialogs.LastFileRequest().initialName, "europe.txt");
    }});
    // The three chapters of the capitals book plus the one imported.
    ASSERT_EQ(theBook.m_chapters.size(), 4u);
    const MPT_Chapter& a = *theBook.m_chapters[0];
    const MPT_Chapter& b = *theBook.m_chapters[3];
    EXPECT_EQ(b.m_description, a.m_description);
    ASSERT_EQ(b.m_facts.size(), a.m_facts.size());
    for (std::size_t i = 0; i < a.m_facts.size(); ++i) {
        EXPECT_EQ(b.m_facts[i].m_question, a.m_facts[i].m_question);
        EXPECT_EQ(b.m_facts[i].m_answer, a.m_facts[i].m_answer);
        EXPECT_EQ(b.m_facts[i].m_example, a.m_facts[i].m_example);
    }
}

// Fixture for Create Exam, which runs its steps through the test options dialog.
class ChapterListExamTest : public ChapterListTextFilesTest {
protected:
    // Presses Create Exam; in the options, ticks `ticks` and presses Continue, answering the
    // file dialog with `chosen`.
    void CreateExam(std::vector<int> ticks, std::optional<std::string> chosen,
                    std::function<void()> then) {
        // Runs on the chapter list.
        Then([](Dialog& d) { Press(d, D::kCreateExam); });
        // Captures by value because the step runs after CreateExam has returned, so references to
        // ticks, chosen or then would dangle.
        Then([=, this](Dialog& d) {
            // Stops the step if the options dialog did not open.
            ASSERT_NE(dynamic_cast<CTestOptionsDlg*>(&d), nullptr);
            // Started from the chapter list, the exam covers the whole book, and the option to
            // limit it to a selection is hidden.
            EXPECT_FALSE(d.Control(CTestOptionsDlg::kOnlySelected)->isVisible());
            for (const int id : ticks) {
                Press(d, id);
            }
            // The file dialog is queued before the messages that `then` adds, matching the order
            // in which they appear.
            dialogs.ExpectFileDialog(true, chosen);
            then();
            // IDOK is the options dialog's Continue.
            Press(d, IDOK);
        });
    }
};

TEST_F(ChapterListExamTest, WritesBothSheetsOfTheWholeBookWithTheChosenOptions) {
    // The chosen name is only a base: the sheets get Q_ and A_ prefixes in the same folder.
    const std::string chosen = File("123456.txt");
    const std::string questions = File("Q_123456.txt");
    const std::string answers = File("A_123456.txt");
    const std::string finished = "Finished!\n\nThe exam file is called:\n\n" + questions +
                                 "\n\nThe answer file is called:\n\n" + answers;
    CreateExam({CTestOptionsDlg::kDoNotNumber, CTestOptionsDlg::kAnswerAsQuestion}, chosen,
               [&] { dialogs.ExpectMessage(finished); });
    RunList({[this](Dialog&) { EXPECT_TRUE(dialogs.AllUsed()); }});

    // The exam file dialog asks before replacing an existing file.
    EXPECT_TRUE(dialogs.LastFileRequest().askBeforeReplace);
    EXPECT_EQ(profile->Get("LAST_FILE_TEST", "PATH"), out + "/");
    EXPECT_EQ(profile->Get("LAST_FILE_TEST", "FILE_NAME"), "123456.txt");
    // The chosen name itself is never written.
    EXPECT_EQ(test::DirectoryEntries(out),
              (std::vector<std::string>{"A_123456.txt", "Q_123456.txt"}));
    // The expected sheets come from the same formatter with the fake clock's date; number false
    // and swap true match the two ticked boxes.
    const ExamSheets expected = FormatBookExam(theBook, ExamOptions{.number = false, .swap = true},
                                               SheetDateText(clock.Now()));
    EXPECT_EQ(ReadDiskText(questions), test::OnDisk(expected.questions));
    EXPECT_EQ(ReadDiskText(answers), test::OnDisk(expected.answers));
    // Unnumbered and swapped: the answer is asked.
    EXPECT_NE(expected.questions.find("\nParis\n\n\n\n"), std::string::npos);
}

// Each refusal leaves the folder empty and remembers no exam file name.
TEST_F(ChapterListExamTest, CancelAndRefusedNamesWriteNothing) {
    // Cancel in the options: no file dialog.
    Then([](Dialog& d) { Press(d, D::kCreateExam); });
    // Cancel here closes the options before any file dialog is queued.
    Then([](Dialog& d) { Press(d, CTestOptionsDlg::kCancel); });
    // Cancel in the file dialog, then a name too long.
    CreateExam({}, std::nullopt, [] {});
    // A base name longer than six characters is refused after the file dialog.
    CreateExam({}, File("1234567.txt"), [this] {
        dialogs.ExpectMessage("The test file name can only be 6 characters (not 8!)");
    });
    RunList({[this](Dialog&) { EXPECT_TRUE(dialogs.AllUsed()); }});
    EXPECT_TRUE(test::DirectoryEntries(out).empty());
    EXPECT_EQ(profile->Get("LAST_FILE_TEST", "FILE_NAME"), "");
}

TEST_F(ChapterListExamTest, AnAnswerSheetThatCannotBeWrittenIsTold) {
    // A folder named like the answer sheet makes its open fail.
    std::filesystem::create_directory(File("A_exam.txt"));
    CreateExam({}, File("exam.txt"), [this] {
        dialogs.ExpectMessage(
            "Unable to open file to contain the exam answers!\n\n(Is a directory)");
    });
    RunList({[this](Dialog&) { EXPECT_TRUE(dialogs.AllUsed()); }});
    // The question sheet is not left behind either.
    EXPECT_FALSE(test::FileExists(File("Q_exam.txt")));
}

// With no chapters, the options dialog never opens and only this message appears.
TEST_F(ChapterListExamTest, ABookWithoutChaptersHasNoExam) {
    theBook.Reset();
    RunList({[this](Dialog& d) {
        dialogs.ExpectMessage("There are no chapters in this book. I can't create the exam!");
        Press(d, D::kCreateExam);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
}

TEST_F(ChapterListTextFilesTest, SearchLeavesTheChapterItFoundSelected) {
    RunList({[](Dialog& d) {
                 // Chapter 0 is selected first, so the check below shows the selection moved.
                 ClickLine(d, D::kList, 0);
                 Press(d, D::kSearch);
             },
             [](Dialog& d) {
                 ASSERT_NE(dynamic_cast<CSearchDlg*>(&d), nullptr);
                 EXPECT_EQ(Text(d, CSearchDlg::kBookName), "Capitals");
                 // "aller" is an answer in the Verbs chapter, index 2.
                 Type(d, CSearchDlg::kSearchText, "aller");
                 Press(d, CSearchDlg::kStartSearch);
                 // IDOK closes the search dialog and returns to the chapter list.
                 Press(d, IDOK);
             },
             [](Dialog& d) {
                 // Both the book's current chapter and the list selection follow the search
                 // result.
                 EXPECT_EQ(theBook.m_curChapter, 2);
                 EXPECT_EQ(d.List(D::kList).GetCurSel(), 2);
             }});
}

// An empty book gives this message instead of the search dialog.
TEST_F(ChapterListTextFilesTest, SearchNeedsChaptersToSearch) {
    theBook.Reset();
    RunList({[this](Dialog& d) {
        dialogs.ExpectMessage("There are no chapters in this book that I can search!");
        Press(d, D::kSearch);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
}

class ChapterListStudySheetTest : public ChapterListTextFilesTest {
protected:
    // The exam of the capitals book, its question sheet filled in: France right, Spain not
    // answered, Italy wrong; the verbs right.
    void WriteFilledInExam() {
        // A fixed date string keeps the written exam the same on every run.
        const ExamSheets exam =
            FormatBookExam(theBook, ExamOptions{}, "Monday, May 04, 2026  - 10:00");
        std::string questions = exam.questions;
        // Each answer goes right after its item's trailing blank line, where a student would write
        // it; Spain (2.) is left blank.
        for (const auto& [item, answer] :
             std::vector<std::pair<std::string, std::string>>{{"1. France\n\n", "Paris"},
                                                              {"3. Italy\n\n", "Roma"},
                                                              {"4. to go\n\n", "aller"},
                                                              {"5. to be\n\n", "etre"}}) {
            const std::size_t at = questions.find(item);
            // A failed ASSERT here returns only from this helper; the test goes on without the
            // files.
            ASSERT_NE(at, std::string::npos) << item;
            questions.insert(at + item.size(), answer);
        }
        // The sheets get the Q_ and A_ names that Create Exam writes for the base name cap.
        WriteText(File("Q_cap.txt"), questions);
        WriteText(File("A_cap.txt"), exam.answers);
    }
    // The explanation Study Sheet shows before its file dialog.
    const std::string intro = kStudySheetIntro;
};

// The study sheet lists only the facts not answered right, and it is written as S_ beside the
// chosen Q_ sheet.
TEST_F(ChapterListStudySheetTest, ChecksTheChosenSheetAndWritesTheStudySheetBesideIt) {
    WriteFilledInExam();
    const std::string study = File("S_cap.txt");
    RunList({[&](Dialog& d) {
        dialogs.ExpectMessage(intro)
            .ExpectFileDialog(false, File("Q_cap.txt"))
            .ExpectMessage("Finished!\n\nThe study sheet file is:\n\n" + study);
        Press(d, D::kStudySheet);
        EXPECT_TRUE(dialogs.AllUsed());
        // With nothing remembered yet, the dialog proposes just the Q_ prefix.
        EXPECT_EQ(dialogs.LastFileRequest().initialName, "Q_");
    }});
    // The base name is remembered without its Q_ prefix.
    EXPECT_EQ(profile->Get("LAST_FILE_TEST", "FILE_NAME"), "cap.txt");
    const std::string sheet = ReadDiskText(study);
    EXPECT_TRUE(sheet.starts_with(test::OnDisk("Font Used in this Learning File: Tahoma\n\n")));
    // An unanswered fact is listed with its right answer on a tab-indented line.
    EXPECT_NE(sheet.find(test::OnDisk("\n2. Spain\n\n\tMadrid\n\n")), std::string::npos);
    // A wrong answer shows the right one followed by the given one in parentheses.
    EXPECT_NE(sheet.find(test::OnDisk("\n3. Italy\n\n\tRome (Roma)\n\n")), std::string::npos);
    // Facts answered right are left out.
    EXPECT_EQ(sheet.find("France"), std::string::npos);
    EXPECT_EQ(sheet.find("to go"), std::string::npos);
    // The Verbs chapter still gets its own heading.
    EXPECT_NE(sheet.find(test::OnDisk("\nChapter: Verbs\n")), std::string::npos);
}

TEST_F(ChapterListStudySheetTest, RefusedAndMissingSheetsAreToldAndWriteNothing) {
    WriteFilledInExam();
    // Without the answer sheet, a valid Q_ sheet cannot be checked.
    std::filesystem::remove(File("A_cap.txt"));
    RunList({[&](Dialog& d) {
        dialogs.ExpectMessage(intro).ExpectFileDialog(false, std::nullopt);
        Press(d, D::kStudySheet);
        // A sheet without the Q_ prefix is refused before any file is read.
        dialogs.ExpectMessage(intro)
            .ExpectFileDialog(false, File("A_cap.txt"))
            .ExpectMessage("The test file must have the prefix 'Q_'!");
        Press(d, D::kStudySheet);
        // The question sheet exists, so the missing answer sheet is what is reported.
        dialogs.ExpectMessage(intro)
            .ExpectFileDialog(false, File("Q_cap.txt"))
            .ExpectMessage(
                "Unable to open file to contain the exam answers!\n\n(No such file or directory)");
        Press(d, D::kStudySheet);
        // With both sheets missing, the question sheet's error is the one reported.
        dialogs.ExpectMessage(intro)
            .ExpectFileDialog(false, File("Q_none.txt"))
            .ExpectMessage(
                "Unable to open file to contain the exam questions!\n\n(No such file or "
                "directory)");
        Press(d, D::kStudySheet);
        EXPECT_TRUE(dialogs.AllUsed());
        // The next dialog proposes the last question sheet named.
        EXPECT_EQ(dialogs.LastFileRequest().initialName, "Q_cap.txt");
    }});
    // No failure wrote a study sheet.
    EXPECT_FALSE(test::FileExists(File("S_cap.txt")));
    EXPECT_FALSE(test::FileExists(File("S_none.txt")));
}

TEST_F(ChapterListTextFilesTest, ChecklistIsWrittenBesideTheLearningFileAfterAYes) {
    // The checklist is named from the learning file: here Book.sdz gives Boo_.txt in the same
    // folder.
    theBook.m_fileName = File("Book.sdz");
    const std::string path = File("Boo_.txt");
    // The question names the checklist path; the asserts pin its opening and the place of the
    // path.
    const std::string question = ChecklistQuestion(path);
    ASSERT_TRUE(question.starts_with("I can create a file that contains this list of chapters."));
    ASSERT_NE(question.find("\n\n" + path + "\n\nWould you like"), std::string::npos);
    RunList({[&](Dialog& d) {
        // No writes nothing.
        dialogs.ExpectMessage(question, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::No);
        Press(d, D::kChecklist);
        EXPECT_FALSE(test::FileExists(path));
        dialogs.ExpectMessage(question, MsgAnswer::Yes)
            .ExpectMessage("Finished!\n\nThe checklist is called:\n\n" + path);
        Press(d, D::kChecklist);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
    const std::string text = ReadDiskText(path);
    // The written file equals the formatter's output for the same clock date.
    EXPECT_EQ(text, test::OnDisk(FormatChecklist(theBook, SheetDateText(clock.Now()))));
    // The checklist uses CRLF line endings and tab-separated columns.
    EXPECT_NE(text.find("Book Name: Capitals\r\n\r\nDate: "), std::string::npos);
    EXPECT_NE(text.find("\r\n\t\t3\t\tEurope\t\r\n"), std::string::npos);
}

TEST_F(ChapterListTextFilesTest, TheChecklistOfABookNeverSavedIsNamedWithItsFolder) {
    ASSERT_TRUE(theBook.m_fileName.empty());
    // A book with no file name gets "_.txt" in the current directory.
    const std::string path = (std::filesystem::current_path() / "_.txt").string();
    RunList({[&](Dialog& d) {
        // Answering No keeps the test from writing into the current directory.
        dialogs.ExpectMessage(ChecklistQuestion(path), MsgAnswer::No);
        Press(d, D::kChecklist);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
}

TEST_F(ChapterListTextFilesTest, AChecklistThatCannotBeWrittenIsTold) {
    // The folder "gone" does not exist, so the checklist cannot be created.
    theBook.m_fileName = File("gone/Book.sdz");
    const std::string path = File("gone/Boo_.txt");
    RunList({[&](Dialog& d) {
        dialogs.ExpectMessage(ChecklistQuestion(path), MsgAnswer::Yes)
            .ExpectMessage(
                "Unable to open file to contain the checklist file!\n\n(No such file or "
                "directory)");
        Press(d, D::kChecklist);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
    // An empty book is refused before any question is asked.
    theBook.Reset();
    RunList({[&](Dialog& d) {
        dialogs.ExpectMessage("There are no chapters in this book. I can't create the checklist!");
        Press(d, D::kChecklist);
        EXPECT_TRUE(dialogs.AllUsed());
    }});
}

}  // namespace
}  // namespace ovelle
