/*
 * Lets the learner choose which chapters of theBook take part in spaced review, set new facts a
 * day and desired retention, and start the day's review. RunSpacedReview opens the review file and
 * runs the dialog. Every change goes through ChangeReview, which turns a failed write into a
 * message, and is followed by Refill. Refill rebuilds the chapter list from what the review now
 * holds, then updates the check boxes (ShowChecks) and the status text (ShowStatus). Settings are
 * stored as they are typed, each one when it is valid.
 */
#include "activities/SpacedReviewDlg.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "activities/DueFactsDlg.h"
#include "memory/Day.h"
#include "model/Book.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/qt/ListBox.h"
#include "screens/ActivityLauncher.h"

namespace ovelle {

namespace {

using D = CSpacedReviewDlg;

// The list's columns, in dialog units from the start of the text.
constexpr int kDueStop = 36;
// Tab stops are measured from the text's start, kTextX, so each heading placed at kTextX plus its
// stop sits over its column; each list line puts a tab before every column after the first.
constexpr int kNewStop = 60;
constexpr int kDescriptionStop = 84;
constexpr int kListX = 4;
constexpr int kTextX = kListX + 2;
constexpr int kHeadY = 52;
constexpr int kChecksY = 170;
constexpr int kSettingsY = 188;
constexpr int kButtonY = 208;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kHeading, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},
    {D::kStatus, Ctl::Edit, "", 4, 20, 345, 24, kReadOnly | kMultiLine},

    {-1, Ctl::Group, "", kListX, kHeadY - 4, 345, 14},
    {-1, Ctl::Static, "Included", kTextX, kHeadY, 32, 8},
    {-1, Ctl::Static, "Due", kTextX + kDueStop, kHeadY, 20, 8},
    {-1, Ctl::Static, "New", kTextX + kNewStop, kHeadY, 20, 8},
    {-1, Ctl::Static, "Chapter Description", kTextX + kDescriptionStop, kHeadY, 90, 8},
    {D::kChapters, Ctl::List, "", kListX, 62, 345, 104, kTabStops | kVScroll},
    {D::kIncludeSelected, Ctl::Check, "&Include the selected chapter", 4, kChecksY, 130, 12},
    {D::kIncludeAll, Ctl::Check, "Include &all chapters", 150, kChecksY, 100, 12},

    {-1, Ctl::Static, "New facts a da&y:", 4, kSettingsY + 2, 58, 8},
    {D::kNewPerDay, Ctl::Edit, "", 64, kSettingsY, 28, 12},
    {-1, Ctl::Static, "Desired &retention:", 110, kSettingsY + 2, 64, 8},
    {D::kRetention, Ctl::Edit, "", 176, kSettingsY, 20, 12},
    {-1, Ctl::Static, "per cent (70 to 97)", 200, kSettingsY + 2, 80, 8},

    {D::kStart, Ctl::DefButton, "&Start Review", 4, kButtonY, 70, 16},
    {D::kHelp, Ctl::Button, "&Help", 268, kButtonY, 40, 16},
    {D::kDone, Ctl::Button, "&Done", 312, kButtonY, 37, 16},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

constexpr const char* kHelpText =
    "Spaced review brings each fact back just before you would forget it: a fact you know "
    "well comes back after weeks or months, one you missed comes back tomorrow. It works on "
    "the chapters you include here, across the whole book, and shows you each day only the "
    "facts that are due, and some new ones.\n\nTo include a chapter, select it and check "
    "Include the selected chapter; Include all chapters includes every one. Due is how many "
    "of a chapter's facts are due today; New is how many you have not reviewed yet.\n\nNew "
    "facts a day is the most new facts you are shown in one day (20 unless you choose "
    "another number).\n\nDesired retention is how likely you want to be to still know a fact "
    "when it comes back. 90 per cent is a good choice; a higher one means more reviews, a "
    "lower one fewer reviews and more forgetting.\n\nStart Review shows you the facts due "
    "today. What you answer is kept in a review file beside the learning file, which itself "
    "is never changed by spaced review.";

constexpr const char* kNothingIncluded =
    "No chapter is in spaced review yet. Select the chapters you want to review and check "
    "\"Include the selected chapter\", or check \"Include all chapters\".";
constexpr const char* kBadNewPerDay =
    "Please enter the number of new facts a day as a whole number from 0 to 9999.";
constexpr const char* kBadRetention =
    "Please enter the desired retention as a whole number of per cent from 70 to 97.";

constexpr int kMostNewPerDay = 9999;
constexpr int kLowestRetention = 70;
constexpr int kHighestRetention = 97;

// Only 1 to 4 decimal digits pass, so no sign, space or separator, and std::stoi cannot overflow;
// "0075" gives 75, while "100" passes the digit test but fails the 70 to 97 retention range.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(text);
    return n >= low && n <= high ? std::optional(n) : std::nullopt;
}

int Chapters() {
    return static_cast<int>(theBook.m_chapters.size());
}

// 1 gives "1 fact"; any other count, 0 included, gives "N facts".
std::string Facts(int n) {
    return std::to_string(n) + (n == 1 ? " fact" : " facts");
}

}  // namespace

std::string NothingDueText(const memory::SpacedReview& review, memory::Day today, bool more) {
    std::string text = more ? "Nothing more is due today." : "Nothing is due today.";
    if (const std::optional<memory::Day> next = review.NextDueAfter(today)) {
        const int days = *next - today;
        text += " The next fact is due on " + memory::DayText(*next) +
                (days == 1 ? ", tomorrow." : ", in " + std::to_string(days) + " days.");
    }
    return text;
}

bool ChangeReview(const std::function<void()>& change) {
    try {
        change();
        return true;
    } catch (const memory::ReviewFileError& failure) {
        Svc().dialogs->Tell(failure.what(), MsgIcon::Exclamation);
        return false;
    }
}

void RunSpacedReview(QWidget* parent) {
    if (theBook.m_fileName.empty()) {
        Svc().dialogs->Tell(kReviewNeedsAName);
        return;
    }
    memory::OpenReport report;
    std::unique_ptr<memory::SpacedReview> review =
        memory::SpacedReview::Open(theBook.m_fileName, theBook, report);
    // The message is shown before the review is checked, so it appears both when a file was put
    // aside and a review still opened, and when nothing could be opened.
    if (!report.message.empty()) {
        Svc().dialogs->Tell(report.message, MsgIcon::Exclamation);
    }
    if (!review) {
        return;
    }
    CSpacedReviewDlg dlg(parent, std::move(review));
    dlg.DoModal();
}

CSpacedReviewDlg::CSpacedReviewDlg(QWidget* parent, std::unique_ptr<memory::SpacedReview> review)
    : Dialog(parent, kTemplate), m_review(std::move(review)) {
    SetControlName(kHeading, "Heading");
    SetControlName(kStatus, "What is due");
    SetControlName(kChapters, "Chapters");
    OnSelChange(kChapters, [this] { OnChapterSelected(); });
    OnDblClk(kChapters, [this] { OnToggleLine(); });
    OnClicked(kIncludeSelected, [this] { OnIncludeSelected(); });
    OnClicked(kIncludeAll, [this] { OnIncludeAll(); });
    OnClicked(kStart, [this] { OnStart(); });
    OnClicked(kHelp, [this] { OnHelp(); });
    // textEdited comes only from the learner's typing, not from SetDlgItemInt, so filling the
    // boxes in OnInitDialog stores nothing; a control that is not a QLineEdit gets no handler.
    for (const int id : {int{kNewPerDay}, int{kRetention}}) {
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
            QObject::connect(edit, &QLineEdit::textEdited, this, [this] { OnSettingEdited(); });
        }
    }
}

CSpacedReviewDlg::~CSpacedReviewDlg() = default;

memory::Day CSpacedReviewDlg::Today() const {
    return memory::DayOf(Svc().clock->Now());
}

void CSpacedReviewDlg::OnInitDialog() {
    theBook.CreateFontsAndBrushes();
    for (const int id : {int{kChapters}, int{kHeading}, int{kStatus}}) {
        SetControlFont(id, theBook.m_smallFont);
    }
    SetCueColor(theBook.m_cueBrush);
    SetDlgItemText(kHeading, "Spaced Review: " + theBook.m_bookName);
    SetDlgItemInt(kNewPerDay, m_review->NewPerDay());
    // Retention is held as a fraction: 0.9 shows as 90.
    SetDlgItemInt(kRetention, std::lround(m_review->Settings().desiredRetention * 100));
    List(kChapters).SetTabStops({kDueStop, kNewStop, kDescriptionStop}, DuToPxX(4));
    Refill(0);
    // Enter starts the review when something is due; else the keyboard is with the chapters.
    FocusControl(m_review->Queue(Today()).empty() ? int{kChapters} : int{kStart});
}

void CSpacedReviewDlg::Refill(int select) {
    // One default-constructed row per chapter, so a chapter absent from DueCounts still has a row;
    // rows reporting a chapter index outside the book are ignored.
    std::vector<memory::ChapterDue> due(theBook.m_chapters.size());
    for (const memory::ChapterDue& row : m_review->DueCounts(Today())) {
        if (row.chapter >= 0 && row.chapter < Chapters()) {
            due[static_cast<std::size_t>(row.chapter)] = row;
        }
    }
    std::vector<std::string> lines;
    lines.reserve(due.size());
    for (int i = 0; i < Chapters(); ++i) {
        const std::string& description =
            theBook.m_chapters[static_cast<std::size_t>(i)]->m_description;
        if (m_review->IsIncluded(i)) {
            const memory::ChapterDue& row = due[static_cast<std::size_t>(i)];
            lines.push_back("Yes\t" + std::to_string(row.due) + "\t" + std::to_string(row.fresh) +
                            "\t" + description);
        } else {
            // Three tabs put an excluded chapter's description in the same column as the others,
            // under empty Included, Due and New columns.
            lines.push_back("\t\t\t" + description);
        }
    }
    ListBox& list = List(kChapters);
    list.SetLines(std::move(lines));
    // An out-of-range select, such as -1 when nothing was selected, leaves SetCurSel uncalled.
    if (select >= 0 && select < list.GetCount()) {
        list.SetCurSel(select);
    }
    ShowChecks();
    ShowStatus();
}

void CSpacedReviewDlg::ShowChecks() {
    const int sel = List(kChapters).GetCurSel();
    EnableControl(kIncludeSelected, sel >= 0);
    SetCheck(kIncludeSelected, sel >= 0 && m_review->IsIncluded(sel));
    // With no chapters Include all stays unchecked; otherwise the loop stops at the first chapter
    // not included.
    bool all = Chapters() > 0;
    for (int i = 0; i < Chapters() && all; ++i) {
        all = m_review->IsIncluded(i);
    }
    SetCheck(kIncludeAll, all);
}

void CSpacedReviewDlg::ShowStatus() {
    const memory::Day today = Today();
    const std::vector<memory::ChapterDue> rows = m_review->DueCounts(today);
    // An empty DueCounts list is taken as no chapter being included.
    if (rows.empty()) {
        SetDlgItemText(kStatus, kNothingIncluded);
        return;
    }
    int dueToday = 0;
    for (const memory::ChapterDue& row : rows) {
        dueToday += row.due;
    }
    int dueTomorrow = 0;
    for (const memory::ChapterDue& row : m_review->DueCounts(today + 1)) {
        dueTomorrow += row.due;
    }
    int fresh = 0;
    for (const memory::FactRef& fact : m_review->Queue(today)) {
        // A fact in today's queue with no memory record is counted as new.
        fresh += m_review->Memory(fact) ? 0 : 1;
    }
    std::string text;
    if (dueToday + fresh == 0) {
        text = NothingDueText(*m_review, today, false);
    } else {
        text = "Today: " + Facts(dueToday) + " due and " + std::to_string(fresh) + " new.";
    }
    // Facts left over from today are due tomorrow as well; they are not counted twice.
    const int comingDue = std::max(0, dueTomorrow - dueToday);
    text += "\r\nTomorrow: " + (comingDue == 0 ? std::string("no more facts come due.")
                                               : Facts(comingDue) + " more come due.");
    SetDlgItemText(kStatus, text);
}

void CSpacedReviewDlg::OnChapterSelected() {
    ShowChecks();
}

void CSpacedReviewDlg::OnIncludeSelected() {
    const int sel = List(kChapters).GetCurSel();
    if (sel < 0) {
        ShowChecks();
        return;
    }
    // The check box has already toggled when the click arrives, so its state is the one wanted.
    const bool include = GetCheck(kIncludeSelected);
    ChangeReview([&] { m_review->SetIncluded(sel, include); });
    // Refill runs even when the write failed: it reads IsIncluded again, so the list and the check
    // return to what the review holds.
    Refill(sel);
}

void CSpacedReviewDlg::OnToggleLine() {
    const int sel = List(kChapters).GetCurSel();
    if (sel < 0) {
        return;
    }
    // A double-click flips the chapter whatever the check box shows.
    ChangeReview([&] { m_review->SetIncluded(sel, !m_review->IsIncluded(sel)); });
    Refill(sel);
}

void CSpacedReviewDlg::OnIncludeAll() {
    const bool include = GetCheck(kIncludeAll);
    // All changes run inside one ChangeReview, so a failed write stops the loop at that chapter
    // and gives one message; chapters already in the wanted state are not written.
    ChangeReview([&] {
        for (int i = 0; i < Chapters(); ++i) {
            if (m_review->IsIncluded(i) != include) {
                m_review->SetIncluded(i, include);
            }
        }
    });
    Refill(List(kChapters).GetCurSel());
}

void CSpacedReviewDlg::OnSettingEdited() {
    // Called on every keystroke; a partly typed value such as "7" is not stored and brings no
    // message, while the other box's valid value is still stored; the list is rebuilt only when
    // both are valid.
    if (TakeSettings(false)) {
        Refill(List(kChapters).GetCurSel());
    }
}

bool CSpacedReviewDlg::TakeSettings(bool tell) {
    const std::optional<int> perDay = WholeNumber(GetDlgItemText(kNewPerDay), 0, kMostNewPerDay);
    const std::optional<int> retention =
        WholeNumber(GetDlgItemText(kRetention), kLowestRetention, kHighestRetention);
    // Each valid value is written only when it differs from the stored one; the first failed write
    // returns false at once, its message already given by ChangeReview.
    if (perDay && *perDay != m_review->NewPerDay() &&
        !ChangeReview([&] { m_review->SetNewPerDay(*perDay); })) {
        return false;
    }
    if (retention && *retention != std::lround(m_review->Settings().desiredRetention * 100) &&
        !ChangeReview([&] { m_review->SetDesiredRetention(*retention / 100.0); })) {
        return false;
    }
    // With tell, only the first invalid box is reported and focused, new facts a day before
    // retention.
    if (tell && !perDay) {
        Svc().dialogs->Tell(kBadNewPerDay);
        FocusControl(kNewPerDay);
    } else if (tell && !retention) {
        Svc().dialogs->Tell(kBadRetention);
        FocusControl(kRetention);
    }
    return perDay && retention;
}

void CSpacedReviewDlg::OnStart() {
    if (!TakeSettings(true)) {
        return;
    }
    const memory::Day today = Today();
    // Refusals come in order: invalid settings, then no chapter included, then nothing due today;
    // only then does the due-facts dialog run.
    if (m_review->DueCounts(today).empty()) {
        Svc().dialogs->Tell(kNothingIncluded);
        return;
    }
    if (m_review->Queue(today).empty()) {
        Svc().dialogs->Tell(NothingDueText(*m_review, today, false));
        return;
    }
    const int sel = List(kChapters).GetCurSel();
    {
        CDueFactsDlg facts(this, *m_review);
        facts.DoModal();
    }
    theBook.CreateFontsAndBrushes();
    SetCueColor(theBook.m_cueBrush);
    Refill(sel);
    FocusControl(kDone);
}

void CSpacedReviewDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

}  // namespace ovelle
