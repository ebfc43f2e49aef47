// The committed sample book must be exactly what its JSON builds, and must show what it is
// there to show.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "media/core/BookMediaDir.h"
#include "media/core/MediaPath.h"
#include "model/BookFile.h"
#include "tests/support/core/TempDir.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

// Both paths point into the source tree, so these tests check the committed files themselves.
const std::string kJson = std::string(OVELLE_SOURCE_DIR) + "/samples/sample.json";
const std::string kBook = std::string(OVELLE_SOURCE_DIR) + "/samples/sample.sdz";

// Reads the whole file byte for byte; a file that can't be opened records a failure and yields an
// empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleBook, CommittedFileIsWhatTheJsonBuilds) {
    test::TempDir dir;
    // Building into a temporary folder and comparing byte for byte makes any change to the JSON or
    // to the writer show here.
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
    // The JSON must equal the book's dump exactly, formatting included, so it stays in the form
    // dump writes.
    EXPECT_EQ(run.out, ReadText(kJson));
}

TEST(SampleBook, ShowsWhatASampleShouldShow) {
    MPT_Book book;
    ReadError error;
    ASSERT_EQ(LoadBookFile(kBook, book, error), LoadResult::Ok) << error.what;
    EXPECT_FALSE(book.m_owner.empty());
    EXPECT_FALSE(book.m_bookName.empty());
    EXPECT_FALSE(book.m_authors.empty());
    // The overview and the journal keep CRLF line ends.
    EXPECT_NE(book.m_overview.find("\r\n"), std::string::npos);
    EXPECT_NE(book.m_journal.find("\r\n"), std::string::npos);
    // The first '\n' in the journal is the one right after the '\r' of the first "\r\n", so no
    // bare line feed comes before it.
    EXPECT_EQ(book.m_journal.find('\n'), book.m_journal.find("\r\n") + 1);
    EXPECT_NE(book.m_colorCue, 0x00C0C0C0u);
    EXPECT_EQ(book.m_logging, 0);
    EXPECT_GE(book.m_learnTime, 60);
    EXPECT_GE(book.m_editTime, 60);

    const auto& chapters = book.m_chapters;
    // True when predicate holds for at least one chapter; each chapter is reached through its
    // pointer and passed by reference.
    auto any = [&chapters](auto predicate) {
        return std::any_of(chapters.begin(), chapters.end(),
                           [&predicate](const auto& c) { return predicate(*c); });
    };
    // The sample must hold at least one of each: a summary chapter with facts, a mastered chapter
    // with facts, an indented chapter, one with a status, and one with a prompt.
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return c.m_summary == 1 && !c.m_facts.empty(); }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return c.m_mastered == 1 && !c.m_facts.empty(); }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return c.m_indent > 0; }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return !c.m_uStatus.empty(); }));
    EXPECT_TRUE(any([](const MPT_Chapter& c) { return !c.m_prompt.empty(); }));
    // Every chapter needs a description, and every fact needs a question and an answer.
    for (const auto& chapter : chapters) {
        EXPECT_FALSE(chapter->m_description.empty());
        for (const auto& fact : chapter->m_facts) {
            EXPECT_FALSE(fact.m_question.empty()) << chapter->m_description;
            EXPECT_FALSE(fact.m_answer.empty()) << fact.m_question;
        }
    }
}

// The sample's pictures, sounds and videos lie in its multimedia directory, taken from the
// book's own folder wherever the clone is, and are what their names say.
TEST(SampleBook, ItsMultimediaFilesAreThereAndOfTheirKind) {
    MPT_Book book;
    ReadError error;
    ASSERT_EQ(LoadBookFile(kBook, book, error), LoadResult::Ok) << error.what;
    // The media folder is resolved against the book's own path, so it lands in the checkout
    // wherever that is.
    const std::string dir = BookMediaDir(book.m_mediaDir, kBook);
    ASSERT_EQ(dir, std::string(OVELLE_SOURCE_DIR) + "/samples/media/");
    bool pictureQuestion = false;
    bool soundAnswer = false;
    bool videoExample = false;
    for (const auto& chapter : book.m_chapters) {
        for (const MPT_Fact& fact : chapter->m_facts) {
            for (const std::string* name : {&fact.m_question, &fact.m_answer, &fact.m_example}) {
                const MediaKind kind = MediaKindOf(*name);
                // Plain-text fields name no file.
                if (kind == MediaKind::Text) {
                    continue;
                }
                const MediaPath path = MakeMediaPath(dir, *name);
                ASSERT_TRUE(path.file) << *name;
                const std::string bytes = ReadText(*path.file);
                // At least 12 bytes are needed so the substr calls at offset 8 stay in range.
                ASSERT_GE(bytes.size(), 12u) << *name;
                // A bitmap begins with "BM"; sounds and videos are RIFF files whose form type at
                // offset 8 is "WAVE" or "AVI ".
                switch (kind) {
                    case MediaKind::Picture:
                        EXPECT_EQ(bytes.substr(0, 2), "BM") << *name;
                        break;
                    case MediaKind::Sound:
                        EXPECT_EQ(bytes.substr(8, 4), "WAVE") << *name;
                        break;
                    case MediaKind::Video:
                        EXPECT_EQ(bytes.substr(8, 4), "AVI ") << *name;
                        break;
                    case MediaKind::Text:
                        break;
                }
                EXPECT_LT(bytes.size(), 64u * 1024) << *name << " is meant to be small";
            }
            // Each flag records that some fact uses that kind in that field.
            pictureQuestion |= MediaKindOf(fact.m_question) == MediaKind::Picture;
            soundAnswer |= MediaKindOf(fact.m_answer) == MediaKind::Sound;
            videoExample |= MediaKindOf(fact.m_example) == MediaKind::Video;
        }
    }
    EXPECT_TRUE(pictureQuestion);
    EXPECT_TRUE(soundAnswer);
    EXPECT_TRUE(videoExample);
}

}  // namespace
}  // namespace ovelle
