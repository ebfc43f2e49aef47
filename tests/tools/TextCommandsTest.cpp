// The text file commands: export, import, exam, study, checklist and search, on the same
// fixtures as the text file tests, and their refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BookFile.h"
#include "tests/support/core/AccentedFacts.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/tools/ToolTestSupport.h"
#include "textfiles/Checklist.h"
#include "textfiles/ExamSheets.h"

namespace ovelle {
namespace {

using test::DirectoryEntries;
using test::OnDisk;
using test::ReadDiskText;
using test::RunInProcess;
using test::TempDir;
using test::WriteText;

// A fixed date text is passed with --date, so the exam and checklist files can be compared byte
// for byte with the formatters' output rather than holding the time of the run.
const std::string kDate = "Saturday, March 04, 2000  - 14:05";

// Each test gets its own temporary directory holding the capitals fixture saved as a learning
// file, so a command that rewrites the book cannot affect another test.
struct BookDir {
    TempDir dir;
    std::string book = dir.File("Capitals.sdz");

    BookDir() {
        MPT_Book capitals;
        test::FillCapitalsBook(capitals);
        std::string why;
        EXPECT_TRUE(SaveBookFile(book, capitals, why)) << why;
    }

    // Reloads the book from disk and gives each chapter as "description/fact count" in book order,
    // so a test sees exactly what an import wrote.
    std::vector<std::string> Descriptions() const {
        MPT_Book loaded;
        ReadError error;
        EXPECT_EQ(LoadBookFile(book, loaded, error), LoadResult::Ok);
        std::vector<std::string> out;
        for (const auto& chapter : loaded.m_chapters) {
            out.push_back(chapter->m_description + "/" + std::to_string(chapter->m_facts.size()));
        }
        return out;
    }
};

// The fixture's chapters are Europe/3, Empty/0 and Verbs/2. Importing the exported Europe text
// after chapter 1 puts the copy second and shifts the others down.
TEST(ToolExportImport, RoundTripAddsTheSameChapter) {
    BookDir b;
    const std::string text = b.dir.File("europe.txt");
    const auto exported = RunInProcess({"export", b.book, "1", text});
    ASSERT_EQ(exported.code, kToolOk) << exported.err;
    EXPECT_EQ(ReadDiskText(text), OnDisk(test::CapitalsEuropeText()));

    const auto after = RunInProcess({"import", b.book, text, "--after", "1"});
    ASSERT_EQ(after.code, kToolOk) << after.err;
    EXPECT_EQ(b.Descriptions(),
              (std::vector<std::string>{"Europe/3", "Europe/3", "Empty/0", "Verbs/2"}));
    // Without --after the chapter goes to the end.
    const auto atEnd = RunInProcess({"import", b.book, text});
    // After the first import there are four chapters, so the one added at the end makes five.
    ASSERT_EQ(atEnd.code, kToolOk) << atEnd.err;
    EXPECT_EQ(b.Descriptions().back(), "Europe/3");
    EXPECT_EQ(b.Descriptions().size(), 5u);
    // The second export of the imported chapter gives the same bytes.
    const std::string again = b.dir.File("again.TXT");
    // Chapter 5 is the copy added at the end. Exporting it under an upper-case ".TXT" name must be
    // accepted and give the same bytes as the original export, showing the import kept every fact
    // unchanged.
    ASSERT_EQ(RunInProcess({"export", b.book, "5", again}).code, kToolOk);
    EXPECT_EQ(ReadDiskText(again), ReadDiskText(text));
}

struct RefusalCase {
    const char* name;
    // Placeholders are swapped for the test's own paths in the loop below.
    std::vector<std::string> args;  // "BOOK" and "DIR/" are replaced
    std::string message;            // part of what standard error says
    int code = kToolFailed;         // kToolUsage for a command line of the wrong shape
};

class ToolRefusals : public testing::TestWithParam<RefusalCase> {};

// Two text files are set up for the rows: empty.txt is empty, and Q_1.txt holds only a book-name
// line and has no A_1.txt beside it. The directory listing and the book's bytes are taken before
// the run, so a refusal that creates, deletes or rewrites anything fails the test.
TEST_P(ToolRefusals, ExitWithAMessageAndWriteNothing) {
    BookDir b;
    WriteText(b.dir.File("empty.txt"), "");
    WriteText(b.dir.File("Q_1.txt"), "Book Name: x\n");
    const auto before = DirectoryEntries(b.dir.Path());
    const auto bookBytes = test::ReadAllBytes(b.book);
    std::vector<std::string> args;
    // "BOOK" becomes the fixture's path and "DIR/x" becomes x inside the temporary directory, so
    // the table can name paths that only exist once the test runs.
    for (const std::string& arg : GetParam().args) {
        if (arg == "BOOK") {
            args.push_back(b.book);
        } else if (arg.starts_with("DIR/")) {
            args.push_back(b.dir.File(arg.substr(4)));
        } else {
            args.push_back(arg);
        }
    }
    const auto run = RunInProcess(args);
    EXPECT_EQ(run.code, GetParam().code);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Every refusal message must start with the tool's prefix, at position 0 of standard error.
    EXPECT_EQ(run.err.find("ovelle-tool: "), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(DirectoryEntries(b.dir.Path()), before);
    EXPECT_EQ(test::ReadAllBytes(b.book), bookBytes);
}

// The rows cover these refusals: chapter 0 and chapter 4 fall outside the fixture's three
// chapters, and "one" and "+1" are not chapter numbers at all. An exam name longer than six
// characters is refused. Q_1.txt has no answer sheet, while Q_2.txt does not exist. StudyBadBook
// passes a text file as the book. The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolRefusals,
    testing::Values(
        RefusalCase{"ExportChapterZero", {"export", "BOOK", "0", "DIR/o.txt"}, "out of range"},
        RefusalCase{"ExportChapterFour", {"export", "BOOK", "4", "DIR/o.txt"}, "has 3 chapters"},
        // No chapter number at all is the command line's fault (2); a chapter the book lacks
        // is the book's (1), as for every command.
        RefusalCase{
            "ExportChapterWord", {"export", "BOOK", "one", "DIR/o.txt"}, "'one'", kToolUsage},
        RefusalCase{
            "ExportChapterSigned", {"export", "BOOK", "+1", "DIR/o.txt"}, "'+1'", kToolUsage},
        RefusalCase{"ExportNoFacts",
                    {"export", "BOOK", "2", "DIR/o.txt"},
                    "There are no facts in this chapter to work with!"},
        RefusalCase{"ExportDoc",
                    {"export", "BOOK", "1", "DIR/o.doc"},
                    "The file to import must have the '.txt' file extention!"},
        RefusalCase{
            "ExportMissingBook", {"export", "DIR/none.sdz", "1", "DIR/o.txt"}, "cannot open"},
        RefusalCase{"ExportTooFewArguments",
                    {"export", "BOOK", "1"},
                    "usage: ovelle-tool export",
                    kToolUsage},
        RefusalCase{"ImportEmpty",
                    {"import", "BOOK", "DIR/empty.txt"},
                    "There is nothing to import in the file: "},
        RefusalCase{"ImportMissing", {"import", "BOOK", "DIR/none.txt"}, "Unable to open file: "},
        RefusalCase{"ImportAfterOutOfRange",
                    {"import", "BOOK", "DIR/Q_1.txt", "--after", "9"},
                    "out of range"},
        RefusalCase{"ImportAfterWithoutValue",
                    {"import", "BOOK", "DIR/Q_1.txt", "--after"},
                    "--after needs a value",
                    kToolUsage},
        RefusalCase{"ImportUnknownOption",
                    {"import", "BOOK", "DIR/Q_1.txt", "--before", "1"},
                    "unknown or repeated option --before",
                    kToolUsage},
        RefusalCase{"ExamNameTooLong",
                    {"exam", "BOOK", "DIR/1234567.txt"},
                    "The test file name can only be 6 characters (not 8!)"},
        RefusalCase{"ExamChapterWithoutFacts",
                    {"exam", "BOOK", "DIR/1.txt", "--chapter", "2"},
                    "There are no facts in this chapter. I can't create the test!"},
        RefusalCase{"ExamRepeatedOption",
                    {"exam", "BOOK", "DIR/1.txt", "--swap", "--swap"},
                    "repeated option --swap",
                    kToolUsage},
        RefusalCase{"StudyLowerPrefix",
                    {"study", "DIR/q_1.txt"},
                    "The test file must have the prefix 'Q_'!"},
        RefusalCase{"StudyNoAnswerSheet",
                    {"study", "DIR/Q_1.txt"},
                    "Unable to open file to contain the exam answers!"},
        RefusalCase{"StudyNoQuestionSheet",
                    {"study", "DIR/Q_2.txt"},
                    "Unable to open file to contain the exam questions!"},
        RefusalCase{"StudyBadBook",
                    {"study", "DIR/Q_1.txt", "--book", "DIR/Q_1.txt"},
                    "is not a readable learning file"}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return row.param.name; });

// The first run uses default options, so its sheets must equal FormatBookExam with {} on a fresh
// fixture. Standard output lists the question path and then the answer path, one per line.
TEST(ToolExam, SheetsAreTheProgramsAndCanBeMadeAgain) {
    BookDir b;
    MPT_Book capitals;
    test::FillCapitalsBook(capitals);
    const auto run = RunInProcess({"exam", b.book, b.dir.File("123456.txt"), "--date", kDate});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    const ExamSheetPaths paths = ExamSheetPathsFor(b.dir.File("123456.txt"));
    EXPECT_EQ(run.out, paths.questions + "\n" + paths.answers + "\n");
    const ExamSheets expected = FormatBookExam(capitals, {}, kDate);
    EXPECT_EQ(ReadDiskText(paths.questions), OnDisk(expected.questions));
    EXPECT_EQ(ReadDiskText(paths.answers), OnDisk(expected.answers));

    // "--chapter 3" is the Verbs chapter, index 2 of m_chapters. With swap, the answer sheet shows
    // the question side, here "to go", on the tab-indented line.
    const auto chapter = RunInProcess({"exam", b.book, b.dir.File("v.TXT"), "--chapter", "3",
                                       "--swap", "--no-number", "--date", kDate});
    ASSERT_EQ(chapter.code, kToolOk) << chapter.err;
    const ExamSheets swapped = FormatChapterExam(capitals, *capitals.m_chapters[2],
                                                 {.number = false, .swap = true}, kDate);
    EXPECT_EQ(ReadDiskText(b.dir.File("Q_v.TXT")), OnDisk(swapped.questions));
    EXPECT_EQ(ReadDiskText(b.dir.File("A_v.TXT")), OnDisk(swapped.answers));
    EXPECT_NE(ReadDiskText(b.dir.File("A_v.TXT")).find("\tto go\r\n"), std::string::npos);
}

// The test fills in one answer on a generated question sheet. Each question is followed by three
// blank lines, and "allez" is typed into the second of them under question 4.
TEST(ToolStudy, ChecksTheFilledInSheet) {
    BookDir b;
    ASSERT_EQ(RunInProcess({"exam", b.book, b.dir.File("t.txt"), "--date", kDate}).code, kToolOk);
    std::string questions = ReadDiskText(b.dir.File("Q_t.txt"));
    const std::string blank = "4. to go\r\n\r\n\r\n\r\n";
    questions.replace(questions.find(blank), blank.size(), "4. to go\r\n\r\nallez\r\n\r\n");
    test::WriteAllBytes(b.dir.File("Q_t.txt"), test::BytesOf(questions));

    const auto run = RunInProcess({"study", b.dir.File("Q_t.txt"), "--book", b.book});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    EXPECT_EQ(run.out, b.dir.File("S_t.txt") + "\n");
    const std::string study = ReadDiskText(b.dir.File("S_t.txt"));
    EXPECT_EQ(study.find("Font Used in this Learning File: Tahoma\r\n\r\n"), 0u);
    // The study file shows the book's answer with the typed answer in brackets after it, while
    // unanswered question 1 shows just the book's answer.
    EXPECT_NE(study.find("\r\n4. to go\r\n\r\n\taller (allez)\r\n\r\n"), std::string::npos);
    EXPECT_NE(study.find("\r\n1. France\r\n\r\n\tParis\r\n\r\n"), std::string::npos);

    // Without a book the font is a new book's.
    ASSERT_EQ(RunInProcess({"study", b.dir.File("Q_t.txt")}).code, kToolOk);
    EXPECT_EQ(
        ReadDiskText(b.dir.File("S_t.txt")).find("Font Used in this Learning File: Arial\r\n"), 0u);
}

// The checklist name comes from ChecklistPath: "Capitals.sdz" loses its last five characters and
// becomes "Capital_.txt". For an empty book that would be "Empt_.txt", which must not be created.
TEST(ToolChecklist, IsWrittenBesideTheBook) {
    BookDir b;
    const auto run = RunInProcess({"checklist", b.book, "--date", kDate});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    const std::string path = b.dir.File("Capital_.txt");
    EXPECT_EQ(run.out, path + "\n");
    MPT_Book capitals;
    test::FillCapitalsBook(capitals);
    EXPECT_EQ(ReadDiskText(path), OnDisk(FormatChecklist(capitals, kDate)));

    const std::string emptyBook = b.dir.File("Empty.sdz");
    // A book made by "new" has no chapters, so the checklist is refused with the exact message and
    // exit code 1.
    ASSERT_EQ(RunInProcess({"new", emptyBook}).code, kToolOk);
    const auto refused = RunInProcess({"checklist", emptyBook});
    EXPECT_EQ(refused.code, kToolFailed);
    EXPECT_EQ(refused.err,
              "ovelle-tool: There are no chapters in this book. I can't create the checklist!\n");
    EXPECT_FALSE(test::FileExists(b.dir.File("Empt_.txt")));
}

TEST(ToolSearch, ListsChapterNumbersAndDescriptions) {
    BookDir b;
    // "e" matches facts in Europe (1) and Verbs (3). Empty (2) has no facts, and descriptions are
    // not searched, which is why "Empty" finds nothing.
    const auto found = RunInProcess({"search", b.book, "e"});
    ASSERT_EQ(found.code, kToolOk) << found.err;
    EXPECT_EQ(found.out, "1\tEurope\n3\tVerbs\n");
    // Like grep: nothing found is exit 1, a search that cannot be made exit 2.
    const auto absent = RunInProcess({"search", b.book, "paris"});
    EXPECT_EQ(absent.code, kToolFailed);
    EXPECT_EQ(absent.out, "");
    // The description "Empty" is not searched.
    EXPECT_EQ(RunInProcess({"search", b.book, "Empty"}).out, "");
    // A missing book and an empty search text are both exit 2.
    EXPECT_EQ(RunInProcess({"search", b.dir.File("none.sdz"), "e"}).code, kToolUsage);
    const auto empty = RunInProcess({"search", b.book, ""});
    EXPECT_EQ(empty.code, kToolUsage);
    EXPECT_EQ(empty.err, "ovelle-tool: You must enter some words to search for in the chapters\n");
}

TEST(ToolSearch, FindsWhatTheScreenFindsAndPrintsDescriptionsAsUtf8) {
    TempDir dir;
    const std::string path = dir.File("Accents.sdz");
    MPT_Book book;
    test::FillAccentedSearchBook(book);
    // The description is stored as a single Windows-1252 byte. The expected lines take their
    // descriptions from the fixture, so the printed text must be decoded.
    book.m_chapters[2]->m_description = "Caf\xE9";  // printed decoded
    std::string why;
    ASSERT_TRUE(SaveBookFile(path, book, why)) << why;
    const auto descriptions = test::AccentedSearchBook();
    for (const test::SearchRow& row : test::AccentedSearchTable()) {
        SCOPED_TRACE(row.name);
        std::string expected;
        for (const std::size_t i : row.chapters) {
            // Table indices start at 0 and the tool prints chapter numbers from 1, so index 0 is
            // printed as "1\t...".
            expected += std::to_string(i + 1) + "\t" + descriptions[i].description + "\n";
        }
        const auto run = RunInProcess({"search", path, row.typed});
        EXPECT_EQ(run.out, expected);
        // A row that expects no chapters must give empty output and exit 1.
        EXPECT_EQ(run.code, row.chapters.empty() ? kToolFailed : kToolOk);
    }
}

}  // namespace
}  // namespace ovelle
