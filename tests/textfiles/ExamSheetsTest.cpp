/*
 * Checks the exam export, which builds a question sheet and an answer sheet from a book or
 * chapter. The sheets are written as Q_ and A_ files beside a chosen name, and a failure leaves
 * any existing sheets unchanged. The two headers differ in wording but have the same number of
 * lines, so from the book name on each question line lines up with the matching answer line.
 */
#include "textfiles/ExamSheets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"

namespace ovelle {
namespace {

using test::OnDisk;
using test::ReadDiskText;
using test::TempDir;

// Passed in as text; the date test below shows SheetDateText producing this exact format.
const std::string kDate = "Saturday, March 04, 2000  - 14:05";

// Splits at LF and drops the empty piece after the final LF; a text that does not end in LF fails
// the check.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, text.size()) << "text does not end in a line end";
    return lines;
}

// Eleven lines come before "Book Name", so that line is index 11 in both sheets.
const std::string kQuestionHeader =
    "Font Used in this Learning File: Tahoma\n\n"
    "Tip: On a formal test answer all questions. On a learning pre-test \n"
    "only answer a question if you feel confident that you truly know the answer.\n"
    "This will prevent you from reinforcing incorrect knowledge while you are learning.\n\n"
    "After you load this file into your word processor, be certain to format the\n"
    "text using the same font you use in your learning file. You can either type\n"
    "your answers into the computer, write them on a piece of paper, or print this\n"
    "learning pre-test and write you answers in the spaces provided.\n\n"
    "Book Name: Capitals\n\n"
    "Date: Saturday, March 04, 2000  - 14:05\n\n"
    "Name: Sam Learner\n\n";
// The five extra line ends pad this header to eleven lines before "Book Name", matching the
// question header.
const std::string kAnswerHeader =
    "Font Used in this Learning File: Tahoma\n\n"
    "This answer sheet is formatted to make checking your answers as easy as possible.\n"
    "You can put it side-by-side with your answers on your computer screen, or print\n"
    "this file onto paper. \n"
    "Be certain to use the same font as you use in the learning file.\n"
    "\n\n\n\n\n"
    "Book Name: Capitals\n\n"
    "Date: Saturday, March 04, 2000  - 14:05\n\n"
    "Name: Sam Learner\n\n";

// The chapter "Empty" has no facts and is left out, while the numbering carries on across
// chapters, so Verbs starts at 4.
TEST(ExamSheets, WholeBookSkipsChaptersWithoutFactsAndNumbersThrough) {
    MPT_Book book;
    test::FillCapitalsBook(book);
    const ExamSheets sheets = FormatBookExam(book, {}, kDate);
    EXPECT_EQ(sheets.questions, kQuestionHeader +
                                    "Chapter: Europe\n\n"
                                    "1. France\n\n\n\n2. Spain\n\n\n\n3. Italy\n\n\n\n"
                                    "Chapter: Verbs\n\n"
                                    "4. to go\n\n\n\n5. to be\n\n\n\n");
    EXPECT_EQ(sheets.answers, kAnswerHeader +
                                  "Chapter: Europe\n\n"
                                  "1. France\n\n\tParis\n\n2. Spain\n\n\tMadrid\n\n"
                                  "3. Italy\n\n\tRome\n\n"
                                  "Chapter: Verbs\n\n"
                                  "4. to go\n\n\taller\n\n5. to be\n\n\tetre\n\n");
    // Line k of one sheet goes with line k of the other from the book name on.
    const auto q = Lines(sheets.questions);
    const auto a = Lines(sheets.answers);
    ASSERT_EQ(q.size(), a.size());
    // Eleven header lines, six for the book name, date and name with their blanks, two per chapter
    // line, and four per fact give 41 lines.
    EXPECT_EQ(q.size(), 11u + 6u + 2u * 2u + 5u * 4u);
    EXPECT_EQ(q[11], "Book Name: Capitals");
    EXPECT_EQ(a[11], q[11]);
}

// Options are given with designated initializers; only number and swap are used here.
struct OptionCase {
    const char* name;
    ExamOptions options;
    std::vector<std::size_t> selected;  // empty: the whole chapter
    std::string questions;              // after the header and the chapter line
    std::string answers;
};

class ChapterTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ChapterTest, ItemsFollowTheOptions) {
    MPT_Book book;
    test::FillCapitalsBook(book);
    const MPT_Chapter& europe = *book.m_chapters[0];
    const OptionCase& c = GetParam();
    const ExamSheets sheets = c.selected.empty()
                                  ? FormatChapterExam(book, europe, c.options, kDate)
                                  : FormatChapterExam(book, europe, c.selected, c.options, kDate);
    EXPECT_EQ(sheets.questions, kQuestionHeader + "Chapter: Europe\n\n" + c.questions);
    EXPECT_EQ(sheets.answers, kAnswerHeader + "Chapter: Europe\n\n" + c.answers);
    EXPECT_EQ(Lines(sheets.questions).size(), Lines(sheets.answers).size());
}

// Selection {2, 0} is written as France then Italy, numbered 1 and 2, so the facts follow chapter
// order and not selection order.
INSTANTIATE_TEST_SUITE_P(
    Table, ChapterTest,
    testing::Values(
        OptionCase{"Numbered",
                   {},
                   {},
                   "1. France\n\n\n\n2. Spain\n\n\n\n3. Italy\n\n\n\n",
                   "1. France\n\n\tParis\n\n2. Spain\n\n\tMadrid\n\n3. Italy\n\n\tRome\n\n"},
        OptionCase{"NotNumbered",
                   {.number = false},
                   {},
                   "France\n\n\n\nSpain\n\n\n\nItaly\n\n\n\n",
                   "France\n\n\tParis\n\nSpain\n\n\tMadrid\n\nItaly\n\n\tRome\n\n"},
        OptionCase{"Swapped",
                   {.swap = true},
                   {},
                   "1. Paris\n\n\n\n2. Madrid\n\n\n\n3. Rome\n\n\n\n",
                   "1. Paris\n\n\tFrance\n\n2. Madrid\n\n\tSpain\n\n3. Rome\n\n\tItaly\n\n"},
        OptionCase{"SelectedThreeAndOne",
                   {},
                   {2, 0},
                   "1. France\n\n\n\n2. Italy\n\n\n\n",
                   "1. France\n\n\tParis\n\n2. Italy\n\n\tRome\n\n"},
        OptionCase{"SelectedSwappedUnnumbered",
                   {.number = false, .swap = true},
                   {1},
                   "Madrid\n\n\n\n",
                   "Madrid\n\n\tSpain\n\n"}),
    [](const testing::TestParamInfo<OptionCase>& row) { return row.param.name; });

// With no facts in any chapter, no chapter line appears at all.
TEST(ExamSheets, BookWithoutFactsGivesTheHeadersOnly) {
    MPT_Book book;
    test::FillCapitalsBook(book);
    book.m_chapters[0]->m_facts.clear();
    book.m_chapters[2]->m_facts.clear();
    const ExamSheets sheets = FormatBookExam(book, {}, kDate);
    EXPECT_EQ(sheets.questions, kQuestionHeader);
    EXPECT_EQ(sheets.answers, kAnswerHeader);
}

TEST(ExamSheets, DateTextHasFullNamesAndTwoBlanks) {
    // 2000-03-04 14:05:09 UTC; the tests run in the UTC zone.
    EXPECT_EQ(SheetDateText(952178709), kDate);
}

// The older, longer answer file is replaced whole. Only the two prefixed sheets exist afterwards.
TEST(ExamSheets, SheetsAreWrittenBesideTheChosenName) {
    TempDir dir;
    const ExamSheetPaths paths = ExamSheetPathsFor(dir.File("123456.txt"));
    EXPECT_EQ(paths.questions, dir.File("Q_123456.txt"));
    EXPECT_EQ(paths.answers, dir.File("A_123456.txt"));
    test::WriteText(paths.answers, "an older answer sheet, longer than the new one\n");
    const ExamSheets sheets{"q\nline\n", "a\nline\n"};
    ASSERT_TRUE(WriteExamSheets(paths, sheets).Ok());
    EXPECT_EQ(ReadDiskText(paths.questions), OnDisk(sheets.questions));
    EXPECT_EQ(ReadDiskText(paths.answers), OnDisk(sheets.answers));
    // The chosen name itself is never written.
    EXPECT_EQ(test::DirectoryEntries(dir.Path()),
              (std::vector<std::string>{"A_123456.txt", "Q_123456.txt"}));
    EXPECT_EQ(BookExamFinishedMessage(paths),
              "Finished!\n\nThe exam file is called:\n\n" + paths.questions +
                  "\n\nThe answer file is called:\n\n" + paths.answers);
}

// The questions sheet is not replaced when the answer sheet cannot be written. When the directory
// itself is missing, the questions sheet fails first and its message is returned.
TEST(ExamSheets, FailedAnswerSheetLeavesBothSheetsAsTheyWere) {
    TempDir dir;
    const ExamSheetPaths paths = ExamSheetPathsFor(dir.File("123456.txt"));
    test::WriteText(paths.questions, "old questions\n");
    // A directory where the answer sheet should go cannot be replaced.
    ASSERT_EQ(mkdir(paths.answers.c_str(), 0700), 0);
    const TextFileResult result = WriteExamSheets(paths, {"new q\n", "new a\n"});
    EXPECT_EQ(result.message, "Unable to open file to contain the exam answers!");
    EXPECT_EQ(ReadDiskText(paths.questions), "old questions\r\n");
    EXPECT_EQ(test::DirectoryEntries(dir.Path()),
              (std::vector<std::string>{"A_123456.txt", "Q_123456.txt"}));

    const ExamSheetPaths nowhere = ExamSheetPathsFor(dir.File("no/123456.txt"));
    EXPECT_EQ(WriteExamSheets(nowhere, {"q\n", "a\n"}).message,
              "Unable to open file to contain the exam questions!");
}

}  // namespace
}  // namespace ovelle
