#pragma once
// The progress figures as tables of text (UTF-8), one per chart: what the screen's table views
// show, what "Save..." writes as CSV and what `ovelle-tool progress` prints, so the three
// always agree. Minutes have one decimal; a share right is a whole per cent, empty on a day
// without answers.

#include <string>
#include <vector>

#include "memory/ProgressFigures.h"

namespace ovelle::memory {

struct ProgressTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// The last `days` days of the figures (all of them when they hold fewer).
ProgressTable TimeTable(const ProgressFigures& figures, int days);
ProgressTable AnswersTable(const ProgressFigures& figures, int days);
// Every day of the figures: date, weekday and minutes studied.
ProgressTable CalendarTable(const ProgressFigures& figures);
// Today (overdue included), then each of the next days.
ProgressTable DueTable(const ProgressFigures& figures);
// One row per chapter, counted from 1, with its description as `book` holds it.
ProgressTable ChaptersTable(const ProgressFigures& figures, const MPT_Book& book);

// "Mon" .. "Sun".
const char* WeekdayName(Day day);
// 0 for Monday .. 6 for Sunday.
int WeekdayOf(Day day);
// Seconds as minutes with one decimal: "0", "2.5", "61".
std::string MinutesText(std::int64_t seconds);
// The share of right answers in whole per cent, "" without answers.
std::string ShareRightText(int right, int wrong);

}  // namespace ovelle::memory
