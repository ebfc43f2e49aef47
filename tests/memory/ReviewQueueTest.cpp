// What is due on a day: the counts per included chapter, the order the screen offers facts
// in, the daily allowance of new facts, the next due day and taking back the last answer.

#include <gtest/gtest.h>

#include "memory/SpacedReview.h"
#include "tests/memory/ReviewBooks.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {
namespace {

using memory::ChapterDue;
using memory::FactRef;
using memory::OpenReport;
using memory::Rating;
using memory::SpacedReview;
using memory::Verdict;

// Three chapters: 30 and 5 facts in spaced review, 4 outside it.
std::unique_ptr<MPT_Book> Book() {
    // FactRef is {chapter, fact} with both counted from 0. Chapter 0 holds facts 0 to 29, chapter
    // 1 facts 0 to 4 and chapter 2 facts 0 to 3. The tests include only chapters 0 and 1, so
    // chapter 2 stays outside spaced review.
    return MakeBook({NumberedChapter("One", 1, 30), NumberedChapter("Two", 31, 5),
                     NumberedChapter("Three", 36, 4)});
}

// One answer to replay before the check, given at noon of the day it names.
struct Step {
    FactRef fact;
    Rating rating;
    int day;  // after kDay0
};

// The counts rows come one per included chapter, in chapter order. The new column counts every
// unanswered fact, not only those the allowance lets in: the first case offers 20 facts but counts
// 30 and 5.
struct QueueCase {
    const char* name;
    int newPerDay;
    // Answers given on the checked day use up its allowance, and Again does not bring a fact back
    // that same day. In the second case three answers on day 0 leave 1 of 4, so only {0,3} is
    // offered.
    std::vector<Step> answers;
    // Worked example: Again on days 0, 1 and 2 makes {1,4}, {1,0} and {0,9} due on days 1, 2 and
    // 3. On day 10 they are 9, 8 and 7 days late, so they come in that order, followed by two new
    // facts.
    int day;
    // The exact expected order: due facts, most overdue first, then new facts in book order up to
    // the allowance.
    std::vector<FactRef> queue;
    std::vector<std::array<int, 3>> counts;  // chapter, due, new
};

// Again gives a new fact one day, Easy many more.
const QueueCase kQueueCases[] = {
    {"new facts up to the daily limit",
     20,
     {},
     0,
     {{0, 0},  {0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},  {0, 6},  {0, 7},  {0, 8},  {0, 9},
      {0, 10}, {0, 11}, {0, 12}, {0, 13}, {0, 14}, {0, 15}, {0, 16}, {0, 17}, {0, 18}, {0, 19}},
     {{0, 0, 30}, {1, 0, 5}}},
    {"new facts answered today count against the limit",
     4,
     {{{0, 0}, Rating::Good, 0}, {{0, 1}, Rating::Again, 0}, {{0, 2}, Rating::Easy, 0}},
     0,
     {{0, 3}},
     {{0, 0, 27}, {1, 0, 5}}},
    {"the next day the allowance is whole again and yesterday's misses are due",
     4,
     {{{0, 0}, Rating::Again, 0}, {{0, 1}, Rating::Again, 0}, {{0, 2}, Rating::Again, 0}},
     1,
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}},
     {{0, 3, 27}, {1, 0, 5}}},
    {"the most overdue first, then new ones in book order",
     2,
     {{{1, 4}, Rating::Again, 0}, {{0, 9}, Rating::Again, 2}, {{1, 0}, Rating::Again, 1}},
     10,
     {{1, 4}, {1, 0}, {0, 9}, {0, 0}, {0, 1}},
     {{0, 1, 29}, {1, 2, 3}}},
    {"a chapter outside spaced review is neither counted nor offered",
     0,
     {{{2, 0}, Rating::Again, 0}, {{1, 1}, Rating::Again, 0}},
     5,
     {{1, 1}},
     {{0, 0, 30}, {1, 1, 4}}},
    {"a fact not yet due waits", 0, {{{0, 0}, Rating::Easy, 0}}, 1, {}, {{0, 0, 29}, {1, 0, 5}}},
};

class DueQueue : public testing::TestWithParam<QueueCase> {};

// Each case opens a fresh file in its own temporary directory, so nothing carries over between
// cases.
TEST_P(DueQueue, CountsAndOrder) {
    const QueueCase& c = GetParam();
    TempDir dir;
    auto book = Book();
    OpenReport report;
    auto review = SpacedReview::Open(dir.File("Book.sdz"), *book, report);
    // The fifth case answers a fact of chapter 2 anyway: Answer accepts it, but the chapter is
    // still neither counted nor queued.
    review->SetIncluded(0, true);
    review->SetIncluded(1, true);
    review->SetNewPerDay(c.newPerDay);
    for (const Step& step : c.answers) {
        review->Answer(step.fact, step.rating, Verdict::None, 5, memory::NoonOf(kDay0 + step.day));
    }
    // The same from memory and from the file opened again.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(review->Queue(kDay0 + c.day), c.queue) << "pass " << pass;
        const std::vector<ChapterDue> counts = review->DueCounts(kDay0 + c.day);
        ASSERT_EQ(counts.size(), c.counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            EXPECT_EQ(counts[i].chapter, c.counts[i][0]);
            EXPECT_EQ(counts[i].due, c.counts[i][1]) << "chapter " << counts[i].chapter;
            EXPECT_EQ(counts[i].fresh, c.counts[i][2]) << "chapter " << counts[i].chapter;
        }
        // The second pass reads the same path opened again. Matching results there show that the
        // answers, the included chapters and the allowance are all kept in the file.
        review.reset();
        review = SpacedReview::Open(dir.File("Book.sdz"), *book, report);
    }
}

INSTANTIATE_TEST_SUITE_P(Days, DueQueue, testing::ValuesIn(kQueueCases),
                         [](const testing::TestParamInfo<QueueCase>& param) {
                             std::string name;
                             for (const char ch : std::string(param.param.name)) {
                                 // std::isalnum needs a non-negative value, hence the cast. Every
                                 // other character, such as the apostrophe in "yesterday's",
                                 // becomes '_', because gtest parameter names take only letters,
                                 // digits and underscores.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

struct Fixture : testing::Test {
    TempDir dir;
    std::unique_ptr<MPT_Book> book = Book();
    OpenReport report;
    // Members are built in declaration order, so the review opens only after dir, book and report
    // exist.
    std::unique_ptr<SpacedReview> review = SpacedReview::Open(dir.File("Book.sdz"), *book, report);
    // The answers are stored here, beside the book; the Undo tests query this file's log and facts
    // tables with SQL.
    std::string ReviewPath() const { return dir.File("Book.review"); }
};

using DueDay = Fixture;

// A day of reviews: each fact answered leaves the count and the queue, until nothing is due.
TEST_F(DueDay, CountsFallAsFactsAreAnswered) {
    review->SetIncluded(0, true);
    review->SetNewPerDay(3);
    for (const FactRef fact : review->Queue(kDay0)) {
        // Again makes these three facts due the next day, and they spend the whole allowance of 3,
        // so day 0 is left empty.
        review->Answer(fact, Rating::Again, Verdict::Wrong, 8, memory::NoonOf(kDay0));
    }
    EXPECT_EQ(review->Queue(kDay0).size(), 0u);
    const memory::Day day = kDay0 + 1;
    std::vector<FactRef> queue = review->Queue(day);
    ASSERT_EQ(queue.size(), 6u);  // three due, three new
    for (int answered = 0; answered < 6; ++answered) {
        const ChapterDue counts = review->DueCounts(day).at(0);
        // Due facts come before new ones, so the due count falls 3, 2, 1 and then stays at 0 while
        // the three new facts are answered.
        EXPECT_EQ(counts.due, answered < 3 ? 3 - answered : 0);
        EXPECT_EQ(review->Queue(day).size(), static_cast<std::size_t>(6 - answered));
        review->Answer(review->Queue(day).front(), Rating::Good, Verdict::Right, 4,
                       memory::NoonOf(day));
    }
    EXPECT_EQ(review->Queue(day).size(), 0u);
    EXPECT_EQ(review->DueCounts(day).at(0).due, 0);
    // 30 facts, less 3 answered on day 0 and 3 new ones answered on day 1.
    EXPECT_EQ(review->DueCounts(day).at(0).fresh, 24);
}

TEST_F(DueDay, TheNextDueDay) {
    EXPECT_EQ(review->NextDueAfter(kDay0), std::nullopt);  // nothing included
    review->SetIncluded(1, true);
    // NextDueAfter looks only after the given day. While the allowance is above 0, unanswered
    // facts make the following day due; at 0, only answered facts can set a day.
    EXPECT_EQ(review->NextDueAfter(kDay0), kDay0 + 1);  // new facts come tomorrow
    review->SetNewPerDay(0);
    EXPECT_EQ(review->NextDueAfter(kDay0), std::nullopt);
    const auto a = review->Answer({1, 0}, Rating::Easy, Verdict::None, 1, memory::NoonOf(kDay0));
    const auto b = review->Answer({1, 1}, Rating::Good, Verdict::None, 1, memory::NoonOf(kDay0));
    ASSERT_LT(b.dueDay, a.dueDay);
    EXPECT_EQ(review->NextDueAfter(kDay0), b.dueDay);
    // Starting from b's own due day, b is skipped and a's day is returned.
    EXPECT_EQ(review->NextDueAfter(b.dueDay), a.dueDay);
    EXPECT_EQ(review->NextDueAfter(a.dueDay), std::nullopt);
}

TEST_F(DueDay, AnswerGivesWhatPreviewShowed) {
    review->SetIncluded(0, true);
    review->Answer({0, 5}, Rating::Good, Verdict::Right, 3, memory::NoonOf(kDay0));
    const memory::Day later = kDay0 + 9;
    // Preview gives one outcome per rating; index 1 is the Hard outcome that is answered below.
    const auto preview = review->Preview({0, 5}, later);
    // 9 is the number of days since the last answer, so Preview must match Schedule applied to the
    // stored state.
    const auto expected = memory::Schedule(review->Memory({0, 5})->state, 9, review->Settings());
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(preview[r].intervalDays, expected[r].intervalDays);
    }
    const auto after =
        review->Answer({0, 5}, Rating::Hard, Verdict::Wrong, 7, memory::NoonOf(later));
    EXPECT_EQ(after.dueDay, later + preview[1].intervalDays);
    EXPECT_DOUBLE_EQ(after.state.stability, preview[1].state.stability);
    // Both answers count as reviews, the first-time one included. Hard is not a lapse, while Again
    // is.
    EXPECT_EQ(after.reviews, 2);
    EXPECT_EQ(after.lapses, 0);
    EXPECT_EQ(
        review->Answer({0, 5}, Rating::Again, Verdict::Wrong, 7, memory::NoonOf(later)).lapses, 1);
}

using Undo = Fixture;

TEST_F(Undo, TakesBackANewFactsFirstAnswer) {
    review->SetIncluded(0, true);
    review->SetNewPerDay(2);
    review->Answer({0, 0}, Rating::Good, Verdict::Right, 3, memory::NoonOf(kDay0));
    EXPECT_EQ(review->Queue(kDay0), (std::vector<FactRef>{{0, 1}}));
    EXPECT_TRUE(review->UndoLast());
    // Undoing a new fact's first answer leaves no record at all. The fact becomes new again,
    // returns to its place in book order and gives back its allowance slot.
    EXPECT_FALSE(review->Memory({0, 0}));
    EXPECT_EQ(review->Queue(kDay0), (std::vector<FactRef>{{0, 0}, {0, 1}}));
    EXPECT_EQ(QueryFile(ReviewPath(), "SELECT count(*) FROM log"), 0);
    EXPECT_EQ(QueryFile(ReviewPath(), "SELECT count(*) FROM facts"), 0);
    EXPECT_FALSE(review->UndoLast());  // one step only
}

TEST_F(Undo, RestoresTheStateBeforeAReview) {
    review->SetIncluded(0, true);
    review->Answer({0, 3}, Rating::Good, Verdict::Right, 3, memory::NoonOf(kDay0));
    const auto before = *review->Memory({0, 3});
    review->Answer({0, 3}, Rating::Again, Verdict::Wrong, 3, memory::NoonOf(kDay0 + 4));
    ASSERT_TRUE(review->UndoLast());
    // Only the latest answer can be taken back; the Good before it stays.
    EXPECT_FALSE(review->UndoLast());
    review.reset();
    review = SpacedReview::Open(dir.File("Book.sdz"), *book, report);
    const auto after = *review->Memory({0, 3});
    EXPECT_EQ(after.dueDay, before.dueDay);
    EXPECT_EQ(after.lastDay, before.lastDay);
    EXPECT_EQ(after.reviews, 1);
    EXPECT_EQ(after.lapses, 0);
    EXPECT_EQ(after.lastRating, Rating::Good);
    EXPECT_DOUBLE_EQ(after.state.stability, before.state.stability);
    EXPECT_DOUBLE_EQ(after.state.difficulty, before.state.difficulty);
    EXPECT_EQ(QueryFile(ReviewPath(), "SELECT count(*) FROM log"), 1);
    // Undo history lives only in the open object, so it is lost after the file is reopened.
    EXPECT_FALSE(review->UndoLast());  // not across openings
}

}  // namespace
}  // namespace ovelle::test
