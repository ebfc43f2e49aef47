// The one "choose a text file" dialog: what it proposes, what it refuses and what it remembers.

#include "screens/ChooseTextFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/Book.h"
#include "model/LoadStore.h"
#include "tests/support/qt/ScreenTest.h"
#include "textfiles/TextFileFormat.h"

namespace ovelle {
namespace {

using K = FileDialogKind;

// The four fact text formats share this profile section; the exam name and question sheet formats
// share kTest, as the cases below show.
const char* const kImportExport = "LAST_FILE_IMPORT_EXPORT";
const char* const kTest = "LAST_FILE_TEST";
const char* const kChapterExtension = "The file to import must have the '.txt' file extention!";
const char* const kFactListExtension = "The file must have the '.txt' file extention!";
const char* const kTestExtension = "The test file must have the '.txt' file extention!";
const char* const kTooLong = "The test file name can only be 6 characters (not 8!)";
const char* const kPrefix = "The test file must have the prefix 'Q_'!";

class ChooseTextFileTest : public test::ScreenTest {
protected:
    // The profile answers "" for a key never written, which the tests read as nothing remembered.
    std::string Remembered(const char* section, const char* key) {
        return profile->Get(section, key);
    }
    // Seeds both keys, so a test can check that a refused choice leaves them as they were.
    void Remember(const char* section, const std::string& path, const std::string& name) {
        profile->Write(section, "PATH", path);
        profile->Write(section, "FILE_NAME", name);
    }
};

// The chosen path is split after its last slash: "/home/ann/lists/verbs.TXT" is kept as PATH
// "/home/ann/lists/" and FILE_NAME "verbs.TXT". An upper-case extension is taken.
TEST_F(ChooseTextFileTest, AFirstChoiceProposesAnyTextFileAndIsRemembered) {
    dialogs.ExpectFileDialog(true, "/home/ann/lists/verbs.TXT");
    EXPECT_EQ(ChooseTextFile(kChapterFactTextFormat, K::SaveAs), "/home/ann/lists/verbs.TXT");
    const FileDialogRequest& r = dialogs.LastFileRequest();
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.filter, "Text Files (*.txt)|*.txt||");
    EXPECT_EQ(r.defaultExt, "txt");
    EXPECT_EQ(r.initialName, "*.txt");
    EXPECT_EQ(r.initialDir, "");
    EXPECT_FALSE(r.mustExist);
    // With no third argument the dialog does not ask before replacing; the exam test passes true
    // and gets the question.
    EXPECT_FALSE(r.askBeforeReplace);
    EXPECT_EQ(Remembered(kImportExport, "PATH"), "/home/ann/lists/");
    EXPECT_EQ(Remembered(kImportExport, "FILE_NAME"), "verbs.TXT");
    // The test files' names are kept apart.
    EXPECT_EQ(Remembered(kTest, "PATH"), "");

    // The next dialog of the four fact text operations, in either direction, starts there.
    dialogs.ExpectFileDialog(false, std::nullopt);
    // An Open of the fact list format reads the section the chapter SaveAs wrote, and even Open
    // does not demand an existing file.
    EXPECT_EQ(ChooseTextFile(kFactListFactTextFormat, K::Open), std::nullopt);
    EXPECT_FALSE(dialogs.LastFileRequest().save);
    EXPECT_FALSE(dialogs.LastFileRequest().mustExist);
    EXPECT_EQ(dialogs.LastFileRequest().initialDir, "/home/ann/lists/");
    EXPECT_EQ(dialogs.LastFileRequest().initialName, "verbs.TXT");
    // Cancel forgets nothing.
    EXPECT_EQ(Remembered(kImportExport, "FILE_NAME"), "verbs.TXT");
}

// Each case seeds "/old/" and "old.txt", expects the exact message and a null result, then checks
// that the seeded values survive.
TEST_F(ChooseTextFileTest, RefusedChoicesAreToldAndNotRemembered) {
    struct Case {
        const TextFileFormat* format;
        const char* section;
        K kind;
        const char* chosen;
        const char* message;
    };
    // Only the name's last extension counts: "/d.txt/verbs" and "v.txt.bak" are refused. For an
    // exam name, a wrong extension gets its own message before the length check: "1234567.doc"
    // gets kTestExtension, not kTooLong. Length is counted in characters: seven "é" are too long
    // although only the bytes would differ. The prefix is case-sensitive: "q_" is refused.
    const Case cases[] = {
        {&kChapterFactTextFormat, kImportExport, K::Open, "/d/verbs.doc", kChapterExtension},
        {&kChapterFactTextFormat, kImportExport, K::SaveAs, "/d/verbs", kChapterExtension},
        {&kFactListFactTextFormat, kImportExport, K::Open, "/d.txt/verbs", kFactListExtension},
        {&kFactListFactTextFormat, kImportExport, K::SaveAs, "/d/v.txt.bak", kFactListExtension},
        {&kExamNameFormat, kTest, K::SaveAs, "/d/1234567.txt", kTooLong},
        {&kExamNameFormat, kTest, K::SaveAs, "/d/1234567.doc", kTestExtension},
        {&kExamNameFormat, kTest, K::SaveAs, "/d/ééééééé.txt", kTooLong},
        {&kQuestionSheetFormat, kTest, K::Open, "/d/A_123456.txt", kPrefix},
        {&kQuestionSheetFormat, kTest, K::Open, "/d/q_123456.txt", kPrefix},
        {&kQuestionSheetFormat, kTest, K::Open, "/d/Q_123456.rtf", kTestExtension},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        Remember(c.section, "/old/", "old.txt");
        dialogs.ExpectFileDialog(c.kind == K::SaveAs, c.chosen).ExpectMessage(c.message);
        EXPECT_EQ(ChooseTextFile(*c.format, c.kind), std::nullopt);
        // This also proves that the expected message box was shown.
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(Remembered(c.section, "PATH"), "/old/");
        EXPECT_EQ(Remembered(c.section, "FILE_NAME"), "old.txt");
    }
}

TEST_F(ChooseTextFileTest, AnExamNameOfUpToSixCharactersIsTaken) {
    // Six two-byte characters pass, as does a one-character name; the limit is on characters
    // before ".txt".
    for (const char* name : {"123456.txt", "123456.TXT", "äöüäöü.txt", "a.txt"}) {
        SCOPED_TRACE(name);
        dialogs.ExpectFileDialog(true, std::string("/tests/") + name);
        EXPECT_EQ(ChooseTextFile(kExamNameFormat, K::SaveAs, true), std::string("/tests/") + name);
        EXPECT_TRUE(dialogs.LastFileRequest().askBeforeReplace);
        EXPECT_EQ(Remembered(kTest, "PATH"), "/tests/");
        EXPECT_EQ(Remembered(kTest, "FILE_NAME"), name);
    }
}

// Until a folder is remembered for a kind of file, its dialogs start in the open book's folder
// (else the last book's), not wherever the program was started; a remembered folder wins.
TEST_F(ChooseTextFileTest, DialogsStartInTheBooksFolder) {
    // learningFilesStartIn differs from startsIn only in the third case: the learning file dialogs
    // ignore a remembered text file folder and still start in the book's folder.
    struct Case {
        const char* bookFile;
        const char* lastFile;
        const char* remembered;
        const char* startsIn;
        const char* learningFilesStartIn;
    };
    const Case cases[] = {
        {"/books/bio/cells.sdz", "/old/last.sdz", "", "/books/bio/", "/books/bio/"},
        {"", "/old/last.sdz", "", "/old/", "/old/"},
        {"/books/bio/cells.sdz", "", "/home/ann/lists/", "/home/ann/lists/", "/books/bio/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bookFile + std::string(" | ") + c.lastFile + " | " + c.remembered);
        theBook.m_fileName = c.bookFile;
        profile->Write(kLastFileSection, kLastFileKey, c.lastFile);
        // An empty PATH stands for no folder remembered yet.
        Remember(kImportExport, c.remembered, "");
        dialogs.ExpectFileDialog(false, std::nullopt);
        // Only the request is checked here, so the cancelled result is not looked at.
        ChooseTextFile(kChapterFactTextFormat, K::Open);
        EXPECT_EQ(dialogs.LastFileRequest().initialDir, c.startsIn);
        EXPECT_EQ(LearningFileDialog(true).initialDir, c.learningFilesStartIn);
        EXPECT_EQ(LearningFileDialog(false).initialDir, c.learningFilesStartIn);
    }
}

// The "Q_" prefix is stripped before the name is stored, so the exam format, which shares kTest,
// can propose the bare name.
TEST_F(ChooseTextFileTest, QuestionSheetsAreProposedWithTheirPrefixAndRememberedWithout) {
    // Nothing remembered yet: just the prefix.
    dialogs.ExpectFileDialog(false, "/tests/Q_123456.txt");
    // With nothing remembered the dialog proposes just the prefix, "Q_", and no folder.
    EXPECT_EQ(ChooseTextFile(kQuestionSheetFormat, K::Open), "/tests/Q_123456.txt");
    EXPECT_EQ(dialogs.LastFileRequest().initialName, "Q_");
    EXPECT_EQ(dialogs.LastFileRequest().initialDir, "");
    EXPECT_EQ(Remembered(kTest, "PATH"), "/tests/");
    EXPECT_EQ(Remembered(kTest, "FILE_NAME"), "123456.txt");

    // The exam that follows proposes the bare name, the next check the question sheet.
    dialogs.ExpectFileDialog(true, std::nullopt);
    ChooseTextFile(kExamNameFormat, K::SaveAs);
    EXPECT_EQ(dialogs.LastFileRequest().initialDir, "/tests/");
    EXPECT_EQ(dialogs.LastFileRequest().initialName, "123456.txt");
    dialogs.ExpectFileDialog(false, std::nullopt);
    // The question sheet dialog puts the prefix back on the stored bare name, proposing
    // "Q_123456.txt".
    ChooseTextFile(kQuestionSheetFormat, K::Open);
    EXPECT_EQ(dialogs.LastFileRequest().initialName, "Q_123456.txt");
}

}  // namespace
}  // namespace ovelle
