#pragma once
// The Progress screen's charts, drawn with Qt Charts from the figures (memory/ProgressFigures):
// nothing here counts. Colours are Okabe-Ito's, which colour-blind learners can tell apart, and
// each series also has its own fill pattern, marker shape or size, and its name in the legend,
// so no meaning rests on colour alone.

#include <QString>
#include <functional>

#include "memory/ProgressFigures.h"

class QChart;

namespace ovelle {

// Learning and editing minutes of the last `days` days, by activity, as stacked bars.
QChart* MakeTimeChart(const memory::ProgressFigures& figures, int days);
// Every day of the figures as a calendar of weeks, each day's square shaded and sized by the
// minutes studied.
QChart* MakeCalendarChart(const memory::ProgressFigures& figures);
// Right and wrong answers of the last `days` days as stacked bars, the share right as a line
// (broken on days without answers).
QChart* MakeAnswersChart(const memory::ProgressFigures& figures, int days);
// Facts due today (overdue included) and on each of the next days.
QChart* MakeDueChart(const memory::ProgressFigures& figures);
// Each chapter's facts as new, learning and known, stacked, a star over the mastered ones;
// `clicked` gets the chapter (0-based) of a bar the learner clicks.
QChart* MakeChaptersChart(const memory::ProgressFigures& figures,
                          std::function<void(int chapter)> clicked);

// The minutes-studied shades of the calendar, lightest first, with their names.
int CalendarShadeOf(std::int64_t seconds);

}  // namespace ovelle
