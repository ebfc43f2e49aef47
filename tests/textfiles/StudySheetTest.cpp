/*
 * Checks that a study sheet is built from a filled-in question sheet and its answer sheet. Each
 * test writes both sheets into a temporary directory and calls CreateStudySheet on the paths
 * StudySheetPathsFor derives from the question sheet's name. It then compares the study file, read
 * back, with expected text passed through test::OnDisk. The Sheets helper builds both sheets from
 * the capitals book as FormatBookExam formats it, and FilledIn types answers into the blank lines
 * under chosen items. A written item appears as its line, a tab-indented solution and, when it was
 * answered wrongly, the typed answer in parentheses.
 */
#include "textfiles/StudySheet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "tests/support/core/AccentedFacts.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"
#include "textfiles/ExamSheets.h"

namespace ovelle {
namespace {

using test::ReadDiskText;
using test::TempDir;
using test::WriteText;

// Passed to FormatBookExam and repeated word for word in kCopiedLines, so the two must change
// together.
const std::string kSheetDate = "Saturday, March 04, 2000  - 14:05";

// Fixed text at the top of every study sheet, with the font name given to CreateStudySheet in its
// first line; SheetWithoutBookNameGivesTheFixedTextOnly shows it is written even when nothing else
// is.
const std::string kStudyHeader =
    "Font Used in this Learning File: Arial\n\n"
    "Tip: Simply write by hand each correct answer 3 times to reinforce your knowledge.\n\n"
    "After you load this file into your word processor, be certain to format the\n"
    "text using the same font you use in your learning file.\n\n"
    "If you did not answer a question at all, only the correct answer will be shown.\n\n"
    "If your answer was incorrect, it will be located in brackets behind the\n"
    "correct answer. To keep your learning accurate, delete the incorrect answers\n"
    "before printing and practicing the correct answers!\n\n";
// The book name, date and name lines copied from the question sheet; it ends with the name line's
// own line end, and each expected chapter heading then starts with an empty line.
const std::string kCopiedLines =
    "Book Name: Capitals\n\n"
    "Date: Saturday, March 04, 2000  - 14:05\n\n"
    "Name: Sam Learner\n";

// The question sheet of the capitals book with the answers typed where they belong (the second
// empty line under each item); items not in `typed` stay unanswered.
std::string FilledIn(const std::string& questions,
                     const std::map<std::string, std::string>& typed) {
    std::string filled = questions;
    for (const auto& [item, answer] : typed) {
        // In the blank question sheet an item is followed by four line ends; the replacement keeps
        // four, so the line count is unchanged and later items stay in step. Example: "3.
        // Italy\n\n\n\n" becomes "3. Italy\n\nRome\n\n", which puts the answer on the second line
        // under the item.
        const std::string blank = item + "\n\n\n\n";
        const std::size_t at = filled.find(blank);
        // An item missing from the sheet fails the test, with the item named in the message.
        EXPECT_NE(at, std::string::npos) << item;
        filled.replace(at, blank.size(), item + "\n\n" + answer + "\n\n");
    }
    return filled;
}

struct Sheets {
    // Holds all three files for as long as the Sheets object lives.
    TempDir dir;
    StudySheetPaths paths;

    // Typed answers are keyed by item line; any item left out of the map stays blank.
    explicit Sheets(const std::map<std::string, std::string>& typed, bool lastLineEnd = true) {
        MPT_Book book;
        test::FillCapitalsBook(book);
        // Formats the capitals book with an empty second argument and the fixed date, so the
        // copied lines match kCopiedLines.
        const ExamSheets exam = FormatBookExam(book, {}, kSheetDate);
        paths = StudySheetPathsFor(dir.File("Q_123456.txt"));
        std::string questions = FilledIn(exam.questions, typed);
        // Only meaningful when the last item has been typed in; both callers type item 5.
        if (!lastLineEnd) {
            // The last answer typed on the last line, nothing after it.
            questions.erase(questions.size() - 2);
        }
        WriteText(paths.questions, questions);
        // The answer sheet is written as formatted, with no change.
        WriteText(paths.answers, exam.answers);
    }

    // A failed creation fails the test, but the study path is still read and returned.
    std::string Study() {
        EXPECT_TRUE(CreateStudySheet(paths, "Arial").Ok());
        return ReadDiskText(paths.study);
    }
};

// The right answer for each of the five items of the capitals book; tests erase or override
// entries to make an item wrong or unanswered.
const std::map<std::string, std::string> kAllRight = {{"1. France", "Paris"},
                                                      {"2. Spain", "Madrid"},
                                                      {"3. Italy", "Rome"},
                                                      {"4. to go", "aller"},
                                                      {"5. to be", "etre"}};

// The three paths differ only in the Q_, A_ or S_ prefix; the directory and the rest of the name
// are kept.
TEST(StudySheet, NamesFollowTheQuestionSheet) {
    const StudySheetPaths paths = StudySheetPathsFor("/t/Q_123456.txt");
    EXPECT_EQ(paths.questions, "/t/Q_123456.txt");
    EXPECT_EQ(paths.answers, "/t/A_123456.txt");
    EXPECT_EQ(paths.study, "/t/S_123456.txt");
    EXPECT_EQ(StudySheetFinishedMessage(paths),
              "Finished!\n\nThe study sheet file is:\n\n/t/S_123456.txt");
}

// With every answer right, no item is written, but every chapter heading still is.
TEST(StudySheet, AllRightGivesTheHeadingsOnly) {
    Sheets sheets(kAllRight);
    EXPECT_EQ(sheets.Study(), test::OnDisk(kStudyHeader + kCopiedLines +
                                           "\nChapter: Europe\n\n\nChapter: Verbs\n\n"));
}

struct ItemCase {
    const char* name;
    std::string typed;  // for item 4, "to go" / "aller"; "" leaves it unanswered
    std::string written;
};

class StudyItems : public testing::TestWithParam<ItemCase> {};

// Item 4 is erased and typed back from the row unless the row leaves it empty, so it alone can
// differ; its expected text follows the Verbs heading, the chapter that holds it.
TEST_P(StudyItems, WrongAndUnansweredItemsAreWritten) {
    auto typed = kAllRight;
    typed.erase("4. to go");
    if (!GetParam().typed.empty()) {
        typed["4. to go"] = GetParam().typed;
    }
    Sheets sheets(typed);
    EXPECT_EQ(sheets.Study(),
              test::OnDisk(kStudyHeader + kCopiedLines +
                           "\nChapter: Europe\n\n\nChapter: Verbs\n\n" + GetParam().written));
}

// The comparison is exact: letter case, a trailing blank or a leading blank each make the answer
// wrong, and the typed text is copied unchanged inside the parentheses.
INSTANTIATE_TEST_SUITE_P(
    Table, StudyItems,
    testing::Values(ItemCase{"Wrong", "allez", "4. to go\n\n\taller (allez)\n\n"},
                    ItemCase{"Unanswered", "", "4. to go\n\n\taller\n\n"},
                    ItemCase{"LetterCase", "Aller", "4. to go\n\n\taller (Aller)\n\n"},
                    ItemCase{"ExtraBlank", "aller ", "4. to go\n\n\taller (aller )\n\n"},
                    ItemCase{"LeadingBlank", " aller", "4. to go\n\n\taller ( aller)\n\n"},
                    ItemCase{"Right", "aller", ""}),
    [](const testing::TestParamInfo<ItemCase>& row) { return row.param.name; });

// The first block checks an all-right sheet; the second makes the last answer wrong, so the text
// cut off without a line end is still compared and copied whole.
TEST(StudySheet, LastAnswerWithoutLineEndIsComparedAsIfItHadOne) {
    {
        Sheets sheets(kAllRight, /*lastLineEnd=*/false);
        EXPECT_EQ(sheets.Study(), test::OnDisk(kStudyHeader + kCopiedLines +
                                               "\nChapter: Europe\n\n\nChapter: Verbs\n\n"));
    }
    auto typed = kAllRight;
    typed["5. to be"] = "x";
    Sheets sheets(typed, /*lastLineEnd=*/false);
    EXPECT_EQ(sheets.Study(),
              test::OnDisk(kStudyHeader + kCopiedLines +
                           "\nChapter: Europe\n\n\nChapter: Verbs\n\n5. to be\n\n\tetre (x)\n\n"));
}

// A question sheet filled in a Linux editor (UTF-8, the accents composed or not) against the
// answer sheet of a book made on Windows: answers compare as texts, and the wrong one is
// written with the bytes of the lines it copies.
TEST(StudySheet, Utf8AnswersMatchAWindows1252AnswerSheet) {
    MPT_Book book;
    book.m_bookName = "Spanish";
    book.m_owner = "Sam Learner";
    // One chapter holding the accented facts, with question and answer only.
    MPT_Chapter& chapter = test::AddChapter(book, "Spanish", {});
    for (const test::AccentedFact& fact : test::WindowsFacts()) {
        MPT_Fact& f = chapter.m_facts.emplace_back();
        f.m_question = fact.question;
        f.m_answer = fact.answer;
    }
    TempDir dir;
    const ExamSheets exam = FormatBookExam(book, {}, kSheetDate);
    const StudySheetPaths paths = StudySheetPathsFor(dir.File("Q_es.txt"));
    // Every typed answer here except item 4's is meant to match its solution as text, although it
    // is typed in UTF-8.
    WriteText(paths.questions, FilledIn(exam.questions, {{"1. Pa\xEDs de Madrid",
                                                          "Espa\xC3\xB1"
                                                          "a"},
                                                         {"2. \xBF"
                                                          "C\xF3mo?",
                                                          "\xC2\xBF"
                                                          "Co\xCC\x81mo est\xC3\xA1s?"},
                                                         {"3. Water freezes at",
                                                          "0\xC2\xB0"
                                                          "C"},
                                                         {"4. It is", "it's"},
                                                         {"5. One euro", "1 \xE2\x82\xAC"}}));
    WriteText(paths.answers, exam.answers);
    ASSERT_TRUE(CreateStudySheet(paths, "Arial").Ok());
    // Only item 4 is written; its typed answer is ASCII, so the sheet keeps the book's bytes for
    // the solution.
    EXPECT_EQ(ReadDiskText(paths.study),
              test::OnDisk(kStudyHeader + "Book Name: Spanish\n\n"
                                          "Date: Saturday, March 04, 2000  - 14:05\n\n"
                                          "Name: Sam Learner\n"
                                          "\nChapter: Spanish\n\n"
                                          "4. It is\n\n\tit\x92s (it's)\n\n"));
}

// A sheet is written in one encoding: when a UTF-8 answer typed in a Linux editor is copied
// next to the Windows-1252 item and solution of a Windows-made book, the whole sheet is UTF-8;
// with nothing but ASCII typed it keeps the book's bytes, as an old sheet always had them.
TEST(StudySheet, EachSheetIsInOneEncoding) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> typed;  // by item line as the question sheet has it
        std::string expected;                      // after the copied header lines
    };
    const std::string spain = "1. Pa\xEDs de Madrid";
    const std::string itIs = "4. It is";
    // Only the first row types a UTF-8 answer that gets copied, so only its expected lines are
    // re-encoded; the other two keep the book's bytes.
    const Case cases[] = {
        {"UTF-8 answer next to Windows-1252 lines",
         {{spain, "Espa\xC3\xB1o"}, {itIs, "it's"}},
         "1. Pa\xC3\xADs de Madrid\n\n\tEspa\xC3\xB1"
         "a (Espa\xC3\xB1o)\n\n"
         "4. It is\n\n\tit\xE2\x80\x99s (it's)\n\n"},
        {"ASCII answers keep the book's bytes",
         {{spain, "Espana"}, {itIs, "it's"}},
         "1. Pa\xEDs de Madrid\n\n\tEspa\xF1"
         "a (Espana)\n\n"
         "4. It is\n\n\tit\x92s (it's)\n\n"},
        {"a Windows-1252 answer stays Windows-1252",
         {{spain, "Espa\xF1o"}, {itIs, "it's"}},
         "1. Pa\xEDs de Madrid\n\n\tEspa\xF1"
         "a (Espa\xF1o)\n\n"
         "4. It is\n\n\tit\x92s (it's)\n\n"},
    };
    MPT_Book book;
    book.m_bookName = "Spanish";
    book.m_owner = "Sam Learner";
    MPT_Chapter& chapter = test::AddChapter(book, "Spanish", {});
    for (const test::AccentedFact& fact : test::WindowsFacts()) {
        MPT_Fact& f = chapter.m_facts.emplace_back();
        f.m_question = fact.question;
        f.m_answer = fact.answer;
    }
    const ExamSheets exam = FormatBookExam(book, {}, kSheetDate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so the three right answers can be added; emplace leaves alone any key the row
        // already set.
        std::map<std::string, std::string> typed = c.typed;
        // The others right, so only the two items above are written.
        typed.emplace(
            "2. \xBF"
            "C\xF3mo?",
            "\xBF"
            "C\xF3mo est\xE1s?");
        typed.emplace("3. Water freezes at",
                      "0\xC2\xB0"
                      "C");
        typed.emplace("5. One euro", "1 \xE2\x82\xAC");
        // A fresh directory for each row, so no row reads another row's files.
        TempDir dir;
        const StudySheetPaths paths = StudySheetPathsFor(dir.File("Q_es.txt"));
        WriteText(paths.questions, FilledIn(exam.questions, typed));
        WriteText(paths.answers, exam.answers);
        ASSERT_TRUE(CreateStudySheet(paths, "Arial").Ok());
        EXPECT_EQ(ReadDiskText(paths.study),
                  test::OnDisk(kStudyHeader +
                               "Book Name: Spanish\n\n"
                               "Date: Saturday, March 04, 2000  - 14:05\n\n"
                               "Name: Sam Learner\n"
                               "\nChapter: Spanish\n\n" +
                               c.expected));
    }
}

// The question sheet has no Book Name line, so nothing past the fixed header is written, although
// item 1 is unanswered.
TEST(StudySheet, SheetWithoutBookNameGivesTheFixedTextOnly) {
    TempDir dir;
    const StudySheetPaths paths = StudySheetPathsFor(dir.File("Q_x.txt"));
    WriteText(paths.questions, "Date: today\n\nName: me\n\n\n\n1. a\n\n\n\n");
    WriteText(paths.answers, "Name: me\n\n\n\n1. a\n\n\tb\n\n");
    ASSERT_TRUE(CreateStudySheet(paths, "Arial").Ok());
    EXPECT_EQ(ReadDiskText(paths.study), test::OnDisk(kStudyHeader));
}

// The sheets are read line by line in step, so an answer typed right under the item leaves the
// answer line empty, and item 5 is written as unanswered.
TEST(StudySheet, AnswerOnTheWrongLineIsReadOutOfStep) {
    // Typed right under the item: the line that should hold the answer is empty.
    auto typed = kAllRight;
    typed.erase("5. to be");
    Sheets sheets(typed);
    std::string questions = ReadDiskText(sheets.paths.questions);
    // The sheet on disk has CR LF line ends, so the blank is searched and replaced in that form
    // and written back as raw bytes.
    const std::string blank = "5. to be\r\n\r\n\r\n\r\n";
    questions.replace(questions.find(blank), blank.size(), "5. to be\r\netre\r\n\r\n\r\n");
    test::WriteAllBytes(sheets.paths.questions, test::BytesOf(questions));
    EXPECT_EQ(sheets.Study(), test::OnDisk(kStudyHeader + kCopiedLines +
                                           "\nChapter: Europe\n\n\nChapter: Verbs\n\n"
                                           "5. to be\n\n\tetre\n\n"));
}

// Each call stops at the first file it can't open: the question sheet is missing, then the answer
// sheet, then a directory stands where the study sheet goes.
TEST(StudySheet, MissingFilesHaveTheirMessages) {
    TempDir dir;
    StudySheetPaths paths = StudySheetPathsFor(dir.File("Q_1.txt"));
    EXPECT_EQ(CreateStudySheet(paths, "Arial").message,
              "Unable to open file to contain the exam questions!");
    WriteText(paths.questions, "Book Name: b\n");
    EXPECT_EQ(CreateStudySheet(paths, "Arial").message,
              "Unable to open file to contain the exam answers!");
    WriteText(paths.answers, "Name: n\n");
    ASSERT_EQ(mkdir(paths.study.c_str(), 0700), 0);
    EXPECT_EQ(CreateStudySheet(paths, "Arial").message,
              "Unable to open file to contain the study sheet!");
    // The failed calls leave the directory with only the two sheets and the S_1.txt directory.
    EXPECT_EQ(test::DirectoryEntries(dir.Path()),
              (std::vector<std::string>{"A_1.txt", "Q_1.txt", "S_1.txt"}));
}

// 3000 = 1022 + 1022 + 956 and 2044 = 1022 + 1022. The expected text pairs the first 1022 x's as
// the item with the first 1022 y's as its solution. The last 956 x's, with the lone CR before CR
// LF kept, are the typed answer; the bytes after that line do not appear.
TEST(StudySheet, LongLinesAndOddBytesArePairedPieceByPiece) {
    TempDir dir;
    const StudySheetPaths paths = StudySheetPathsFor(dir.File("Q_1.txt"));
    // The item and the typed answer are longer than a line buffer: they pair up in pieces.
    std::string q = "Book Name: b\r\nDate: d\r\nName: n\r\n\r\n";
    q += std::string(3000, 'x') + "\r\r\n" + std::string("\0\xff\r", 3);
    test::WriteAllBytes(paths.questions, test::BytesOf(q));
    test::WriteAllBytes(paths.answers,
                        test::BytesOf("Name: n\r\n\r\n\r\n" + std::string(2044, 'y') + "\r\n"));
    ASSERT_TRUE(CreateStudySheet(paths, "Arial").Ok());
    EXPECT_EQ(ReadDiskText(paths.study),
              test::OnDisk(kStudyHeader + "Book Name: b\n\nDate: d\n\nName: n\n" +
                           std::string(1022, 'x') + "\n" + std::string(1022, 'y') + " (" +
                           std::string(956, 'x') + "\r)\n\n"));
}

}  // namespace
}  // namespace ovelle
