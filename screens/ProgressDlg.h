#pragma once
// The Progress screen: the open book's figures as charts, one per tab (Time, Calendar,
// Answers, Due, Chapters), each also as a table a keyboard and a screen reader can go through;
// Save... writes the chart shown as PNG or SVG and its table beside it as CSV. Reached from the
// chapter list and the learning file information screen. Reads the review file and the
// activity log and changes nothing.

#include <QString>
#include <array>
#include <optional>

#include "memory/ProgressFigures.h"
#include "platform/qt/Dialog.h"

class QChartView;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace ovelle {

class CProgressDlg : public Dialog {
public:
    explicit CProgressDlg(QWidget* parent);
    ~CProgressDlg() override;

    enum : int {
        kCueLeft = 1027,
        kCueRight = 1028,
        kHeading = 1029,
        kDaysLabel = 1700,
        kAsTable = 1701,
        kSave = 1702,
        kHelp = 112,
        kDone = IDOK,
    };
    enum Tab : int { kTime, kCalendar, kAnswers, kDue, kChapters, kTabCount };

    // The chapter (0-based) the learner picked on the Chapters tab, for the chapter list.
    std::optional<int> SelectedChapter() const { return m_selected; }

    // For the tests' reach: the widgets a learner looks at.
    QTabWidget* Tabs() const { return m_tabs; }
    QComboBox* DaysPicker() const { return m_days; }
    QChartView* ChartView(int tab);  // built when first needed; null while the tab has none
    QTableWidget* Table(int tab);
    QLabel* Note(int tab) const;
    const memory::ProgressFigures& Figures() const { return m_figures; }

protected:
    void OnInitDialog() override;

private:
    struct Page {
        QWidget* page = nullptr;
        QLabel* note = nullptr;
        QStackedWidget* stack = nullptr;
        QChartView* chart = nullptr;  // none until the tab is first shown
        QTableWidget* table = nullptr;
        bool filled = false;
    };

    void BuildTabs();
    // Fills the tab's chart and table once, and shows the chart or the table as asked.
    void Ensure(int tab);
    void ShowTab(int tab);  // the tab as the current one: Ensure, and the buttons that apply
    void Fill(int tab);
    void OnDaysChanged();
    void OnAsTable();
    void OnSave();
    void OnHelp();
    void SelectChapter(int chapter);
    int ShownDays() const;
    bool NeedsReview(int tab) const;

    memory::ProgressFigures m_figures;
    std::array<Page, kTabCount> m_pages;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_days = nullptr;
    std::optional<int> m_selected;
};

// Opens the screen over `parent` for theBook; the chapter the learner picked, if any.
std::optional<int> RunProgress(QWidget* parent);

}  // namespace ovelle
