// Which history a fact has after the book changes: a fact is known by its decoded, normalised
// text and its place among equal facts, never by its position, and a chapter's inclusion
// follows its description (or, renamed, its facts).

#include <gtest/gtest.h>

#include <functional>

#include "memory/SpacedReview.h"
#include "tests/memory/ReviewBooks.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {
namespace {

using memory::FactRef;
using memory::OpenReport;
using memory::Rating;
using memory::SpacedReview;
using memory::Verdict;

// Each fact is answered as often as its number, so the count of reviews tells whose history a
// fact carries: perro 1, gato 2, niño 3, uno 4, dos 5, the second uno 6. Only Animals is in
// spaced review.
std::unique_ptr<MPT_Book> BaseBook() {
    // Chapter 0 holds the only non-ASCII question, so the encoding cases below change niño alone;
    // chapter 1 holds two equal "uno" facts, so only their place among equal facts tells them
    // apart.
    return MakeBook({{"Animals", {{"perro", "dog"}, {"gato", "cat"}, {"ni\xC3\xB1o", "child"}}},
                     {"Numbers", {{"uno", "one"}, {"dos", "two"}, {"uno", "one"}}}});
}

// times is raised in the middle loop's increment and never reset per chapter, so the fact at {1,
// 0} is answered 4 times, not 1, and the six facts get 1 to 6 answers in book order.
void AnswerBase(const std::string& bookPath, const MPT_Book& book) {
    OpenReport report;
    auto review = SpacedReview::Open(bookPath, book, report);
    ASSERT_FALSE(report.setAside);
    review->SetIncluded(0, true);
    int times = 1;
    for (int c = 0; c < 2; ++c) {
        for (int f = 0; f < 3; ++f, ++times) {
            for (int i = 0; i < times; ++i) {
                // The i-th answer to a fact falls 30 days after the one before it, starting at
                // kDay0, so each answer to a fact is on a later day than the last.
                review->Answer({c, f}, Rating::Good, Verdict::None, 3,
                               memory::NoonOf(kDay0 + i * 30));
            }
        }
    }
}

MPT_Fact Fact(const std::string& question, const std::string& answer) {
    MPT_Fact fact;
    fact.m_question = question;
    fact.m_answer = answer;
    return fact;
}

// Members are initialised in the order they are declared: dir must come first because bookPath is
// made from it, and reopenAt starts as bookPath.
struct Scene {
    TempDir dir;
    std::string bookPath = dir.File("Spanish.sdz");
    std::unique_ptr<MPT_Book> book = BaseBook();
    std::string reopenAt = bookPath;
};

// An entry of 0 in reviews means the fact has no memory at all; included gives, per chapter of the
// changed book, what IsIncluded must return.
struct IdentityCase {
    const char* name;
    // Changes scene.book as the learner would (and may move scene.reopenAt).
    std::function<void(Scene&)> change;
    std::vector<std::vector<int>> reviews;  // per chapter and fact of the changed book
    std::vector<bool> included;
};

// Returns a reference, so each case changes scene.book in place.
std::vector<MPT_Fact>& Facts(Scene& scene, int chapter) {
    return scene.book->m_chapters[static_cast<std::size_t>(chapter)]->m_facts;
}

// The fact editor's change: history carried, then the text replaced.
void Edit(Scene& scene, int chapter, int fact, const MPT_Fact& edited) {
    // CarryHistory runs while target still holds the old text, so it sees both the old and the
    // edited fact; assigning first would hand it the edited fact twice.
    MPT_Fact& target = Facts(scene, chapter)[static_cast<std::size_t>(fact)];
    memory::CarryHistory(scene.bookPath, *scene.book, target, edited);
    target = edited;
}

const IdentityCase kCases[] = {
    {"nothing changed", [](Scene&) {}, {{1, 2, 3}, {4, 5, 6}}, {true, false}},
    {"fact moved to another chapter",
     [](Scene& s) {
         // The copy is appended before the erase; erasing first would shift gato into index 0 and
         // move it instead. Perro's single answer then shows up last in Numbers as {4, 5, 6, 1}.
         Facts(s, 1).push_back(Facts(s, 0)[0]);
         Facts(s, 0).erase(Facts(s, 0).begin());
     },
     {{2, 3}, {4, 5, 6, 1}},
     {true, false}},
    {"facts reordered",
     [](Scene& s) { std::reverse(Facts(s, 0).begin(), Facts(s, 0).end()); },
     {{3, 2, 1}, {4, 5, 6}},
     {true, false}},
    {"chapters reordered",
     [](Scene& s) { std::swap(s.book->m_chapters[0], s.book->m_chapters[1]); },
     {{4, 5, 6}, {1, 2, 3}},
     {false, true}},
    {"chapter renamed",
     [](Scene& s) { s.book->m_chapters[0]->m_description = "Pets"; },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
    {"copy beside the original starts fresh",
     [](Scene& s) { Facts(s, 0).insert(Facts(s, 0).begin() + 2, Facts(s, 0)[1]); },
     {{1, 2, 0, 3}, {4, 5, 6}},
     {true, false}},
    {"equal facts keep their own histories when others move",
     [](Scene& s) { std::swap(Facts(s, 1)[1], Facts(s, 1)[2]); },
     {{1, 2, 3}, {4, 6, 5}},
     {true, false}},
    {"fact editor's change carries the history",
     [](Scene& s) { Edit(s, 0, 1, Fact("el gato", "cat")); },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
    {"changed elsewhere, the fact starts fresh",
     [](Scene& s) { Facts(s, 0)[1].m_answer = "the cat"; },
     {{1, 0, 3}, {4, 5, 6}},
     {true, false}},
    {"editing the first of two equal facts leaves the second its own",
     [](Scene& s) { Edit(s, 1, 0, Fact("un", "one")); },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
    {"an edit that makes a fact equal to an earlier one",
     [](Scene& s) { Edit(s, 0, 2, Fact("perro", "dog")); },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
    {"an edit that makes a fact equal to a later one",
     [](Scene& s) { Edit(s, 0, 0, Fact("uno", "one")); },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
    {"deleted and imported again",
     [](Scene& s) {
         // Niño is removed and the book is reopened without it. A further answer is recorded, and
         // niño then comes back at the end of Numbers, where it must still show its 3 answers.
         Facts(s, 0).erase(Facts(s, 0).begin() + 2);
         OpenReport report;
         auto without = SpacedReview::Open(s.bookPath, *s.book, report);
         ASSERT_FALSE(report.setAside);
         // This answer to gato brings it from 2 to 3 answers, so answers made while niño was
         // absent are kept alongside niño's own history.
         without->Answer({0, 1}, Rating::Good, Verdict::Right, 2, memory::NoonOf(kDay0 + 400));
         Facts(s, 1).push_back(Fact("ni\xC3\xB1o", "child"));
     },
     {{1, 3}, {4, 5, 6, 3}},
     {true, false}},
    {"stored in Windows-1252, the same text",
     [](Scene& s) { Facts(s, 0)[2].m_question = "ni\xF1o"; },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
    {"typed with a combining tilde, the same text",
     [](Scene& s) { Facts(s, 0)[2].m_question = "nin\xCC\x83o"; },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
    {"saved as another name",
     [](Scene& s) {
         // The test reopens at reopenAt, so every count in this case has to come through the
         // copied review file.
         s.reopenAt = s.dir.File("Copy of Spanish.sdz");
         std::string error;
         ASSERT_TRUE(memory::CopyReviewFile(s.bookPath, s.reopenAt, error)) << error;
     },
     {{1, 2, 3}, {4, 5, 6}},
     {true, false}},
};

class FactIdentity : public testing::TestWithParam<IdentityCase> {};

// The base book is answered and changed, then reopened at reopenAt with the changed book; each
// fact's review count must match the case.
TEST_P(FactIdentity, HistoryFollowsTheFact) {
    const IdentityCase& c = GetParam();
    Scene scene;
    AnswerBase(scene.bookPath, *scene.book);
    c.change(scene);
    OpenReport report;
    auto review = SpacedReview::Open(scene.reopenAt, *scene.book, report);
    EXPECT_FALSE(report.setAside) << report.message;
    // The sizes are checked before c.included and c.reviews are indexed by chapter and fact.
    ASSERT_EQ(scene.book->m_chapters.size(), c.reviews.size());
    for (std::size_t ch = 0; ch < c.reviews.size(); ++ch) {
        EXPECT_EQ(review->IsIncluded(static_cast<int>(ch)), c.included[ch]) << "chapter " << ch;
        ASSERT_EQ(scene.book->m_chapters[ch]->m_facts.size(), c.reviews[ch].size());
        for (std::size_t f = 0; f < c.reviews[ch].size(); ++f) {
            const auto memory = review->Memory({static_cast<int>(ch), static_cast<int>(f)});
            // A fact that has no memory counts as 0 reviews.
            EXPECT_EQ(memory ? memory->reviews : 0, c.reviews[ch][f])
                << "chapter " << ch << " fact " << f;
        }
    }
}

// Each character that is not a letter or digit becomes '_', because test names may hold only those
// and underscores; "fact editor's change" becomes "fact_editor_s_change".
INSTANTIATE_TEST_SUITE_P(Cases, FactIdentity, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<IdentityCase>& param) {
                             std::string name;
                             for (const char ch : std::string(param.param.name)) {
                                 // The cast keeps bytes above 127 from reaching isalnum as
                                 // negative values, which it does not accept.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Save As leaves two files: an answer in the copy is not one of the original's.
TEST(SaveAs, CopyAndOriginalGoTheirOwnWays) {
    // Perro has 1 answer before the copy; the Easy answer is given only in the copy, so the copy
    // shows 2 and the original still shows 1.
    Scene scene;
    AnswerBase(scene.bookPath, *scene.book);
    const std::string copyPath = scene.dir.File("Other.sdz");
    std::string error;
    ASSERT_TRUE(memory::CopyReviewFile(scene.bookPath, copyPath, error)) << error;
    OpenReport report;
    auto copy = SpacedReview::Open(copyPath, *scene.book, report);
    copy->Answer({0, 0}, Rating::Easy, Verdict::None, 1, memory::NoonOf(kDay0 + 500));
    auto original = SpacedReview::Open(scene.bookPath, *scene.book, report);
    EXPECT_EQ(original->Memory({0, 0})->reviews, 1);
    EXPECT_EQ(copy->Memory({0, 0})->reviews, 2);
    // The copy's history is written beside it, under the review name ReviewFileFor gives for
    // Other.sdz.
    EXPECT_TRUE(FileExists(scene.dir.File("Other.review")));
}

// A book saved over one that had a history of its own: the old history is put aside, not
// taken for the new book's.
TEST(SaveAs, OverABookWithAHistoryWithoutOneOfItsOwn) {
    // New.sdz was never opened or answered, so it is copied over Spanish.sdz with no history of
    // its own. Spanish.review must move to the aside name and must not stay where the new book
    // would find it.
    Scene scene;
    AnswerBase(scene.bookPath, *scene.book);
    const std::string fresh = scene.dir.File("New.sdz");
    std::string error;
    ASSERT_TRUE(memory::CopyReviewFile(fresh, scene.bookPath, error)) << error;
    EXPECT_FALSE(FileExists(scene.dir.File("Spanish.review")));
    EXPECT_TRUE(FileExists(scene.dir.File("Spanish.review.aside-1")));
}

// Only the file name's last extension is replaced. A dot in a directory name is left alone, and a
// name that begins with a dot keeps it.
TEST(ReviewFileFor, ReplacesTheExtension) {
    EXPECT_EQ(memory::ReviewFileFor("/books/Spanish.sdz"), "/books/Spanish.review");
    EXPECT_EQ(memory::ReviewFileFor("/books/my.book.sdz"), "/books/my.book.review");
    EXPECT_EQ(memory::ReviewFileFor("/books.d/Spanish"), "/books.d/Spanish.review");
    EXPECT_EQ(memory::ReviewFileFor("/books/.hidden"), "/books/.hidden.review");
}

}  // namespace
}  // namespace ovelle::test
