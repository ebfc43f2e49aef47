/*
 * Checks the file-name rules and the remembered dialog choices of the text-file formats. The
 * parameter table runs RefusalOf on each format and path. It expects an empty string for an
 * accepted name, or else the exact refusal message. RememberChoice stores the chosen directory and
 * file name in a profile section, and DialogStartOf reads them back as the next dialog's start.
 */
#include "textfiles/TextFileFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

struct NameCase {
    const char* name;
    const TextFileFormat* format;
    std::string path;
    std::string refusal;
};

class ChosenNames : public testing::TestWithParam<NameCase> {};

TEST_P(ChosenNames, AreAcceptedOrRefusedWithTheirMessage) {
    EXPECT_EQ(RefusalOf(*GetParam().format, GetParam().path), GetParam().refusal);
}

const std::string kChapterExt = "The file to import must have the '.txt' file extention!";
const std::string kFactExt = "The file must have the '.txt' file extention!";
const std::string kTestExt = "The test file must have the '.txt' file extention!";
// The length limit applies to the name without its extension; ExamSixLetters shows that it counts
// characters, not bytes.
const std::string kLength = "The test file name can only be 6 characters (not 8!)";
const std::string kPrefix = "The test file must have the prefix 'Q_'!";

// The extension check ignores letter case and looks only at the file name, not at directories. A
// wrong extension is refused before the length is checked, the Q_ prefix must be upper case, and a
// question sheet has no length limit.
INSTANTIATE_TEST_SUITE_P(
    Table, ChosenNames,
    testing::Values(
        NameCase{"ChapterTxt", &kChapterFactTextFormat, "/d/facts.txt", ""},
        NameCase{"ChapterUpperTxt", &kChapterFactTextFormat, "/d/facts.TXT", ""},
        NameCase{"ChapterDoc", &kChapterFactTextFormat, "/d/facts.doc", kChapterExt},
        NameCase{"ChapterNoExtension", &kChapterFactTextFormat, "/d.txt/facts", kChapterExt},
        NameCase{"FactListXyz", &kFactListFactTextFormat, "/d/facts.xyz", kFactExt},
        NameCase{"FactListTxT", &kFactListFactTextFormat, "/d/facts.TxT", ""},
        NameCase{"ExamSixChars", &kExamNameFormat, "/d/123456.txt", ""},
        NameCase{"ExamSixCharsUpper", &kExamNameFormat, "/d/123456.TXT", ""},
        NameCase{"ExamSevenChars", &kExamNameFormat, "/d/1234567.txt", kLength},
        NameCase{"ExamSixLetters", &kExamNameFormat, "/d/\xc3\xa9t\xc3\xa9s1.txt", ""},
        NameCase{"ExamWrongExtension", &kExamNameFormat, "/d/1234567.doc", kTestExt},
        NameCase{"SheetQ", &kQuestionSheetFormat, "/d/Q_123456.txt", ""},
        NameCase{"SheetLowerQ", &kQuestionSheetFormat, "/d/q_123456.txt", kPrefix},
        NameCase{"SheetA", &kQuestionSheetFormat, "/d/A_123456.txt", kPrefix},
        NameCase{"SheetLongNameAllowed", &kQuestionSheetFormat, "/d/Q_12345678.txt", ""},
        NameCase{"SheetDoc", &kQuestionSheetFormat, "/d/Q_1.doc", kTestExt}),
    [](const testing::TestParamInfo<NameCase>& row) { return row.param.name; });

// Chapter and fact-list formats share LAST_FILE_IMPORT_EXPORT, while the exam and the question
// sheet share LAST_FILE_TEST; with nothing stored, each starts from a pattern or from the bare
// prefix.
TEST(TextFileFormat, ChoicesAreRememberedPerSection) {
    test::TempDir dir;
    Profile profile(dir.File("Ovelle.ini"));
    // Nothing remembered yet.
    EXPECT_EQ(DialogStartOf(kChapterFactTextFormat, profile).fileName, "*.txt");
    EXPECT_EQ(DialogStartOf(kExamNameFormat, profile).fileName, "*.txt");
    EXPECT_EQ(DialogStartOf(kQuestionSheetFormat, profile).fileName, "Q_");

    RememberChoice(kChapterFactTextFormat, "/home/u/facts.txt", profile);
    EXPECT_EQ(profile.Get("LAST_FILE_IMPORT_EXPORT", "PATH"), "/home/u/");
    EXPECT_EQ(profile.Get("LAST_FILE_IMPORT_EXPORT", "FILE_NAME"), "facts.txt");
    const DialogStart factList = DialogStartOf(kFactListFactTextFormat, profile);
    EXPECT_EQ(factList.directory, "/home/u/");
    EXPECT_EQ(factList.fileName, "facts.txt");

    // The question sheet and the exam share their memory; the sheet's prefix is not kept.
    RememberChoice(kQuestionSheetFormat, "/tests/Q_123456.txt", profile);
    EXPECT_EQ(profile.Get("LAST_FILE_TEST", "FILE_NAME"), "123456.txt");
    const DialogStart exam = DialogStartOf(kExamNameFormat, profile);
    EXPECT_EQ(exam.directory, "/tests/");
    EXPECT_EQ(exam.fileName, "123456.txt");
    // The question sheet's start puts the Q_ prefix back on the stored name.
    EXPECT_EQ(DialogStartOf(kQuestionSheetFormat, profile).fileName, "Q_123456.txt");
    // The import/export memory is untouched.
    EXPECT_EQ(DialogStartOf(kChapterFactTextFormat, profile).fileName, "facts.txt");
}

}  // namespace
}  // namespace ovelle
