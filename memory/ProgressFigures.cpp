/*
 * Gathers a book's progress figures over a window of days ending today. ReadProgress reads the
 * review history for that window and, when logging is on, the owner's activity log, then hands
 * both to CountProgress. CountProgress fills per-day time and answer rows, studied-day streaks,
 * facts due today and in the days ahead, and per-chapter counts of fresh, learning and known
 * facts. Row i of each per-day list holds day first + i.
 */
#include "memory/ProgressFigures.h"

#include <algorithm>

#include "model/Book.h"
#include "model/BookStats.h"
#include "model/LogActivity.h"

namespace ovelle::memory {

namespace {

constexpr int kMostDays = 3660;

// Maps an activity kind to the DayTime field its seconds go to; the return after the switch covers
// a value outside the enum.
std::int64_t DayTime::*FieldOf(LoggedKind kind) {
    switch (kind) {
        case LoggedKind::Learn:
            return &DayTime::learn;
        case LoggedKind::CplTest:
            return &DayTime::cplTest;
        case LoggedKind::Review:
            return &DayTime::review;
        case LoggedKind::Edit:
            return &DayTime::edit;
    }
    return &DayTime::edit;
}

// Runs of consecutive days in `studied` (sorted, unique, none after `today`).
void CountStreaks(const std::vector<Day>& studied, Day today, ProgressFigures& figures) {
    // For studied {3,4,5,8,9} the run goes 1,2,3,1,2, giving a longest streak of 3; with today 10,
    // day 9 is yesterday, so the current streak is 2, and with today 11 it stays unset.
    int run = 0;
    for (std::size_t i = 0; i < studied.size(); ++i) {
        run = i > 0 && studied[i] == studied[i - 1] + 1 ? run + 1 : 1;
        figures.longestStreak = std::max(figures.longestStreak, run);
    }
    // The run that ends on the last day studied is current when that day is today or
    // yesterday: today may still be studied.
    if (!studied.empty() && studied.back() >= today - 1) {
        figures.currentStreak = run;
    }
}

}  // namespace

ProgressFigures CountProgress(const MPT_Book& book, const ReviewHistory& review,
                              const std::vector<LoggedActivity>& activities, Day today, int days) {
    ProgressFigures figures;
    figures.today = today;
    figures.days = std::clamp(days, 1, kMostDays);
    figures.review = review.state;
    figures.reviewProblem = review.problem;
    figures.logging = book.m_logging != 0;
    const BookStats stats = ComputeBookStats(book);
    figures.editMinutes = stats.editMinutes;
    figures.learnMinutes = stats.learnMinutes;

    // With today 100 and 7 days, first is 94 and rows 0 to 6 hold days 94 to 100.
    const Day first = today - figures.days + 1;
    figures.time.resize(static_cast<std::size_t>(figures.days));
    figures.answers.resize(static_cast<std::size_t>(figures.days));
    for (int i = 0; i < figures.days; ++i) {
        figures.time[static_cast<std::size_t>(i)].day = first + i;
        figures.answers[static_cast<std::size_t>(i)].day = first + i;
    }
    const auto inWindow = [&](Day day) { return day >= first && day <= today; };

    std::vector<Day> studied;
    // Every answered day up to today feeds the streaks, even one before the window; only time and
    // answers are limited to it.
    for (const Day day : review.answeredDays) {
        if (day <= today) {
            studied.push_back(day);
        }
    }
    for (const AnswerDay& day : review.days) {
        if (inWindow(day.day)) {
            const auto at = static_cast<std::size_t>(day.day - first);
            figures.time[at].spacedReview += day.seconds;
            figures.answers[at].right += day.right;
            figures.answers[at].wrong += day.wrong;
        }
    }
    if (figures.logging) {
        for (const LoggedActivity& activity : activities) {
            // An activity is spread back from its end by its minutes and split at local midnights.
            // Parts after today are dropped, and edits add time but never count as a studied day.
            const std::int64_t start = activity.end - std::int64_t{activity.minutes} * 60;
            for (const DaySeconds& part : SplitByLocalDay(start, activity.end)) {
                if (part.day > today) {
                    continue;
                }
                if (activity.kind != LoggedKind::Edit) {
                    studied.push_back(part.day);
                }
                if (inWindow(part.day)) {
                    figures.time[static_cast<std::size_t>(part.day - first)].*
                        FieldOf(activity.kind) += part.seconds;
                }
            }
        }
    }
    // CountStreaks needs its days sorted and unique, and review and log can both name the same
    // day.
    std::sort(studied.begin(), studied.end());
    studied.erase(std::unique(studied.begin(), studied.end()), studied.end());
    CountStreaks(studied, today, figures);

    // Bucket i counts facts due on today + 1 + i; a fact due today + 1 lands in bucket 0, one due
    // on or before today in dueToday, and one further ahead in none.
    figures.due.resize(kDueDaysAhead);
    for (int i = 0; i < kDueDaysAhead; ++i) {
        figures.due[static_cast<std::size_t>(i)].day = today + 1 + i;
    }
    figures.chapters.resize(book.m_chapters.size());
    for (std::size_t c = 0; c < book.m_chapters.size(); ++c) {
        ChapterProgress& chapter = figures.chapters[c];
        chapter.mastered = book.m_chapters[c]->m_mastered != 0;
        const int facts = static_cast<int>(book.m_chapters[c]->m_facts.size());
        chapter.fresh = facts;
        // A chapter the review history does not reach keeps all its facts fresh and counts nothing
        // due.
        if (c >= review.chapters.size()) {
            continue;
        }
        const ReviewHistory::Chapter& stored = review.chapters[c];
        chapter.included = stored.included;
        for (const AnsweredFact& fact : stored.answered) {
            // Learning and known are counted even for an excluded chapter; only included chapters
            // add to the due counts.
            ++(fact.stability < kKnownStability ? chapter.learning : chapter.known);
            if (!stored.included) {
                continue;
            }
            if (fact.dueDay <= today) {
                ++figures.dueToday;
            } else if (fact.dueDay <= today + kDueDaysAhead) {
                ++figures.due[static_cast<std::size_t>(fact.dueDay - today - 1)].count;
            }
        }
        // Held at 0 in case the history lists more answered facts than the chapter now has.
        chapter.fresh = std::max(0, facts - chapter.learning - chapter.known);
    }
    return figures;
}

ProgressFigures ReadProgress(const std::string& bookPath, const MPT_Book& book,
                             const std::string& dataDir, Day today, int days) {
    // Clamped as CountProgress clamps it, so the history is read for exactly the window the
    // figures show.
    const int shown = std::clamp(days, 1, kMostDays);
    const ReviewHistory review = ReadReviewHistory(bookPath, book, today - shown + 1, today);
    ActivityLogRead log;
    // Without an owner's name nothing was logged (the log is named after the owner).
    if (book.m_logging != 0 && OwnerNamesALogFile(book.m_owner)) {
        log = ReadActivityLog(ActivityLogName(dataDir, book.m_owner), book.m_bookName);
    }
    ProgressFigures figures = CountProgress(book, review, log.activities, today, shown);
    // When the log was not read, or failed, its activities are empty and only the problem text is
    // passed on.
    figures.logProblem = log.problem;
    return figures;
}

}  // namespace ovelle::memory
