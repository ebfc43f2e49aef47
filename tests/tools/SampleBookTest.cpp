// The committed sample book must be exactly what its JSON builds, and must show what it is
// there to show.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "model/BookFile.h"
#include "tests/support/core/TempDir.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

const std::string kJson = std::string(OVELLE_SOURCE_DIR) + "/samples/sample.json";
const std::string kBook = std::string(OVELLE_SOURCE_DIR) + "/samples/sample.sdz";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleBook, CommittedFileIsWhatTheJsonBuilds) {
    test::TempDir dir;
    const auto run = test::RunInProcess({"build", kJson, dir.File("sample.sdz")});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    const auto built = test::ReadAllBytes(dir.File("sample.sdz"));
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built, test::ReadAllBytes(kBook))
        << "samples/sample.sdz is out of date: run samples/make-sample.sh";
}

TEST(SampleBook, JsonIsKeptInDumpForm) {
    const auto run = test::RunInProcess({"dump", kBook});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    EXPECT_EQ(run.out, ReadText(kJson));
}

TEST(SampleBook, ShowsWhatASampleShouldShow) {
    MPT_Book book;
    ReadError error;
    ASSERT_EQ(LoadBookFile(kBook, book, error), LoadResult::Ok) << error.what;
    EXPECT_FALSE(book.m_owner.empty());
    EXPECT_FALSE(book.m_bookName.empty());
    EXPECT_FALSE(book.m_authors.empty());
    EXPECT_NE(book.m_overview.find("\r\n"), std::string::npos);
    EXPECT_NE(book.m_journal.find("\r\n"), std::string::npos);
    EXPECT_EQ(book.m_journal.find('\n'), book.m_journal.find("\r\n") + 1);
    EXPECT_NE(book.m_colorCue, 0x00C0C0C0u);
    EXPECT_EQ(book.m_logging, 0);
    EXPECT_GE(book.m_learnTime, 60);
    EXPECT_GE(book.m_editTime, 60);

    const auto& chapters = book.m_chapters;
    auto any = [&chapters](auto predicate) {
        return std::any_of(chapters.begin(), chapters.end(),
                           [&predicate](const auto& c) { return predicate(*c); });
    };
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return c.m_summary == 1 && !c.m_facts.empty(); }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return c.m_mastered == 1 && !c.m_facts.empty(); }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return c.m_indent > 0; }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return !c.m_uStatus.empty(); }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return !c.m_prompt.empty(); }));
    for (const auto& chapter : chapters) {
        EXPECT_FALSE(chapter->m_description.empty());
        for (const auto& fact : chapter->m_facts) {
            EXPECT_FALSE(fact.m_question.empty()) << chapter->m_description;
            EXPECT_FALSE(fact.m_answer.empty()) << fact.m_question;
        }
    }
}

}  // namespace
}  // namespace ovelle
