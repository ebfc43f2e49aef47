/*
 * Checks SearchBook, which returns the indices of the chapters whose question or answer text
 * contains the typed text. A seven-chapter table shows that the match is case-sensitive and exact,
 * that each chapter counts once, and that example names, descriptions and prompts are not
 * searched. The other tests cover embedded NULs and stored or typed text in either UTF-8 or
 * Windows-1252.
 */
#include "textfiles/BookSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/core/AccentedFacts.h"
#include "tests/support/core/TextFileFixtures.h"

namespace ovelle {
namespace {

using test::AddChapter;

// Chapter 0: "Paris" only in an example file name; 1: "paris" in small letters; 2: answer
// "Paris, France"; 3: no facts, "Paris" in its description; 4: three matching facts;
// 5: "Paris" in a question; 6: "Paris" in the prompt only.
void FillSearchBook(MPT_Book& book) {
    AddChapter(book, "Examples", {{"q", "a", "Paris.bmp"}});
    AddChapter(book, "Small", {{"capital", "paris"}});
    AddChapter(book, "Answers", {{"Capital of France?", "Paris, France"}});
    AddChapter(book, "Paris", {});
    AddChapter(book, "Three", {{"Paris", "x"}, {"y", "Paris"}, {"in Paris", "Paris"}});
    AddChapter(book, "Questions", {{"Where is the Eiffel tower? Paris", "a"}});
    // AddChapter returns the new chapter, so its prompt can be set after the facts are added.
    AddChapter(book, "Prompt", {{"q", "a"}}).m_prompt = "Paris";
}

// The expected indices are compared as a whole vector, so they are listed in ascending chapter
// order.
struct SearchCase {
    const char* name;
    std::string text;
    std::vector<std::size_t> chapters;
};

class BookSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(BookSearch, FindsExactSubstringsOfQuestionsAndAnswers) {
    MPT_Book book;
    FillSearchBook(book);
    EXPECT_EQ(SearchBook(book, GetParam().text), GetParam().chapters);
}

// "Blank" finds 2, 4 and 5 because only those chapters have a space in a question or answer.
// "?Paris" finds nothing although chapter 2's question ends in "?" and its answer starts with
// "Paris", so each field is searched on its own.
INSTANTIATE_TEST_SUITE_P(
    Table, BookSearch,
    testing::Values(SearchCase{"CaseCountsAndEachChapterOnce", "Paris", {2, 4, 5}},
                    SearchCase{"SmallLetters", "paris", {1}}, SearchCase{"Phrase", "Paris, F", {2}},
                    SearchCase{"ExampleNotSearched", ".bmp", {}},
                    SearchCase{"DescriptionNotSearched", "Questions", {}},
                    SearchCase{"SpanningQuestionAndAnswer", "?Paris", {}},
                    SearchCase{"Blank", " ", {2, 4, 5}}, SearchCase{"Empty", "", {}},
                    SearchCase{"Absent", "Rome", {}}),
    [](const testing::TestParamInfo<SearchCase>& row) { return row.param.name; });

// The question holds a NUL byte and still matches. The lone byte "\xA9" is the tail of the stored
// UTF-8 é, and it matches nothing, so the search does not compare raw bytes.
TEST(BookSearchText, FindsTheTypedTextInTheDecodedTexts) {
    MPT_Book book;
    AddChapter(book, "A", {{std::string("a\0b", 3), "caf\xc3\xa9"}});
    EXPECT_EQ(SearchBook(book, std::string_view("\0b", 2)), std::vector<std::size_t>{0});
    EXPECT_EQ(SearchBook(book, "f\xc3\xa9"), std::vector<std::size_t>{0});
    // Typed bytes are read by the same rule: Windows-1252 "café" is the text "café".
    EXPECT_EQ(SearchBook(book, "caf\xe9"), std::vector<std::size_t>{0});
    EXPECT_EQ(SearchBook(book, "\xA9"), std::vector<std::size_t>{});
}

TEST(BookSearchText, FindsWordsStoredEitherWayAndNoFalseHits) {
    MPT_Book book;
    test::FillAccentedSearchBook(book);
    // Each row's name goes into its failure message, which tells the failing rows apart.
    for (const test::SearchRow& row : test::AccentedSearchTable()) {
        EXPECT_EQ(SearchBook(book, row.typed), row.chapters) << row.name;
    }
}

}  // namespace
}  // namespace ovelle
