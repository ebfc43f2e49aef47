/*
 * Checks the three-line fact text format used for exporting and importing chapters: description
 * first, then question, answer and example per fact. The tests cover picking facts, reading whole
 * groups only, keeping line contents byte for byte, cutting long lines into pieces, failure
 * messages, whole-file replacement, appending to a chapter and placing an imported chapter.
 */
#include "textfiles/FactText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"

namespace ovelle {
namespace {

using test::CapitalsEuropeText;
using test::FileExists;
using test::OnDisk;
using test::ReadDiskText;
using test::TempDir;
using test::WriteText;

// Joins each fact's three fields with "|" so that whole chapters can be compared as one vector.
std::vector<std::string> Questions(const MPT_Chapter& chapter) {
    std::vector<std::string> out;
    for (const MPT_Fact& fact : chapter.m_facts) {
        out.push_back(fact.m_question + "|" + fact.m_answer + "|" + fact.m_example);
    }
    return out;
}

TEST(FactText, GroupIsThreeLines) {
    EXPECT_EQ(FormatFactGroup("Q", "A", ""), "Q\nA\n\n");
    MPT_Fact fact;
    fact.m_question = "to go";
    fact.m_answer = "aller";
    fact.m_example = "go.wav";
    EXPECT_EQ(FormatFactGroup(fact), "to go\naller\ngo.wav\n");
}

// Round trip through disk: the description and the facts come back, while the prompt and the
// indent are not carried and come back empty and 0.
TEST(FactText, ExportThenImportGivesTheSameChapter) {
    TempDir dir;
    MPT_Book book;
    test::FillCapitalsBook(book);
    const MPT_Chapter& europe = *book.m_chapters[0];
    const std::string path = dir.File("europe.txt");
    ASSERT_TRUE(WriteFactTextFile(path, FormatFactText(europe)).Ok());
    EXPECT_EQ(ReadDiskText(path), OnDisk(CapitalsEuropeText()));

    std::unique_ptr<MPT_Chapter> imported;
    ASSERT_TRUE(ImportChapterFile(path, imported).Ok());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->m_description, "Europe");
    EXPECT_EQ(Questions(*imported), Questions(europe));
    EXPECT_EQ(imported->m_prompt, "");
    EXPECT_EQ(imported->m_indent, 0);
}

// The picks {5, 2, 9, 2, 40} are written as 2, 5 and 9, so order is sorted, the duplicate appears
// once and the out-of-range 40 is dropped.
TEST(FactText, SelectedFactsAreWrittenInListOrder) {
    MPT_Chapter chapter;
    chapter.m_description = "D";
    for (int i = 0; i < 10; ++i) {
        chapter.m_facts.emplace_back().m_question = "q" + std::to_string(i);
    }
    const std::vector<std::size_t> picked = {5, 2, 9, 2, 40};
    EXPECT_EQ(FormatFactText(chapter, picked), "D\nq2\n\n\nq5\n\n\nq9\n\n\n");
}

// Lines after the description: 3n import n facts, and so do 3n + 1 and 3n + 2.
struct LineCountCase {
    const char* name;
    std::string text;
    std::size_t facts;
};

class FactTextLines : public testing::TestWithParam<LineCountCase> {};

TEST_P(FactTextLines, ImportsWholeGroupsOnly) {
    TempDir dir;
    const std::string path = dir.File("in.txt");
    WriteText(path, GetParam().text);
    MPT_Chapter text;
    ASSERT_TRUE(ReadFactTextFile(path, text).Ok());
    EXPECT_EQ(text.m_facts.size(), GetParam().facts);
    for (std::size_t i = 0; i < text.m_facts.size(); ++i) {
        EXPECT_EQ(text.m_facts[i].m_question, "q" + std::to_string(i + 1));
        EXPECT_EQ(text.m_facts[i].m_answer, "a" + std::to_string(i + 1));
    }
}

// A last example without a line end still completes its group, but "D\nq1\na1" has only two lines
// after the description and imports nothing.
INSTANTIATE_TEST_SUITE_P(
    Counts, FactTextLines,
    testing::Values(LineCountCase{"OnlyDescription", "D\n", 0},
                    LineCountCase{"OneGroup", "D\nq1\na1\n\n", 1},
                    LineCountCase{"TwoGroups", "D\nq1\na1\n\nq2\na2\ne\n", 2},
                    LineCountCase{"TwoGroupsAndOneLine", "D\nq1\na1\n\nq2\na2\ne\nq3\n", 2},
                    LineCountCase{"TwoGroupsAndTwoLines", "D\nq1\na1\n\nq2\na2\ne\nq3\na3\n", 2},
                    LineCountCase{"LastExampleWithoutLineEnd", "D\nq1\na1\ne", 1},
                    LineCountCase{"LastAnswerWithoutLineEnd", "D\nq1\na1", 0}),
    [](const testing::TestParamInfo<LineCountCase>& row) { return row.param.name; });

// Only the CRLF or LF at the end of a line is removed, so the lone CR inside "a\rb" stays.
TEST(FactText, LinesKeepEverythingButTheirLineEnd) {
    TempDir dir;
    const std::string path = dir.File("odd.txt");
    // Blanks stay, a lone CR and a NUL stay, bytes that are not UTF-8 stay.
    std::string bytes = "Desc \r\n q \r\na\rb\r\n";
    bytes += std::string("x\0y\xff\xfe", 5);
    bytes += "\r\n";
    test::WriteAllBytes(path, test::BytesOf(bytes));
    MPT_Chapter text;
    ASSERT_TRUE(ReadFactTextFile(path, text).Ok());
    EXPECT_EQ(text.m_description, "Desc ");
    ASSERT_EQ(text.m_facts.size(), 1u);
    EXPECT_EQ(text.m_facts[0].m_question, " q ");
    EXPECT_EQ(text.m_facts[0].m_answer, "a\rb");
    EXPECT_EQ(text.m_facts[0].m_example, std::string("x\0y\xff\xfe", 5));
}

// A 2049-character line is read as pieces of 1022, 1022 and 5, which form one fact of three lines.
TEST(FactText, LongLineIsReadInPiecesOf1022) {
    TempDir dir;
    const std::string path = dir.File("long.txt");
    const std::string longLine(1022 * 2 + 5, 'x');
    WriteText(path, "D\n" + longLine + "\n");
    MPT_Chapter text;
    ASSERT_TRUE(ReadFactTextFile(path, text).Ok());
    ASSERT_EQ(text.m_facts.size(), 1u);
    EXPECT_EQ(text.m_facts[0].m_question, std::string(1022, 'x'));
    EXPECT_EQ(text.m_facts[0].m_answer, std::string(1022, 'x'));
    EXPECT_EQ(text.m_facts[0].m_example, "xxxxx");
}

// A missing file and a directory both fail to open, while an empty file is reported as having
// nothing to import. A failed write carries a detail text and leaves no file behind.
TEST(FactText, FailuresCarryTheMessageAndPath) {
    TempDir dir;
    MPT_Chapter text;
    const std::string missing = dir.File("missing.txt");
    EXPECT_EQ(ReadFactTextFile(missing, text).message, "Unable to open file:\n\n" + missing);
    const std::string empty = dir.File("empty.txt");
    WriteText(empty, "");
    EXPECT_EQ(ReadFactTextFile(empty, text).message,
              "There is nothing to import in the file:\n\n" + empty);
    EXPECT_EQ(ReadFactTextFile(dir.Path(), text).message, "Unable to open file:\n\n" + dir.Path());

    const std::string cannot = dir.File("no/such/dir.txt");
    const TextFileResult written = WriteFactTextFile(cannot, "D\n");
    EXPECT_EQ(written.message, "Unable to open file:\n\n" + cannot);
    EXPECT_FALSE(written.detail.empty());
    EXPECT_FALSE(FileExists(cannot));
}

// The 5000-byte file is replaced whole and nothing else is left in the directory.
TEST(FactText, ExportReplacesAnExistingFileWhole) {
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteText(path, std::string(5000, 'z'));
    ASSERT_TRUE(WriteFactTextFile(path, "D\nq\na\n\n").Ok());
    EXPECT_EQ(ReadDiskText(path), "D\r\nq\r\na\r\n\r\n");
    EXPECT_EQ(test::DirectoryEntries(dir.Path()), std::vector<std::string>{"out.txt"});
}

// On failure, added is reset from 99 to 0 and the chapter is unchanged. On success, the first line
// is skipped, the chapter keeps "Verbs", and the trailing two-line "to do" group is dropped, so
// added is 1.
TEST(FactText, AppendKeepsTheChapterWhenTheFileFails) {
    TempDir dir;
    MPT_Book book;
    test::FillCapitalsBook(book);
    MPT_Chapter& verbs = *book.m_chapters[2];
    const auto before = Questions(verbs);
    std::size_t added = 99;
    EXPECT_FALSE(AppendFactTextFile(dir.File("missing.txt"), verbs, added).Ok());
    EXPECT_EQ(added, 0u);
    EXPECT_EQ(Questions(verbs), before);

    const std::string path = dir.File("more.txt");
    WriteText(path, "ignored\nto have\navoir\n\nto do\nfaire\n");
    ASSERT_TRUE(AppendFactTextFile(path, verbs, added).Ok());
    EXPECT_EQ(added, 1u);
    auto expected = before;
    expected.push_back("to have|avoir|");
    EXPECT_EQ(Questions(verbs), expected);
    EXPECT_EQ(verbs.m_description, "Verbs");
}

TEST(FactText, ImportedChapterGoesAfterTheSelectedOneOrAtTheEnd) {
    struct Case {
        std::optional<std::size_t> selected;
        std::size_t at;
    };
    // The chapter goes right after the selected one, so selection 0 puts it at 1. No selection, or
    // an out-of-range 7, puts it at the end, index 3, and an empty book takes it at 0.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{std::nullopt, 3}, Case{7, 3}}) {
        MPT_Book book;
        test::FillCapitalsBook(book);
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "New";
        EXPECT_EQ(InsertImportedChapter(book, std::move(chapter), c.selected), c.at);
        ASSERT_EQ(book.m_chapters.size(), 4u);
        EXPECT_EQ(book.m_chapters[c.at]->m_description, "New");
    }
    MPT_Book empty;
    EXPECT_EQ(InsertImportedChapter(empty, std::make_unique<MPT_Chapter>(), std::nullopt), 0u);
    EXPECT_EQ(empty.m_chapters.size(), 1u);
}

}  // namespace
}  // namespace ovelle
