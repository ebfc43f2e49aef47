// The progress figures from small histories: days cut at local midnight, days of 23 and 25
// hours, a clock set back, activity log lines of other books and owners, logging off, no review
// file, each also from a review file made before the log's index of day sums; and each
// chapter's state and what is due, held against spaced review's own view of
// the same file after the book's chapters were moved and renamed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/ProgressFigures.h"
#include "memory/ProgressTables.h"
#include "memory/SpacedReview.h"
#include "tests/memory/ProgressCases.h"
#include "tests/support/core/ScopedEnv.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {
namespace {

using memory::Day;
using memory::ProgressFigures;

std::vector<std::string> DayLines(const ProgressFigures& figures) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < figures.time.size(); ++i) {
        const memory::DayTime& t = figures.time[i];
        const memory::DayAnswers& a = figures.answers[i];
        lines.push_back(memory::DayText(t.day) + " right " + std::to_string(a.right) + " wrong " +
                        std::to_string(a.wrong) + " learn " + std::to_string(t.Learning()) +
                        " edit " + std::to_string(t.edit));
    }
    return lines;
}

class ProgressCaseTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressCaseTest, GivesItsDaysAndStreaks) {
    const ProgressCase& c = GetParam();
    ScopedEnv tz("TZ", std::string(c.tz));
    TempDir dir;
    const std::string bookPath = dir.File("spanish.sdz");
    const std::string dataDir = dir.Path() + "/";
    const auto book = CaseBook(bookPath, c.logging);
    WriteCase(c, *book, bookPath, dataDir);

    const ProgressFigures figures =
        memory::ReadProgress(bookPath, *book, dataDir, *memory::ParseDay(c.today), c.days);
    EXPECT_EQ(DayLines(figures), c.expected);
    EXPECT_EQ(figures.currentStreak, c.currentStreak);
    EXPECT_EQ(figures.longestStreak, c.longestStreak);
    EXPECT_EQ(figures.review, c.answers.empty() ? memory::ReviewHistory::State::None
                                                : memory::ReviewHistory::State::Read);
    EXPECT_EQ(figures.logging, c.logging);
    EXPECT_EQ(figures.logProblem, "");
    // Every chapter is there, its facts all counted once.
    ASSERT_EQ(figures.chapters.size(), book->m_chapters.size());
    for (std::size_t i = 0; i < figures.chapters.size(); ++i) {
        const memory::ChapterProgress& chapter = figures.chapters[i];
        EXPECT_EQ(chapter.fresh + chapter.learning + chapter.known,
                  static_cast<int>(book->m_chapters[i]->m_facts.size()));
        EXPECT_EQ(chapter.mastered, i == 0);
    }

    // A file written before the log's index of day sums, read as it is (read-only): the same.
    if (!c.answers.empty()) {
        ASSERT_EQ(ExecOnFile(dir.File("spanish.review"), "DROP INDEX log_day_sums"), "");
        const ProgressFigures withoutIndex =
            memory::ReadProgress(bookPath, *book, dataDir, *memory::ParseDay(c.today), c.days);
        EXPECT_EQ(DayLines(withoutIndex), c.expected);
        EXPECT_EQ(withoutIndex.currentStreak, c.currentStreak);
        EXPECT_EQ(withoutIndex.longestStreak, c.longestStreak);
    }
}

INSTANTIATE_TEST_SUITE_P(, ProgressCaseTest, ::testing::ValuesIn(ProgressCases()),
                         [](const auto& entry) { return std::string(entry.param.name); });

// A history with facts answered new, once, and well enough to be known, then the book changed
// as learners change books: chapters moved and one renamed. The figures must see the facts as
// spaced review itself sees them.
TEST(ProgressChapters, StatesAndDueAgreeWithSpacedReviewAfterTheBookChanged) {
    ScopedEnv tz("TZ", std::string("UTC"));
    TempDir dir;
    const std::string bookPath = dir.File("spanish.sdz");
    auto book = CaseBook(bookPath, false);
    const Day day0 = kDay0;
    {
        memory::OpenReport report;
        auto review = memory::SpacedReview::Open(bookPath, *book, report);
        review->SetIncluded(0, true);
        review->SetIncluded(1, true);
        // Animals: perro known (Easy twice, far apart), gato learning, niño lapsed once.
        review->Answer({0, 0}, memory::Rating::Easy, memory::Verdict::None, 5,
                       memory::NoonOf(day0));
        review->Answer({0, 0}, memory::Rating::Easy, memory::Verdict::None, 5,
                       memory::NoonOf(day0 + 9));
        review->Answer({0, 1}, memory::Rating::Good, memory::Verdict::None, 5,
                       memory::NoonOf(day0 + 9));
        review->Answer({0, 2}, memory::Rating::Good, memory::Verdict::None, 5,
                       memory::NoonOf(day0 + 2));
        review->Answer({0, 2}, memory::Rating::Again, memory::Verdict::None, 5,
                       memory::NoonOf(day0 + 8));
        // Numbers: uno and tres answered, dos new.
        review->Answer({1, 0}, memory::Rating::Hard, memory::Verdict::None, 5,
                       memory::NoonOf(day0 + 5));
        review->Answer({1, 2}, memory::Rating::Good, memory::Verdict::None, 5,
                       memory::NoonOf(day0 + 9));
    }
    // Numbers first, Animals renamed and last, Colours in between.
    std::swap(book->m_chapters[0], book->m_chapters[1]);
    std::swap(book->m_chapters[1], book->m_chapters[2]);
    book->m_chapters[2]->m_description = "Animales";

    const Day today = day0 + 10;
    const ProgressFigures figures =
        memory::ReadProgress(bookPath, *book, dir.Path() + "/", today, 7);
    memory::OpenReport report;
    const auto review = memory::SpacedReview::Open(bookPath, *book, report);
    ASSERT_FALSE(report.setAside);

    ASSERT_EQ(figures.chapters.size(), 3u);
    int known = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(book->m_chapters[c]->m_description);
        int fresh = 0;
        int learning = 0;
        int knownHere = 0;
        for (std::size_t f = 0; f < book->m_chapters[c]->m_facts.size(); ++f) {
            const auto memory = review->Memory({static_cast<int>(c), static_cast<int>(f)});
            ++(!memory
                   ? fresh
                   : (memory->state.stability < memory::kKnownStability ? learning : knownHere));
        }
        EXPECT_EQ(figures.chapters[c].fresh, fresh);
        EXPECT_EQ(figures.chapters[c].learning, learning);
        EXPECT_EQ(figures.chapters[c].known, knownHere);
        EXPECT_EQ(figures.chapters[c].included, review->IsIncluded(static_cast<int>(c)));
        known += knownHere;
    }
    EXPECT_EQ(known, 1) << "the history meant to make perro known does not";
    EXPECT_TRUE(figures.chapters[2].mastered);  // the mark moved with its chapter
    EXPECT_FALSE(figures.chapters[0].mastered);

    // Due on each day: spaced review's count up to the day less its count up to the day before.
    const auto dueUpTo = [&](Day day) {
        int due = 0;
        for (const memory::ChapterDue& row : review->DueCounts(day)) {
            due += row.due;
        }
        return due;
    };
    EXPECT_EQ(figures.dueToday, dueUpTo(today));
    ASSERT_EQ(figures.due.size(), static_cast<std::size_t>(memory::kDueDaysAhead));
    int later = 0;
    for (const memory::DueCount& d : figures.due) {
        EXPECT_EQ(d.count, dueUpTo(d.day) - dueUpTo(d.day - 1)) << memory::DayText(d.day);
        later += d.count;
    }
    EXPECT_GT(figures.dueToday + later, 0) << "nothing due: the comparison proves nothing";
}

// A review file that cannot be read is reported by name and left as it is; the figures that
// need no review file are still there.
TEST(ProgressReviewFile, UnreadableIsReportedAndLeftAlone) {
    TempDir dir;
    const std::string bookPath = dir.File("spanish.sdz");
    const auto book = CaseBook(bookPath, true);
    const std::string reviewPath = memory::ReviewFileFor(bookPath);
    const std::string junk = "this is no database, but it is someone's file";
    WriteAllBytes(reviewPath, BytesOf(junk));
    WriteAllBytes(ActivityLogName(dir.Path() + "/", kCaseOwner),
                  BytesOf(LogLine(kCaseBook, "Learn", "2026/06/02", "10:00", 10) + "\r\n"));
    ScopedEnv tz("TZ", std::string("UTC"));

    const ProgressFigures figures =
        memory::ReadProgress(bookPath, *book, dir.Path() + "/", *memory::ParseDay("2026-06-02"), 1);
    EXPECT_EQ(figures.review, memory::ReviewHistory::State::Unreadable);
    EXPECT_NE(figures.reviewProblem.find(reviewPath), std::string::npos) << figures.reviewProblem;
    EXPECT_EQ(TextOf(ReadAllBytes(reviewPath)), junk);
    EXPECT_FALSE(FileExists(reviewPath + ".aside-1"));
    ASSERT_EQ(figures.time.size(), 1u);
    EXPECT_EQ(figures.time[0].learn, 600);
    EXPECT_EQ(figures.chapters[0].fresh, 4);
}

TEST(ProgressTables, MinutesAndSharesAsTheTablesShowThem) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } minutes[] = {{0, "0"},  {2, "0"},     {3, "0.1"},   {30, "0.5"},
                   {60, "1"}, {150, "2.5"}, {3659, "61"}, {-5, "0"}};
    for (const auto& m : minutes) {
        EXPECT_EQ(memory::MinutesText(m.seconds), m.text) << m.seconds;
    }
    EXPECT_EQ(memory::ShareRightText(0, 0), "");
    EXPECT_EQ(memory::ShareRightText(3, 1), "75%");
    EXPECT_EQ(memory::ShareRightText(2, 1), "67%");
    EXPECT_EQ(memory::WeekdayName(*memory::ParseDay("2026-12-13")), std::string("Sun"));
    EXPECT_EQ(memory::WeekdayName(*memory::ParseDay("1969-12-29")), std::string("Mon"));
}

}  // namespace
}  // namespace ovelle::test
