/*
 * Checks ComputeBookStats with a table of books, each made of chapters with a given number of
 * empty facts, summary flag and mastered flag, together with edit and learn times in seconds.
 * Facts in summary chapters never count. Facts count as mastered only in a chapter whose flag is
 * exactly 1. Minutes are the seconds divided by 60, truncated toward zero. The eta text follows
 * learnTime × toMaster ÷ mastered seconds, shown in hours with tenths cut. It is "A+" when nothing
 * is left to master and empty when nothing is mastered or the result is under a tenth of an hour.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/Book.h"
#include "model/BookStats.h"

namespace ovelle {
namespace {

// One chapter of a case: how many default facts to add and the two flags to set.
struct ChapterShape {
    std::size_t facts;
    std::uint8_t summary;
    std::uint8_t mastered;
};

// The inputs of one case, then the counts, minutes and eta text that it must produce.
struct StatsCase {
    const char* name;
    std::vector<ChapterShape> chapters;
    std::int32_t editTime;
    std::int32_t learnTime;
    std::int64_t total;
    std::int64_t mastered;
    std::int32_t editMinutes;
    std::int32_t learnMinutes;
    std::string eta;
};

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

TEST(BookStats, Table) {
    // Worked example: 40 of 65 facts are mastered in 7200 s, which is 180 s each. The 25 left take
    // 4500 s, which is 1.25 hours and is shown as "1.2". The last two cases need 64-bit
    // arithmetic: 2147483647 × 2 = 4294967294 s, which is 1193046.47 hours and is shown as
    // "1193046.4".
    const StatsCase cases[] = {
        {"no chapters", {}, 0, 0, 0, 0, 0, 0, ""},
        {"the worked example: 180 s per fact, 4500 s to go",
         {{40, 0, 1}, {25, 0, 0}},
         0,
         7200,
         65,
         40,
         0,
         120,
         "1.2"},
        {"all mastered, no learning time", {{3, 0, 1}, {2, 0, 1}}, 0, 0, 5, 5, 0, 0, "A+"},
        {"all mastered, unmastered summary chapter",
         {{3, 0, 1}, {9, 1, 0}},
         0,
         600,
         3,
         3,
         0,
         10,
         "A+"},
        {"facts only in summary chapters", {{4, 1, 1}, {6, 1, 0}}, 0, 7200, 0, 0, 0, 120, ""},
        {"mastered summary chapter does not count",
         {{4, 1, 1}, {6, 0, 0}},
         0,
         7200,
         6,
         0,
         0,
         120,
         ""},
        {"mastered flag other than 1 does not count",
         {{4, 0, 2}, {6, 0, 1}},
         0,
         7200,
         10,
         6,
         0,
         120,
         "1.3"},
        {"59 seconds of learning", {{1, 0, 1}, {1, 0, 0}}, 59, 59, 2, 1, 0, 0, ""},
        {"60 seconds of learning", {{1, 0, 1}, {9, 0, 0}}, 60, 60, 10, 1, 1, 1, "0.1"},
        {"less than a tenth of an hour", {{1, 0, 1}, {5, 0, 0}}, 0, 60, 6, 1, 0, 1, ""},
        {"tenths are cut, not rounded", {{1, 0, 1}, {1, 0, 0}}, 0, 3599, 2, 1, 0, 59, "0.9"},
        {"whole hours", {{2, 0, 1}, {1, 0, 0}}, 0, 7200, 3, 2, 0, 120, "1.0"},
        {"nothing mastered", {{5, 0, 0}}, 120, 7200, 5, 0, 2, 120, ""},
        {"minutes truncate", {}, 119, 3659, 0, 0, 1, 60, ""},
        {"negative times", {{1, 0, 1}, {1, 0, 0}}, -61, -3600, 2, 1, -1, -60, ""},
        // 2147483647 s per fact times 2 facts passes the 32-bit range.
        {"product beyond 32 bits",
         {{1, 0, 1}, {2, 0, 0}},
         0,
         kMaxInt,
         3,
         1,
         0,
         35791394,
         "1193046.4"},
        {"product far beyond 32 bits",
         {{1, 0, 1}, {1000, 0, 0}},
         0,
         kMaxInt,
         1001,
         1,
         0,
         35791394,
         "596523235.2"},
    };
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        MPT_Book book;
        book.m_editTime = c.editTime;
        book.m_learnTime = c.learnTime;
        for (const ChapterShape& shape : c.chapters) {
            auto chapter = std::make_unique<MPT_Chapter>();
            chapter->m_summary = shape.summary;
            chapter->m_mastered = shape.mastered;
            for (std::size_t i = 0; i < shape.facts; ++i) {
                chapter->m_facts.emplace_back();
            }
            book.m_chapters.push_back(std::move(chapter));
        }
        const BookStats stats = ComputeBookStats(book);
        EXPECT_EQ(stats.totalNs, c.total);
        EXPECT_EQ(stats.masteredNs, c.mastered);
        // The count still to master is always total minus mastered, so it is checked from the
        // table without a column of its own.
        EXPECT_EQ(stats.toMasterNs, c.total - c.mastered);
        EXPECT_EQ(stats.editMinutes, c.editMinutes);
        EXPECT_EQ(stats.learnMinutes, c.learnMinutes);
        EXPECT_EQ(stats.eta, c.eta);
    }
}

}  // namespace
}  // namespace ovelle
