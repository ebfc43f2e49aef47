// The Progress screen driven as a learner drives it: its five tabs each with a chart and a
// table of the same figures, the days picker, Save writing the chart and its table, the
// charts that need a review file saying so when there is none, and a chapter picked on the
// Chapters tab selected in the chapter list afterwards.

#include "screens/ProgressDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "decks/CsvDeck.h"
#include "memory/ProgressTables.h"
#include "model/Book.h"
#include "platform/Services.h"
#include "platform/qt/ListBox.h"
#include "screens/ChapterListDlg.h"
#include "tests/memory/ProgressCases.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using D = CProgressDlg;

// Cells of a table view, row by row.
std::vector<std::vector<std::string>> Cells(const QTableWidget& table) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < table.columnCount(); ++c) {
            // Requires an item in every cell, since item() returns null for an empty one.
            row.push_back(table.item(r, c)->text().toStdString());
        }
    }
    return rows;
}

// Open fills the shared theBook and writes the files the Progress screen reads, so every test
// calls it before queuing steps.
class ProgressDlgTest : public test::ScreenTest {
protected:
    // theBook as the case's book (saved at a name in the test's folder), its review file and
    // logs written, the clock at noon of the case's day. The suite runs in UTC: a UTC case.
    void Open(const test::ProgressCase& c) {
        // dataDir is where WriteCase puts the review file and the logs.
        std::filesystem::create_directories(dataDir);
        bookPath = dir.File("spanish.sdz");
        // The book is built and saved at bookPath, then its fields are moved into theBook, because
        // the screen reads the shared book.
        auto book = test::CaseBook(bookPath, c.logging);
        test::WriteCase(c, *book, bookPath, dataDir);
        theBook.m_chapters = std::move(book->m_chapters);
        theBook.m_bookName = book->m_bookName;
        theBook.m_owner = book->m_owner;
        theBook.m_logging = book->m_logging;
        theBook.m_fileName = bookPath;
        // Seconds; 5400 and 600 are the totals the Time note shows as 90 and 10 minutes.
        theBook.m_learnTime = 5400;
        theBook.m_editTime = 600;
        // Noon of the case's day, so that today in every table is c.today.
        clock.SetSeconds(test::LocalSeconds(std::string(c.today) + " 12:00:00"));
    }

    // Indexes into the shared case list; case 3 is the one with logged answers and case 6 the one
    // without a review file, as their uses below show.
    static const test::ProgressCase& WithAnswers() { return test::ProgressCases()[3]; }
    static const test::ProgressCase& WithoutReviewFile() { return test::ProgressCases()[6]; }

    std::string bookPath;
};

TEST_F(ProgressDlgTest, EachTabHasItsChartAndTheSameFiguresAsATable) {
    Open(WithAnswers());
    Then([](Dialog& d) {
        auto& p = static_cast<CProgressDlg&>(d);
        // One entry per tab is expected below, so the tab count must match.
        ASSERT_EQ(p.Tabs()->count(), D::kTabCount);
        const memory::ProgressFigures& f = p.Figures();
        const struct {
            int tab;
            memory::ProgressTable table;
        } expected[] = {
            {D::kTime, memory::TimeTable(f, 30)},
            {D::kCalendar, memory::CalendarTable(f)},
            {D::kAnswers, memory::AnswersTable(f, 30)},
            {D::kDue, memory::DueTable(f)},
            {D::kChapters, memory::ChaptersTable(f, theBook)},
        };
        for (const auto& e : expected) {
            SCOPED_TRACE(p.Tabs()->tabText(e.tab).toStdString());
            p.Tabs()->setCurrentIndex(e.tab);
            ASSERT_NE(p.ChartView(e.tab), nullptr);
            ASSERT_NE(p.ChartView(e.tab)->chart(), nullptr);
            EXPECT_FALSE(p.ChartView(e.tab)->chart()->series().isEmpty());
            EXPECT_TRUE(p.ChartView(e.tab)->isVisible());
            // Each tab's rows must equal those of the matching memory builder, cell for cell.
            EXPECT_EQ(Cells(*p.Table(e.tab)), e.table.rows);
        }
        // The calendar is a year; the answers of 2026-05-11 are one wrong.
        EXPECT_EQ(p.Table(D::kCalendar)->rowCount(), 365);
        const auto answers = Cells(*p.Table(D::kAnswers));
        // Rows 28 and 29 are the last two of the 30, so 2026-05-12 is the case's today.
        EXPECT_EQ(answers[28], (std::vector<std::string>{"2026-05-11", "0", "1", "0%"}));
        EXPECT_EQ(answers[29], (std::vector<std::string>{"2026-05-12", "1", "0", "100%"}));
        EXPECT_NE(p.Note(D::kCalendar)->text().toStdString().find("Current streak: 4 days."),
                  std::string::npos);
        EXPECT_NE(p.Note(D::kTime)->text().toStdString().find(
                      "The book's totals: 90 minutes learning, 10 minutes editing."),
                  std::string::npos);
    });
    // The table instead of the chart, on every tab, until unchecked.
    Then([](Dialog& d) {
        auto& p = static_cast<CProgressDlg&>(d);
        // kAsTable toggles: the first press shows tables on every tab, the second brings the
        // charts back.
        Press(d, D::kAsTable);
        for (const int tab : {int{D::kTime}, int{D::kDue}}) {
            p.Tabs()->setCurrentIndex(tab);
            EXPECT_TRUE(p.Table(tab)->isVisible());
            EXPECT_FALSE(p.ChartView(tab)->isVisible());
        }
        Press(d, D::kAsTable);
        EXPECT_TRUE(p.ChartView(D::kDue)->isVisible());
    });
    // 90 days: the time and answers tables and charts grow, the others stay.
    Then([](Dialog& d) {
        auto& p = static_cast<CProgressDlg&>(d);
        p.Tabs()->setCurrentIndex(D::kTime);
        // Sets the index and emits activated by hand, since a user's pick would do both.
        p.DaysPicker()->setCurrentIndex(1);
        emit p.DaysPicker()->activated(1);
        EXPECT_EQ(p.Table(D::kTime)->rowCount(), 90);
        EXPECT_EQ(p.Table(D::kAnswers)->rowCount(), 90);
        // Due keeps its 31 rows whatever span is picked.
        EXPECT_EQ(p.Table(D::kDue)->rowCount(), 31);
        auto* bars =
            qobject_cast<QStackedBarSeries*>(p.ChartView(D::kAnswers)->chart()->series().front());
        ASSERT_NE(bars, nullptr);
        // The answers chart's first bar set grows to one bar per day.
        EXPECT_EQ(bars->barSets().front()->count(), 90);
        p.Tabs()->setCurrentIndex(D::kDue);
        // The picker is disabled on tabs whose figures take no span.
        EXPECT_FALSE(p.DaysPicker()->isEnabled());
        Press(d, IDOK);
    });
    D dlg(nullptr);
    Run(dlg);
}

TEST_F(ProgressDlgTest, SaveWritesTheChartAsPngOrSvgAndItsTableBesideItAsCsv) {
    Open(WithAnswers());
    // The upper-case SVG extension shows that the suffix is matched whatever its case.
    const std::string png = dir.File("answers.png");
    const std::string svg = dir.File("due.SVG");
    // These expectations are consumed in order by the four Save presses below.
    dialogs.ExpectFileDialog(true, png);
    dialogs.ExpectMessage("I saved the chart as\n\n" + png + "\n\nand its table as\n\n" +
                          dir.File("answers.csv"));
    dialogs.ExpectFileDialog(true, svg);
    dialogs.ExpectMessage("I saved the chart as\n\n" + svg + "\n\nand its table as\n\n" +
                          dir.File("due.csv"));
    // A second save over the same table asks before the table is replaced; No keeps it.
    dialogs.ExpectFileDialog(true, dir.File("due.png"));
    dialogs.ExpectMessage("There is already a file\n\n" + dir.File("due.csv") +
                              "\n\nShall I replace it with the chart's table?",
                          MsgAnswer::No);
    // An unsupported extension is refused with a hint and nothing is written.
    dialogs.ExpectFileDialog(true, dir.File("due.jpg"));
    dialogs.ExpectMessageStartingWith("Please choose a name ending in .png");
    memory::ProgressTable answers;
    memory::ProgressTable due;
    Then([&](Dialog& d) {
        auto& p = static_cast<CProgressDlg&>(d);
        answers = memory::AnswersTable(p.Figures(), 30);
        due = memory::DueTable(p.Figures());
        p.Tabs()->setCurrentIndex(D::kAnswers);
        Press(d, D::kSave);
        // The suggested name joins the book file's stem with the tab's title.
        EXPECT_EQ(dialogs.LastFileRequest().initialName, "spanish progress - Answers.png");
        // The suggested folder is the book's own folder, with a trailing slash.
        EXPECT_EQ(dialogs.LastFileRequest().initialDir, dir.Path() + "/");
        p.Tabs()->setCurrentIndex(D::kDue);
        Press(d, D::kAsTable);  // the chart is saved even while its table is shown
        Press(d, D::kSave);
        Press(d, D::kSave);
        Press(d, D::kSave);
        Press(d, IDOK);
    });
    D dlg(nullptr);
    Run(dlg);

    // Checks the PNG signature at the start of the file.
    const std::string pngBytes = test::TextOf(test::ReadAllBytes(png));
    EXPECT_EQ(pngBytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::string svgText = test::TextOf(test::ReadAllBytes(svg));
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    // The SVG carries the chart's title.
    EXPECT_NE(svgText.find("Spanish: Due"), std::string::npos);
    // Rebuilds the expected CSV with the same row writer: the header first, then each row,
    // comma-separated.
    const auto csvOf = [](const memory::ProgressTable& table) {
        std::string csv;
        AppendCsvRow(csv, table.header, ',');
        for (const auto& row : table.rows) {
            AppendCsvRow(csv, row, ',');
        }
        return csv;
    };
    EXPECT_EQ(test::TextOf(test::ReadAllBytes(dir.File("answers.csv"))), csvOf(answers));
    EXPECT_EQ(test::TextOf(test::ReadAllBytes(dir.File("due.csv"))), csvOf(due));
    EXPECT_NE(csvOf(due).find("2026-05-12 (today, overdue included)"), std::string::npos);
    // Answering No to the table's replacement left no due.png chart behind either.
    EXPECT_FALSE(test::FileExists(dir.File("due.png")));
    EXPECT_FALSE(test::FileExists(dir.File("due.jpg")));
}

TEST_F(ProgressDlgTest, WithoutAReviewFileTheChartsThatNeedItSaySoAndTheOthersShow) {
    Open(WithoutReviewFile());
    Then([](Dialog& d) {
        auto& p = static_cast<CProgressDlg&>(d);
        for (const int tab : {int{D::kAnswers}, int{D::kDue}}) {
            p.Tabs()->setCurrentIndex(tab);
            // No chart view is built without the review file; the note explains why instead.
            EXPECT_EQ(p.ChartView(tab), nullptr);
            EXPECT_NE(p.Note(tab)->text().toStdString().find("no spaced review file yet"),
                      std::string::npos);
            // Save is disabled on the tabs that have no chart to save.
            EXPECT_FALSE(Enabled(d, D::kSave));
        }
        for (const int tab : {int{D::kTime}, int{D::kCalendar}, int{D::kChapters}}) {
            p.Tabs()->setCurrentIndex(tab);
            ASSERT_NE(p.ChartView(tab), nullptr);
            EXPECT_TRUE(p.ChartView(tab)->isVisible());
            EXPECT_TRUE(Enabled(d, D::kSave));
        }
        // The activity log's Learn of 2026-06-01: ten minutes.
        const auto time = Cells(*p.Table(D::kTime));
        EXPECT_EQ(time[28],
                  (std::vector<std::string>{"2026-06-01", "0", "10", "0", "0", "10", "0"}));
        EXPECT_EQ(Cells(*p.Table(D::kChapters))[0],
                  (std::vector<std::string>{"1", "4", "0", "0", "yes", "no", "Animals"}));
        Press(d, IDOK);
    });
    D dlg(nullptr);
    Run(dlg);
}

TEST_F(ProgressDlgTest, AChapterPickedOnTheChaptersTabIsSelectedInTheChapterList) {
    Open(WithAnswers());
    Then([](Dialog& d) {
        // The test starts on the chapter list; selecting a row and pressing Progress opens the
        // Progress screen as the next dialog.
        d.List(CChapterListDlg::kList).SetCurSel(0);
        Press(d, CChapterListDlg::kProgress);
    });
    Then([](Dialog& d) {
        auto& p = static_cast<CProgressDlg&>(d);
        p.Tabs()->setCurrentIndex(D::kChapters);
        QTableWidget* table = p.Table(D::kChapters);
        table->setFocus();
        // Row 2 is chapter 3, as the note checked below confirms.
        table->selectRow(2);
        ASSERT_EQ(p.SelectedChapter(), 2);
        EXPECT_NE(p.Note(D::kChapters)->text().toStdString().find("Chapter 3 is selected: Colours"),
                  std::string::npos);
        // A click on a bar picks its chapter too.
        auto* bars =
            qobject_cast<QStackedBarSeries*>(p.ChartView(D::kChapters)->chart()->series().front());
        ASSERT_NE(bars, nullptr);
        // Emits a click on bar 1, as the chart would when a user clicks it.
        emit bars->clicked(1, bars->barSets().front());
        EXPECT_EQ(p.SelectedChapter(), 1);
        // The bar click also moves the table's current row.
        EXPECT_EQ(table->currentRow(), 1);
        Press(d, IDOK);
    });
    Then([](Dialog& d) {
        // Once Progress has closed, the chapter list's selection follows the last chapter picked,
        // 1.
        EXPECT_EQ(d.List(CChapterListDlg::kList).GetCurSel(), 1);
        Press(d, IDOK);
    });
    // The chapter list is the outer dialog here, and the Progress screen opens on top of it.
    CChapterListDlg list(nullptr);
    Run(list);
}

}  // namespace
}  // namespace ovelle
