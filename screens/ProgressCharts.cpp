/*
 * Builds Qt Charts figures from memory::ProgressFigures: minutes per activity per day, a calendar
 * of study days, right and wrong answers with a share-right line, facts due in the days ahead, and
 * progress per chapter. Each Make function returns a new QChart whose series and axes are added
 * through Attach or directly with addSeries and addAxis, so the chart owns them; objects that are
 * never added are deleted before returning. The helpers give every chart the same fonts, legend
 * and bar look, value axes with round steps, and day labels. The time and answers charts show only
 * the last `days` entries.
 */
#include "screens/ProgressCharts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>

#include "memory/ProgressTables.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

namespace {

// Okabe and Ito's palette.
const QColor kOrange(0xE6, 0x9F, 0x00);
const QColor kSkyBlue(0x56, 0xB4, 0xE9);
const QColor kGreen(0x00, 0x9E, 0x73);
const QColor kYellow(0xF0, 0xE4, 0x42);
const QColor kBlue(0x00, 0x72, 0xB2);
const QColor kVermillion(0xD5, 0x5E, 0x00);
const QColor kPurple(0xCC, 0x79, 0xA7);
const QColor kBlack(0x00, 0x00, 0x00);

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The dialog font at a given point size, so chart text matches the rest of the screens.
QFont ChartFont(int points) {
    QFont font = DialogFont();
    font.setPointSize(points);
    return font;
}

QChart* NewChart() {
    auto* chart = new QChart;
    // Drawn at once: an animation would keep the figures from the eye and the tests.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ChartFont(8));
    return chart;
}

// Each set gets a fill pattern as well as a colour, so sets stay apart even where colours are hard
// to tell; the border is a darker shade of the same colour.
QBarSet* NewSet(const char* name, const QColor& color, Qt::BrushStyle pattern) {
    auto* set = new QBarSet(QString::fromUtf8(name));
    set->setColor(color);
    set->setBrush(QBrush(color, pattern));
    set->setBorderColor(color.darker(160));
    return set;
}

QValueAxis* CountAxis(const char* title, double top) {
    auto* axis = new QValueAxis;
    axis->setTitleText(QString::fromUtf8(title));
    axis->setTitleFont(ChartFont(8));
    axis->setLabelsFont(ChartFont(8));
    axis->setLabelFormat(QStringLiteral("%.0f"));
    // Whole numbers on the ticks, about five of them: every 1, 2, 5, 10, 20 ...
    const double wanted = std::max(top, 1.0) / 5.0;
    // Picks the first of 1, 2, 5, 10, 20, 50 ... that reaches top/5: top 37 gives wanted 7.4, so
    // 1, 2 and 5 fall short and 10 is taken.
    double step = 1;
    for (double power = 1; step < wanted; power *= 10) {
        for (const double s : {1.0, 2.0, 5.0}) {
            step = s * power;
            if (step >= wanted) {
                break;
            }
        }
    }
    // Rounds the top up to a whole step, so 37 gives a 0 to 40 axis; with top 0 the max keeps it
    // at 0 to 1.
    axis->setRange(0, std::max(step, std::ceil(top / step) * step));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    return axis;
}

// "Dec 14", or "Dec" alone. No span of the charts holds the same month's first twice.
QString DayLabel(memory::Day day, bool monthOnly) {
    // Month and day are read from characters 5-6 and 8-9 of DayText, and the month from 1 to 12
    // indexes kMonths.
    const std::string text = memory::DayText(day);
    const int month = std::stoi(text.substr(5, 2));
    const int date = std::stoi(text.substr(8, 2));
    QString label = QString::fromLatin1(kMonths[month - 1]);
    if (!monthOnly) {
        label += QStringLiteral(" %1").arg(date);
    }
    return label;
}

// Bars at 0 .. count-1 for the days from `first`: a label on the first of each month for long
// spans, every week for short ones.
QCategoryAxis* DayAxis(memory::Day first, int count, const QString& firstLabel = {}) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsFont(ChartFont(8));
    // Half a unit on each side, so the first and last bars are drawn whole.
    axis->setRange(-0.5, count - 0.5);
    // Over 62 days only each first of a month is labelled; over 31 days every 14th day, otherwise
    // every 7th, counted back from the last bar so the latest day is always labelled: with 20
    // days, bars 19, 12 and 5.
    const bool months = count > 62;
    const int step = count > 31 ? 14 : 7;
    for (int i = 0; i < count; ++i) {
        const memory::Day day = first + i;
        const bool firstOfMonth = memory::DayText(day).substr(8, 2) == "01";
        QString label;
        // A given first label, such as the due chart's "Today", replaces whatever the first day
        // would have had.
        if (i == 0 && !firstLabel.isEmpty()) {
            label = firstLabel;
        } else if (months ? firstOfMonth : (count - 1 - i) % step == 0) {
            label = DayLabel(day, months);
        }
        if (!label.isEmpty()) {
            axis->append(label, i);
        }
    }
    axis->setGridLineVisible(false);
    return axis;
}

std::size_t FirstOfLast(std::size_t size, int days) {
    // Index where the last `days` entries begin: size 100 and 30 days give 70, size 10 gives 0,
    // and days of zero or less count as 1.
    return size - std::min(size, static_cast<std::size_t>(std::max(days, 1)));
}

// The legend shows a marker or line series' own mark (the mastered star, the calendar's
// squares, the dashed line); bars keep their filled box.
void LegendFromSeries(QChart* chart, QAbstractSeries* series) {
    for (QLegendMarker* marker : chart->legend()->markers(series)) {
        marker->setShape(QLegend::MarkerShapeFromSeries);
    }
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    // Only marker and line series get their own mark in the legend; bar sets keep the box.
    if (series->type() == QAbstractSeries::SeriesTypeScatter ||
        series->type() == QAbstractSeries::SeriesTypeLine) {
        LegendFromSeries(chart, series);
    }
    // An axis already on the chart is not added again, so one x and y pair can be shared by
    // several Attach calls, as the calendar and chapter charts do.
    if (!chart->axes(Qt::Horizontal).contains(x)) {
        chart->addAxis(x, Qt::AlignBottom);
    }
    if (!chart->axes(Qt::Vertical).contains(y)) {
        chart->addAxis(y, Qt::AlignLeft);
    }
    series->attachAxis(x);
    series->attachAxis(y);
}

}  // namespace

QChart* MakeTimeChart(const memory::ProgressFigures& figures, int days) {
    QChart* chart = NewChart();
    struct Part {
        const char* name;
        std::int64_t memory::DayTime::*seconds;
        QColor color;
        Qt::BrushStyle pattern;
    };
    const std::array<Part, 5> parts = {{
        {"Spaced Review", &memory::DayTime::spacedReview, kBlue, Qt::SolidPattern},
        {"Learn", &memory::DayTime::learn, kOrange, Qt::Dense3Pattern},
        {"CPL Test", &memory::DayTime::cplTest, kGreen, Qt::BDiagPattern},
        {"Review", &memory::DayTime::review, kPurple, Qt::CrossPattern},
        {"Editing", &memory::DayTime::edit, kVermillion, Qt::FDiagPattern},
    }};
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.85);
    const std::size_t from = FirstOfLast(figures.time.size(), days);
    double top = 0;
    for (const Part& part : parts) {
        QBarSet* set = NewSet(part.name, part.color, part.pattern);
        for (std::size_t i = from; i < figures.time.size(); ++i) {
            *set << static_cast<double>(figures.time[i].*part.seconds) / 60.0;
        }
        series->append(set);
    }
    for (std::size_t i = from; i < figures.time.size(); ++i) {
        const memory::DayTime& t = figures.time[i];
        // The axis top is the day's Learning() plus edit time in minutes.
        top = std::max(top, static_cast<double>(t.Learning() + t.edit) / 60.0);
    }
    const int count = static_cast<int>(figures.time.size() - from);
    // With no days, the axis starts at today and holds no bars.
    Attach(chart, series,
           DayAxis(figures.time.empty() ? figures.today : figures.time[from].day, count),
           CountAxis("Minutes", top));
    return chart;
}

// Seconds to one of five shades: 0 or less gives 0, 59 seconds gives 1 because the day was
// studied, 599 seconds (9 minutes) gives 1, 1800 gives 3, and an hour or more gives 4.
int CalendarShadeOf(std::int64_t seconds) {
    const std::int64_t minutes = seconds / 60;
    if (seconds <= 0) {
        return 0;
    }
    if (minutes < 10) {
        return 1;
    }
    if (minutes < 30) {
        return 2;
    }
    return minutes < 60 ? 3 : 4;
}

QChart* MakeCalendarChart(const memory::ProgressFigures& figures) {
    QChart* chart = NewChart();
    struct Shade {
        const char* name;
        QColor color;
        double size;  // of a full square
    };
    const std::array<Shade, 5> shades = {{
        {"Not studied", QColor(0xDD, 0xDD, 0xDD), 0.35},
        {"Under 10 minutes", kSkyBlue.lighter(130), 0.55},
        {"10 to 29 minutes", kSkyBlue, 0.7},
        {"30 to 59 minutes", kBlue, 0.85},
        {"An hour or more", kBlue.darker(170), 1.0},
    }};
    // No days means a chart with no series or axes.
    if (figures.time.empty()) {
        return chart;
    }
    const memory::Day first = figures.time.front().day;
    // The first day's weekday offsets every day into its week column: lead 3 with 30 days gives (3
    // + 30 + 6) / 7 = 5 weeks.
    const int lead = memory::WeekdayOf(first);
    const int weeks = (lead + static_cast<int>(figures.time.size()) + 6) / 7;
    std::array<QScatterSeries*, 5> series{};
    for (std::size_t s = 0; s < shades.size(); ++s) {
        series[s] = new QScatterSeries;
        series[s]->setName(QString::fromUtf8(shades[s].name));
        series[s]->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        series[s]->setColor(shades[s].color);
        series[s]->setBorderColor(shades[s].color.darker(130));
    }
    for (std::size_t i = 0; i < figures.time.size(); ++i) {
        const int at = lead + static_cast<int>(i);
        const int shade = CalendarShadeOf(figures.time[i].Learning());
        // Monday at the top.
        series[static_cast<std::size_t>(shade)]->append(at / 7, 6 - at % 7);
    }
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setLabelsFont(ChartFont(8));
    x->setRange(-0.5, weeks - 0.5);
    x->setGridLineVisible(false);
    for (std::size_t i = 0; i < figures.time.size(); ++i) {
        const memory::Day day = figures.time[i].day;
        if (memory::DayText(day).substr(8, 2) == "01") {
            // A month name goes at the week column holding that month's first day.
            x->append(DayLabel(day, true), (lead + static_cast<int>(i)) / 7);
        }
    }
    auto* y = new QCategoryAxis;
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setLabelsFont(ChartFont(8));
    y->setRange(-0.5, 6.5);
    y->setGridLineVisible(false);
    y->append(QStringLiteral("Sun"), 0);
    y->append(QStringLiteral("Fri"), 2);
    y->append(QStringLiteral("Wed"), 4);
    y->append(QStringLiteral("Mon"), 6);
    for (QScatterSeries* s : series) {
        Attach(chart, s, x, y);
    }
    // Squares as large as a day's cell allows, whatever the chart's size.
    const auto fit = [chart, series, shades, weeks](const QRectF& plot) {
        const double cell = std::min(plot.width() / weeks, plot.height() / 7.0);
        for (std::size_t s = 0; s < series.size(); ++s) {
            series[s]->setMarkerSize(std::max(2.0, cell * 0.9 * shades[s].size));
        }
        (void)chart;
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, fit);
    return chart;
}

QChart* MakeAnswersChart(const memory::ProgressFigures& figures, int days) {
    QChart* chart = NewChart();
    const std::size_t from = FirstOfLast(figures.answers.size(), days);
    const int count = static_cast<int>(figures.answers.size() - from);
    auto* bars = new QStackedBarSeries;
    bars->setBarWidth(0.85);
    QBarSet* right = NewSet("Right (Hard, Good, Easy)", kGreen, Qt::SolidPattern);
    QBarSet* wrong = NewSet("Wrong (Again)", kVermillion, Qt::BDiagPattern);
    double top = 0;
    for (std::size_t i = from; i < figures.answers.size(); ++i) {
        *right << figures.answers[i].right;
        *wrong << figures.answers[i].wrong;
        top =
            std::max(top, static_cast<double>(figures.answers[i].right + figures.answers[i].wrong));
    }
    bars->append(right);
    bars->append(wrong);
    QCategoryAxis* x =
        DayAxis(figures.answers.empty() ? figures.today : figures.answers[from].day, count);
    Attach(chart, bars, x, CountAxis("Answers", top));

    auto* share = new QValueAxis;
    share->setRange(0, 100);
    share->setLabelFormat(QStringLiteral("%.0f%%"));
    share->setTitleText(QStringLiteral("Share right"));
    share->setTitleFont(ChartFont(8));
    share->setLabelsFont(ChartFont(8));
    share->setGridLineVisible(false);
    // One line per run of days with answers: a day without any has no share to draw.
    QLineSeries* line = nullptr;
    bool first = true;
    for (std::size_t i = from; i < figures.answers.size(); ++i) {
        const memory::DayAnswers& a = figures.answers[i];
        // A day with no answers ends the current line, so the next answered day starts a new
        // series: answers on days 0, 1 and 3 draw two lines.
        if (a.right + a.wrong == 0) {
            line = nullptr;
            continue;
        }
        if (!line) {
            line = new QLineSeries;
            line->setName(QStringLiteral("Share right (line)"));
            QPen pen(kBlack);
            pen.setWidthF(1.5);
            pen.setStyle(Qt::DashLine);
            line->setPen(pen);
            line->setPointsVisible(true);
            chart->addSeries(line);
            if (first) {
                // The share axis is added once, with the first line.
                chart->addAxis(share, Qt::AlignRight);
            }
            line->attachAxis(x);
            line->attachAxis(share);
            LegendFromSeries(chart, line);
            // Later lines hide their legend markers, so the legend shows a single entry for the
            // share.
            if (!first) {
                for (QLegendMarker* marker : chart->legend()->markers(line)) {
                    marker->setVisible(false);
                }
            }
            first = false;
        }
        // x is counted from `from` so each point sits over its day's bar.
        line->append(static_cast<double>(i - from), 100.0 * a.right / (a.right + a.wrong));
    }
    if (first) {
        // The share axis was never added to the chart, so the chart does not own it.
        delete share;
    }
    return chart;
}

QChart* MakeDueChart(const memory::ProgressFigures& figures) {
    QChart* chart = NewChart();
    auto* series = new QBarSeries;
    series->setBarWidth(0.8);
    QBarSet* due = NewSet("Facts due (today: overdue included)", kBlue, Qt::SolidPattern);
    *due << figures.dueToday;
    double top = figures.dueToday;
    for (const memory::DueCount& d : figures.due) {
        *due << d.count;
        top = std::max(top, static_cast<double>(d.count));
    }
    series->append(due);
    const int count = static_cast<int>(figures.due.size()) + 1;
    Attach(chart, series, DayAxis(figures.today, count, QStringLiteral("Today")),
           CountAxis("Facts", top));
    return chart;
}

QChart* MakeChaptersChart(const memory::ProgressFigures& figures,
                          std::function<void(int chapter)> clicked) {
    QChart* chart = NewChart();
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.8);
    QBarSet* fresh = NewSet("New", kSkyBlue, Qt::Dense4Pattern);
    QBarSet* learning = NewSet("Learning", kOrange, Qt::BDiagPattern);
    QBarSet* known = NewSet("Known", kGreen, Qt::SolidPattern);
    auto* mastered = new QScatterSeries;
    mastered->setName(QStringLiteral("Mastered (star)"));
    mastered->setMarkerShape(QScatterSeries::MarkerShapeStar);
    mastered->setMarkerSize(12);
    mastered->setColor(kBlack);
    mastered->setBorderColor(kBlack);
    double top = 0;
    const int count = static_cast<int>(figures.chapters.size());
    for (const memory::ChapterProgress& c : figures.chapters) {
        // The tallest stack is found first because each star is raised by a share of it.
        top = std::max(top, static_cast<double>(c.fresh + c.learning + c.known));
    }
    for (int i = 0; i < count; ++i) {
        const memory::ChapterProgress& c = figures.chapters[static_cast<std::size_t>(i)];
        *fresh << c.fresh;
        *learning << c.learning;
        *known << c.known;
        if (c.mastered) {
            // The star sits above its stack by 4% of the tallest stack, or by at least 1.
            mastered->append(i, c.fresh + c.learning + c.known + std::max(1.0, top * 0.04));
        }
    }
    series->append(fresh);
    series->append(learning);
    series->append(known);
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setLabelsFont(ChartFont(8));
    // At least one slot, so the axis range stays valid with no chapters.
    x->setRange(-0.5, std::max(count, 1) - 0.5);
    x->setGridLineVisible(false);
    x->setTitleText(QStringLiteral("Chapter"));
    x->setTitleFont(ChartFont(8));
    // About twenty numbers at most: every 1, 2, 5, 10, 20, 50 ... chapters.
    int step = 1;
    // Same 1, 2, 5 series as the value axis, on the label count: 130 chapters give 130, 65 and 26
    // labels for steps 1, 2 and 5, so step 10 gives 13.
    for (int m = 1; count / step > 20; m *= 10) {
        for (const int s : {1, 2, 5}) {
            step = s * m;
            if (count / step <= 20) {
                break;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        // Chapter 1 is always labelled, then every step-th chapter: with step 10, chapters 10, 20
        // and so on.
        if (i == 0 || (i + 1) % step == 0) {
            x->append(QString::number(i + 1), i);
        }
    }
    // The extra 8% leaves room for the stars above the tallest stack.
    QValueAxis* y = CountAxis("Facts", top * 1.08);
    Attach(chart, series, x, y);
    if (mastered->count() > 0) {
        Attach(chart, mastered, x, y);
    } else {
        // No chapter is mastered, so the empty series was never added and the chart does not own
        // it.
        delete mastered;
    }
    // The clicked bar's index is passed on: it is the chapter's position in figures.chapters,
    // counted from 0, while the axis shows it plus 1.
    QObject::connect(series, &QStackedBarSeries::clicked, chart,
                     [clicked](int index, QBarSet*) { clicked(index); });
    return chart;
}

}  // namespace ovelle
