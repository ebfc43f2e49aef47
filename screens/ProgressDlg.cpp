/*
 * A Progress dialog with five tabs of charts and tables about one book. OnInitDialog reads the
 * book's figures once, for a year up to today. Each tab is filled the first time it is shown; a
 * tab is a note above a stack that holds a table and, once a chart has been drawn, a chart view.
 * The days picker refills only the Time and Answers tabs. Picking a chapter stores it in
 * m_selected, and RunProgress returns what SelectedChapter gives. Save writes the current chart as
 * PNG or SVG, with its table beside it as CSV.
 */
#include "screens/ProgressDlg.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <span>

#include "decks/CsvDeck.h"
#include "memory/Day.h"
#include "memory/ProgressTables.h"
#include "model/Book.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/PathParts.h"
#include "platform/Services.h"
#include "platform/StoredText.h"
#include "screens/ProgressCharts.h"

namespace ovelle {

namespace {

using D = CProgressDlg;

// Sizes are in dialog units, which DuToPxX and DuToPxY turn into pixels; the tabs run from kTabsY
// down to 256, and the button row at kRowY sits just below them.
constexpr int kWidth = 440;
constexpr int kHeight = 282;
constexpr int kTabsY = 20;
constexpr int kTabsH = 236;
constexpr int kRowY = 262;
// The calendar and the longest picker show a year.
constexpr int kYear = 365;

// The days picker is not listed here; the constructor builds it at kDaysX, between its label and
// the Save button.
constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kHeading, Ctl::Edit, "", 16, 4, kWidth - 32, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", kWidth - 10, 4, 6, 12},
    {D::kAsTable, Ctl::Check, "Show as &table", 4, kRowY + 2, 70, 12},
    {D::kDaysLabel, Ctl::Static, "Show the &last:", 84, kRowY + 4, 54, 8},
    {D::kSave, Ctl::Button, "&Save...", kWidth - 168, kRowY, 50, 16},
    {D::kHelp, Ctl::Button, "&Help", kWidth - 112, kRowY, 50, 16},
    {D::kDone, Ctl::Button, "&Done", kWidth - 56, kRowY, 52, 16},
};

constexpr DialogTemplate kTemplate{kWidth, kHeight, kControls};
// Just right of the label, which ends at x 138; the picker ends at 196, left of Save at 272.
constexpr int kDaysX = 140;
constexpr int kDaysW = 56;

// Each choice is stored as its item's data and read back by ShownDays; the first added, 30, stays
// shown until the learner picks another.
constexpr int kDayChoices[] = {30, 90, 365};

struct TabInfo {
    const char* title;  // with its access key
    const char* name;   // for screen readers and file names
};
// Indexed by tab number, both for tab titles and for the names used in accessible names, file
// names and the SVG title, so its order must follow the tab constants.
constexpr TabInfo kTabInfo[] = {
    {"T&ime", "Time"}, {"&Calendar", "Calendar"}, {"&Answers", "Answers"},
    {"D&ue", "Due"},   {"Cha&pters", "Chapters"},
};

constexpr const char* kHelpText =
    "Progress shows what you have done with this book, and what comes next.\n\nTime: the "
    "minutes you spent learning and editing each day, by activity. Spaced review's time comes "
    "from its answers; the time of Learn, CPL Test, Review and editing comes from the activity "
    "log, so it shows only while logging is on (Options). Beside it are the book's two "
    "totals.\n\nCalendar: the last year, each day's square the darker and larger the longer "
    "you studied, with your current streak of days in a row and your longest.\n\nAnswers: "
    "your right (Hard, Good or Easy) and wrong (Again) answers in spaced review each day, and "
    "the share right as a line.\n\nDue: how many facts spaced review brings back today "
    "(overdue ones included) and on each of the next 30 days.\n\nChapters: each chapter's "
    "facts as new (never answered in spaced review), learning (remembered for less than 21 "
    "days) and known (21 days or more), with a star over the chapters you marked mastered. "
    "Click a bar, or select a line of the table, and the chapter list selects that chapter "
    "when you close this screen.\n\nShow as table shows the same figures as a table. Save "
    "writes the chart as a picture (PNG or SVG) and its table beside it as a CSV file.";

constexpr const char* kNoReviewFile =
    "This book has no spaced review file yet: once you answer facts in Spaced Review, they "
    "show here.";

// Converts with the string's explicit length, reading the bytes as UTF-8.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Plural(1, "day", "days") gives "1 day"; 0 and 2 give "0 days" and "2 days".
std::string Plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The header row comes first, then each row in order, all comma separated.
std::string CsvOf(const memory::ProgressTable& table) {
    std::string out;
    AppendCsvRow(out, table.header, ',');
    for (const auto& row : table.rows) {
        AppendCsvRow(out, row, ',');
    }
    return out;
}

// Hands the QByteArray's bytes to WriteFileAtomically as a byte span; on false, why holds the
// reason shown to the learner.
bool WriteBytes(const std::string& path, const QByteArray& bytes, std::string& why) {
    return WriteFileAtomically(path,
                               std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size())),
                               why);
}

// Looks only at the file name part, so a dot in a folder name does not count.
// "C:/My.Dir/Chart.SVG" gives "svg", and "notes" gives "". Only ASCII letters are lowered.
std::string LowerExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ext) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return ext;
}

}  // namespace

// Builds the widgets only. The figures are read in OnInitDialog, so no tab is filled here.
CProgressDlg::CProgressDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    SetControlName(kHeading, "Heading");
    BuildTabs();
    m_days = new QComboBox(this);
    for (const int days : kDayChoices) {
        m_days->addItem(QStringLiteral("%1 days").arg(days), days);
    }
    m_days->setGeometry(DuToPxX(kDaysX), DuToPxY(kRowY + 1), DuToPxX(kDaysW), DuToPxY(14));
    m_days->setAccessibleName(QStringLiteral("Days shown"));
    // The label's text is set again with AutoText so that its & marks an access key. It is made
    // the picker's buddy, so that key moves focus to the picker.
    if (auto* label = qobject_cast<QLabel*>(Control(kDaysLabel))) {
        label->setText(QStringLiteral("Show the &last:"));
        label->setTextFormat(Qt::AutoText);
        label->setBuddy(m_days);
    }
    // activated is emitted only on the learner's choice, not when the index is set in code.
    QObject::connect(m_days, &QComboBox::activated, this, [this] { OnDaysChanged(); });
    OnClicked(kAsTable, [this] { OnAsTable(); });
    OnClicked(kSave, [this] { OnSave(); });
    OnClicked(kHelp, [this] { OnHelp(); });
}

CProgressDlg::~CProgressDlg() = default;

// Each page's table goes into its stack now; Fill adds the chart view later, the first time a
// chart is drawn for that tab.
void CProgressDlg::BuildTabs() {
    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(DuToPxX(4), DuToPxY(kTabsY), DuToPxX(kWidth - 8), DuToPxY(kTabsH));
    for (int t = 0; t < kTabCount; ++t) {
        Page& page = m_pages[static_cast<std::size_t>(t)];
        page.page = new QWidget;
        auto* layout = new QVBoxLayout(page.page);
        layout->setContentsMargins(4, 4, 4, 4);
        page.note = new QLabel;
        page.note->setWordWrap(true);
        page.note->setTextFormat(Qt::PlainText);
        // At the top, also where it stands alone for a chart that cannot be drawn.
        page.note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        layout->addWidget(page.note);
        page.stack = new QStackedWidget;
        layout->addWidget(page.stack, 1);
        page.table = new QTableWidget;
        page.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        page.table->setSelectionBehavior(QAbstractItemView::SelectRows);
        page.table->setSelectionMode(QAbstractItemView::SingleSelection);
        page.table->verticalHeader()->setVisible(false);
        page.table->setAccessibleName(QStringLiteral("%1 table").arg(kTabInfo[t].name));
        page.stack->addWidget(page.table);
        m_tabs->addTab(page.page, QString::fromUtf8(kTabInfo[t].title));
    }
    // Connected only after the tabs are added, because adding the first tab emits currentChanged;
    // connecting earlier would fill a tab before OnInitDialog has read the figures.
    QObject::connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) { ShowTab(tab); });
    // With single row selection, the first selected item's row is the chapter. A selectRow in
    // SelectChapter comes back through here, but the row is then already current, so it stops
    // there.
    QObject::connect(m_pages[kChapters].table, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> items = m_pages[kChapters].table->selectedItems();
        if (!items.isEmpty()) {
            SelectChapter(items.front()->row());
        }
    });
}

// The figures are read only here; every tab is filled from this one reading while the dialog is
// open.
void CProgressDlg::OnInitDialog() {
    theBook.CreateFontsAndBrushes();
    SetControlFont(kHeading, theBook.m_smallFont);
    SetCueColor(theBook.m_cueBrush);
    SetDlgItemText(kHeading, "Progress: " + theBook.m_bookName);
    m_figures = memory::ReadProgress(theBook.m_fileName, theBook, Svc().dataDir,
                                     memory::DayOf(Svc().clock->Now()), kYear);
    // Fills and shows whichever tab is current, the first one on opening.
    ShowTab(m_tabs->currentIndex());
}

// The data stored with the chosen item, for example 90 for "90 days".
int CProgressDlg::ShownDays() const {
    return m_days->currentData().toInt();
}

// Answers and Due need the review file to have been read. In any other state their stack is
// hidden, and only the note tells why.
bool CProgressDlg::NeedsReview(int tab) const {
    return (tab == kAnswers || tab == kDue) &&
           m_figures.review != memory::ReviewHistory::State::Read;
}

// Fills the tab first if needed. Returns null while no chart view exists for the tab, as for
// Answers or Due without a read review file.
QChartView* CProgressDlg::ChartView(int tab) {
    Ensure(tab);
    return m_pages[static_cast<std::size_t>(tab)].chart;
}

QTableWidget* CProgressDlg::Table(int tab) {
    Ensure(tab);
    return m_pages[static_cast<std::size_t>(tab)].table;
}

QLabel* CProgressDlg::Note(int tab) const {
    return m_pages[static_cast<std::size_t>(tab)].note;
}

// Fills the page once. It then picks what the stack shows: the table when Show as table is checked
// or there is no chart view, otherwise the chart.
void CProgressDlg::Ensure(int tab) {
    if (tab < 0 || tab >= kTabCount) {
        return;
    }
    Page& page = m_pages[static_cast<std::size_t>(tab)];
    if (!page.filled) {
        Fill(tab);
    }
    const bool tableOnly = GetCheck(kAsTable) || !page.chart;
    page.stack->setCurrentWidget(tableOnly ? static_cast<QWidget*>(page.table) : page.chart);
    page.stack->setVisible(!NeedsReview(tab));
}

void CProgressDlg::ShowTab(int tab) {
    if (tab < 0 || tab >= kTabCount) {
        return;
    }
    Ensure(tab);
    // Only Time and Answers depend on the days shown, so the picker is enabled for them alone.
    m_days->setEnabled(tab == kTime || tab == kAnswers);
    EnableControl(kSave, !NeedsReview(tab));
}

// Marks the page filled before building its note, chart and table from m_figures; Time and Answers
// read ShownDays at this moment.
void CProgressDlg::Fill(int tab) {
    Page& page = m_pages[static_cast<std::size_t>(tab)];
    page.filled = true;
    const memory::ProgressFigures& f = m_figures;
    std::string note;
    QChart* chart = nullptr;
    memory::ProgressTable table;
    // A problem reading the log wins over logging being off; with logging on and no problem,
    // nothing is added. Only the Time and Calendar notes append it.
    const std::string logging =
        !f.logProblem.empty()
            ? " I could not read the activity log (" + f.logProblem + ")."
            : (f.logging ? ""
                         : " Activity logging is off for this book (Options), so only spaced "
                           "review's time shows.");
    switch (tab) {
        case kTime:
            note = "The book's totals: " + Plural(f.learnMinutes, "minute", "minutes") +
                   " learning, " + Plural(f.editMinutes, "minute", "minutes") + " editing." +
                   logging;
            chart = MakeTimeChart(f, ShownDays());
            table = memory::TimeTable(f, ShownDays());
            break;
        case kCalendar:
            note = "Current streak: " + Plural(f.currentStreak, "day", "days") +
                   ". Longest streak: " + Plural(f.longestStreak, "day", "days") + "." + logging;
            chart = MakeCalendarChart(f);
            table = memory::CalendarTable(f);
            break;
        case kAnswers:
        case kDue:
            // For Unreadable and None, the chart stays null and the table empty; NeedsReview hides
            // the stack, so only the note shows.
            if (f.review == memory::ReviewHistory::State::Unreadable) {
                note = f.reviewProblem;
                break;
            }
            if (f.review == memory::ReviewHistory::State::None) {
                note = kNoReviewFile;
                break;
            }
            if (tab == kAnswers) {
                note = "Right is Hard, Good or Easy; wrong is Again.";
                chart = MakeAnswersChart(f, ShownDays());
                table = memory::AnswersTable(f, ShownDays());
            } else {
                note = "Due today, overdue included: " + Plural(f.dueToday, "fact", "facts") + ".";
                chart = MakeDueChart(f);
                table = memory::DueTable(f);
            }
            break;
        case kChapters:
            // Read gives a hint; None says every fact is new; any other state shows reviewProblem.
            note = f.review == memory::ReviewHistory::State::Read
                       ? "Click a bar, or select a line of the table, to select that chapter in "
                         "the chapter list."
                       : (f.review == memory::ReviewHistory::State::None
                              ? std::string("No fact has been answered in spaced review yet, so "
                                            "every fact is new.")
                              : f.reviewProblem);
            // The chapters chart is drawn in every review state; a click on a bar reaches
            // SelectChapter with its 0-based chapter.
            chart = MakeChaptersChart(f, [this](int chapter) { SelectChapter(chapter); });
            table = memory::ChaptersTable(f, theBook);
            break;
        default:
            break;
    }
    page.note->setText(Utf8(note));
    // A tab keeps one chart view, made the first time a chart exists. setChart does not delete the
    // chart it replaces, so the old one is deleted after the swap.
    if (chart) {
        if (!page.chart) {
            page.chart = new QChartView;
            page.chart->setRenderHint(QPainter::Antialiasing);
            page.chart->setFocusPolicy(Qt::NoFocus);
            page.chart->setAccessibleName(QStringLiteral("%1 chart").arg(kTabInfo[tab].name));
            page.stack->addWidget(page.chart);
        }
        QChart* old = page.chart->chart();
        page.chart->setChart(chart);
        delete old;
    }
    QTableWidget* view = page.table;
    // clear removes the items and header labels; the column and row counts are set again next.
    view->clear();
    view->setColumnCount(static_cast<int>(table.header.size()));
    view->setRowCount(static_cast<int>(table.rows.size()));
    QStringList header;
    for (const std::string& h : table.header) {
        header << Utf8(h);
    }
    view->setHorizontalHeaderLabels(header);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(Utf8(table.rows[r][c]));
            // Every column but the first is right-aligned, except the last column of the Chapters
            // table.
            if (c > 0 && !(tab == kChapters && c + 1 == table.rows[r].size())) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            view->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    view->resizeColumnsToContents();
    // Selects the stored chapter. Through itemSelectionChanged this reaches SelectChapter, which
    // rewrites the note set above with that chapter's figures.
    if (tab == kChapters && m_selected) {
        view->selectRow(*m_selected);
    }
}

void CProgressDlg::OnDaysChanged() {
    // Only tabs already filled are refilled. The others take the new days when first shown,
    // because Fill reads ShownDays then.
    for (const int tab : {int{kTime}, int{kAnswers}}) {
        if (m_pages[static_cast<std::size_t>(tab)].filled) {
            Fill(tab);
        }
    }
    // Runs Ensure again, since a refill may have just created the chart view the stack should
    // show.
    ShowTab(m_tabs->currentIndex());
}

// Ensure reads the check box, so this switches the current tab's stack between table and chart.
void CProgressDlg::OnAsTable() {
    ShowTab(m_tabs->currentIndex());
}

// Ignores numbers outside the figures' chapters. It stores the choice, writes the chapter's counts
// into the note (chapter 2 reads "Chapter 3 is selected"), and selects the table row only when it
// is not current, so the round trip through itemSelectionChanged ends.
void CProgressDlg::SelectChapter(int chapter) {
    if (chapter < 0 || chapter >= static_cast<int>(m_figures.chapters.size())) {
        return;
    }
    m_selected = chapter;
    const memory::ChapterProgress& c = m_figures.chapters[static_cast<std::size_t>(chapter)];
    const std::string description =
        StoredToUtf8(theBook.m_chapters[static_cast<std::size_t>(chapter)]->m_description);
    m_pages[kChapters].note->setText(
        Utf8("Chapter " + std::to_string(chapter + 1) + " is selected: " + description + ": " +
             std::to_string(c.fresh) + " new, " + std::to_string(c.learning) + " learning, " +
             std::to_string(c.known) + " known" + (c.mastered ? ", mastered" : "") +
             ". The chapter list selects it when you close this screen."));
    QTableWidget* table = m_pages[kChapters].table;
    if (table->currentRow() != chapter) {
        table->selectRow(chapter);
    }
}

void CProgressDlg::OnSave() {
    const int tab = m_tabs->currentIndex();
    Page& page = m_pages[static_cast<std::size_t>(tab)];
    // Without a chart view there is nothing to draw, even when the table is shown.
    if (!page.chart) {
        return;
    }
    std::string stem = FileNamePart(theBook.m_fileName);
    // dot > 0 keeps a name that starts with a dot whole. "Verbs.x" gives "Verbs" and the name
    // "Verbs progress - Time.png"; an empty stem gives "progress - Time.png".
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) {
        stem.erase(dot);
    }
    FileDialogRequest request;
    request.save = true;
    request.filter = "PNG picture (*.png)|*.png|SVG drawing (*.svg)|*.svg||";
    request.defaultExt = "png";
    request.initialDir = DirectoryPart(theBook.m_fileName);
    request.initialName = (stem.empty() ? std::string("progress") : stem + " progress") + " - " +
                          kTabInfo[tab].name + ".png";
    request.askBeforeReplace = true;
    const std::optional<std::string> chosen = Svc().dialogs->ChooseFile(request);
    if (!chosen) {
        return;
    }
    const std::string ext = LowerExtension(*chosen);
    // The file dialog may return any extension, and only these two can be drawn.
    if (ext != "png" && ext != "svg") {
        Svc().dialogs->Tell(
            "Please choose a name ending in .png for a picture or .svg for a "
            "drawing. The chart's table is written beside it as a .csv file.");
        return;
    }
    // Swaps the extension and keeps the dot: "a/Time.svg" becomes "a/Time.csv".
    const std::string csvPath = chosen->substr(0, chosen->size() - ext.size()) + "csv";
    // The file dialog asked only about the picture, so replacing the CSV is asked here; opening it
    // for reading serves as the test that it exists.
    if (std::FILE* existing = std::fopen(csvPath.c_str(), "rb")) {
        std::fclose(existing);
        if (!Svc().dialogs->AskYes("There is already a file\n\n" + csvPath +
                                   "\n\nShall I replace it with the chart's table?")) {
            return;
        }
    }
    // The chart as it is drawn on the screen, whether or not the table is shown now.
    QChartView* view = page.chart;
    // Draws at the stack's size, or 800 by 500 when the stack has none yet. The view is resized
    // because, behind the table, it may have another size.
    const QSize size = page.stack->size().isEmpty() ? QSize(800, 500) : page.stack->size();
    if (view->size() != size) {
        view->resize(size);
    }
    QByteArray picture;
    if (ext == "png") {
        // Drawn at the screen's pixel ratio: at a ratio of 2, the 800 by 500 fallback makes a 1600
        // by 1000 image. The white fill backs whatever the chart leaves transparent.
        const qreal ratio = devicePixelRatioF();
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            view->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    } else {
        // Painter, generator and buffer end at the closing brace, in that order, which completes
        // the SVG before picture is written.
        QBuffer buffer(&picture);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("%1: %2").arg(Utf8(StoredToUtf8(theBook.m_bookName)),
                                                  kTabInfo[tab].name));
        QPainter painter(&svg);
        view->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Built again from the figures rather than read from the table widget, with the same days as
    // the tab; Chapters falls to default.
    memory::ProgressTable table;
    switch (tab) {
        case kTime:
            table = memory::TimeTable(m_figures, ShownDays());
            break;
        case kCalendar:
            table = memory::CalendarTable(m_figures);
            break;
        case kAnswers:
            table = memory::AnswersTable(m_figures, ShownDays());
            break;
        case kDue:
            table = memory::DueTable(m_figures);
            break;
        default:
            table = memory::ChaptersTable(m_figures, theBook);
            break;
    }
    const std::string csv = CsvOf(table);
    std::string why;
    // The picture is written first. If it fails, no CSV is written; if only the CSV fails, the
    // picture stays and the message says so.
    if (!WriteBytes(*chosen, picture, why)) {
        Svc().dialogs->Tell("I cannot save the chart as\n\n" + *chosen + "\n\n(" + why + ")");
        return;
    }
    if (!WriteBytes(csvPath, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())), why)) {
        Svc().dialogs->Tell("I saved the chart as\n\n" + *chosen +
                            "\n\nbut I cannot save its table as\n\n" + csvPath + "\n\n(" + why +
                            ")");
        return;
    }
    Svc().dialogs->Tell("I saved the chart as\n\n" + *chosen + "\n\nand its table as\n\n" +
                        csvPath);
}

void CProgressDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

// Runs the dialog modally, then returns SelectedChapter once it has closed. The help text tells
// the learner that the chapter list selects this chapter.
std::optional<int> RunProgress(QWidget* parent) {
    CProgressDlg dlg(parent);
    dlg.DoModal();
    return dlg.SelectedChapter();
}

}  // namespace ovelle
