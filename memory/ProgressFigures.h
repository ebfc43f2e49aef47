#pragma once
// The figures behind the progress charts and `ovelle-tool progress`, counted in one place:
//
//  - time per day: spaced review's from the answer log's seconds; Learn, CPL Test, Review
//    and editing from the activity log's lines for this book (minutes x 60, split at local
//    midnight), and only when the book's logging is on; spaced review's own lines in the
//    activity log are left out, so no activity counts twice;
//  - the current streak of days studied (learning time or an answer; a streak that ended
//    yesterday still counts until today ends) and the longest;
//  - right (Hard, Good, Easy) and wrong (Again) answers per local day;
//  - facts due today (overdue included) and on each of the next 30 days, in the chapters
//    that take part in spaced review;
//  - each chapter's facts as new (never answered), learning (stability under 21 days) or
//    known (21 days or more), and its mastered mark.
//
// Days are counted up to and including `today`; days with nothing are zeros, never left out.
// Answers given on a later day (a clock that was set back since) count on their own day only.

#include <cstdint>
#include <string>
#include <vector>

#include "memory/Day.h"
#include "memory/ProgressActivityLog.h"
#include "memory/ProgressReview.h"

namespace ovelle {
class MPT_Book;
}

namespace ovelle::memory {

inline constexpr double kKnownStability = 21.0;  // days
inline constexpr int kDueDaysAhead = 30;

struct DayTime {
    Day day = 0;
    std::int64_t spacedReview = 0;  // seconds
    std::int64_t learn = 0;
    std::int64_t cplTest = 0;
    std::int64_t review = 0;
    std::int64_t edit = 0;
    std::int64_t Learning() const { return spacedReview + learn + cplTest + review; }
};

struct DayAnswers {
    Day day = 0;
    int right = 0;
    int wrong = 0;
};

struct DueCount {
    Day day = 0;
    int count = 0;
};

struct ChapterProgress {
    int fresh = 0;  // new
    int learning = 0;
    int known = 0;
    bool mastered = false;
    bool included = false;  // takes part in spaced review
};

struct ProgressFigures {
    Day today = 0;
    int days = 0;

    ReviewHistory::State review = ReviewHistory::State::None;
    std::string reviewProblem;  // the learner's sentence when the review file is unreadable
    bool logging = false;       // the book's activity logging is on
    std::string logProblem;     // why the activity log could not be read, "" when it could

    std::vector<DayTime> time;        // `days` days ending on `today`
    std::vector<DayAnswers> answers;  // the same days
    int currentStreak = 0;
    int longestStreak = 0;
    int dueToday = 0;
    std::vector<DueCount> due;              // the kDueDaysAhead days after `today`
    std::vector<ChapterProgress> chapters;  // every chapter, in book order

    // The book's own totals, in whole minutes as the information screen shows them.
    std::int64_t editMinutes = 0;
    std::int64_t learnMinutes = 0;
};

// The figures from what was read (pure: the tests' tables come through here).
// `activities` are this book's activity log lines, used only when `book.m_logging` is on.
ProgressFigures CountProgress(const MPT_Book& book, const ReviewHistory& review,
                              const std::vector<LoggedActivity>& activities, Day today, int days);

// Reads the review file beside `bookPath` and, when logging is on, the owner's activity log
// in `dataDir` (ending in '/'), and counts; `days` is held within 1 to 3660.
ProgressFigures ReadProgress(const std::string& bookPath, const MPT_Book& book,
                             const std::string& dataDir, Day today, int days);

}  // namespace ovelle::memory
