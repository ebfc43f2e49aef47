/*
 * Turns ProgressFigures into ProgressTable rows of text, one function per chart, each writing its
 * header and then one row per day, due day or chapter. Every cell is built by the helpers here:
 * LastDays picks where a windowed table starts, MinutesText formats seconds, ShareRightText gives
 * the per cent right, WeekdayName names the day, and DayText writes each date.
 */
#include "memory/ProgressTables.h"

#include <algorithm>
#include <cmath>

#include "model/Book.h"
#include "platform/StoredText.h"

namespace ovelle::memory {

namespace {

// Where the last `days` entries of a list of `size` start.
std::size_t LastDays(std::size_t size, int days) {
    // Clamped so that asking for more days than exist starts at 0 and a negative count gives an
    // empty window: size 10 with days 7 starts at 3, with days 20 at 0, with days -1 at 10.
    return size - std::min(size, static_cast<std::size_t>(std::max(days, 0)));
}

}  // namespace

int WeekdayOf(Day day) {
    // 1970-01-01 was a Thursday.
    return ((day + 3) % 7 + 7) % 7;
}

const char* WeekdayName(Day day) {
    static constexpr const char* kNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return kNames[WeekdayOf(day)];
}

std::string MinutesText(std::int64_t seconds) {
    // Tenths of a minute are seconds / 6, rounded half up by adding 3, and negatives count as 0:
    // 150 s gives 25, so "2.5"; 3 s gives 1, so "0.1"; 2 s gives "0".
    const std::int64_t tenths = (std::max<std::int64_t>(seconds, 0) + 3) / 6;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    return text;
}

std::string ShareRightText(int right, int wrong) {
    if (right + wrong <= 0) {
        return "";
    }
    // Rounded to the nearest whole per cent: 2 right and 1 wrong give 66.67, so "67%".
    return std::to_string(std::lround(100.0 * right / (right + wrong))) + "%";
}

ProgressTable TimeTable(const ProgressFigures& figures, int days) {
    ProgressTable table;
    table.header = {"Date",       "Spaced Review min", "Learn min",  "CPL Test min",
                    "Review min", "Learning min",      "Editing min"};
    for (std::size_t i = LastDays(figures.time.size(), days); i < figures.time.size(); ++i) {
        const DayTime& t = figures.time[i];
        // The Learning column sums spaced review, Learn, CPL Test and Review only, so editing time
        // is kept out of it.
        table.rows.push_back({DayText(t.day), MinutesText(t.spacedReview), MinutesText(t.learn),
                              MinutesText(t.cplTest), MinutesText(t.review),
                              MinutesText(t.Learning()), MinutesText(t.edit)});
    }
    return table;
}

ProgressTable AnswersTable(const ProgressFigures& figures, int days) {
    ProgressTable table;
    table.header = {"Date", "Right", "Wrong", "Share Right"};
    for (std::size_t i = LastDays(figures.answers.size(), days); i < figures.answers.size(); ++i) {
        const DayAnswers& a = figures.answers[i];
        table.rows.push_back({DayText(a.day), std::to_string(a.right), std::to_string(a.wrong),
                              ShareRightText(a.right, a.wrong)});
    }
    return table;
}

ProgressTable CalendarTable(const ProgressFigures& figures) {
    ProgressTable table;
    table.header = {"Date", "Weekday", "Minutes Studied"};
    // Not windowed: every day in figures.time gets a row.
    for (const DayTime& t : figures.time) {
        table.rows.push_back({DayText(t.day), WeekdayName(t.day), MinutesText(t.Learning())});
    }
    return table;
}

ProgressTable DueTable(const ProgressFigures& figures) {
    ProgressTable table;
    table.header = {"Date", "Due"};
    // Today's count comes first and includes overdue facts, then one row per entry of figures.due.
    table.rows.push_back(
        {DayText(figures.today) + " (today, overdue included)", std::to_string(figures.dueToday)});
    for (const DueCount& due : figures.due) {
        table.rows.push_back({DayText(due.day), std::to_string(due.count)});
    }
    return table;
}

ProgressTable ChaptersTable(const ProgressFigures& figures, const MPT_Book& book) {
    ProgressTable table;
    table.header = {"Chapter",          "New",        "Learning", "Known", "Mastered",
                    "In Spaced Review", "Description"};
    // Rows follow figures.chapters; a chapter index the book does not have gets an empty
    // description instead of an out-of-range read.
    for (std::size_t c = 0; c < figures.chapters.size(); ++c) {
        const ChapterProgress& chapter = figures.chapters[c];
        table.rows.push_back(
            {std::to_string(c + 1), std::to_string(chapter.fresh), std::to_string(chapter.learning),
             std::to_string(chapter.known), chapter.mastered ? "yes" : "no",
             chapter.included ? "yes" : "no",
             c < book.m_chapters.size() ? StoredToUtf8(book.m_chapters[c]->m_description) : ""});
    }
    return table;
}

}  // namespace ovelle::memory
