/*
 * Runs the chapter list screen: a list box with one formatted line per chapter of theBook, and
 * buttons that add, change, delete and move chapters and start the work done on the selected one.
 * The list mirrors theBook.m_chapters index for index, so every handler that changes the chapters
 * either edits the matching lines or clears the list and fills it again whole. Most handlers read
 * the selection into m_sel through CheckSelection, set theBook.m_curChapter for the screen they
 * open, run that screen modally, then rebuild fonts and select a line again. Moving is two steps:
 * Move arms m_movePending and the next selection change names the destination.
 */
#include "screens/ChapterListDlg.h"

#include <QApplication>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "decks/UnsavedImport.h"
#include "model/Book.h"
#include "model/LoadStore.h"
#include "model/LogActivity.h"
#include "model/MoveEntry.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/PathParts.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/qt/ListBox.h"
#include "screens/ActivityLauncher.h"
#include "screens/ChapterInfoDlg.h"
#include "screens/ChooseTextFile.h"
#include "screens/CreateExamSheets.h"
#include "screens/CreateStudySheet.h"
#include "screens/DeckImportDlg.h"
#include "screens/ExportFacts.h"
#include "screens/FactListDlg.h"
#include "screens/JournalDlg.h"
#include "screens/OptionsDlg.h"
#include "screens/ProgressDlg.h"
#include "screens/Quotes.h"
#include "screens/ReviewFileAlong.h"
#include "screens/SearchDlg.h"
#include "screens/WaitCursor.h"
#include "textfiles/ChapterLine.h"
#include "textfiles/Checklist.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/FactText.h"
#include "textfiles/TextFileFormat.h"

namespace ovelle {

namespace {

using D = CChapterListDlg;

// The list's columns, in dialog units from the start of the text: mastered mark, summary
// mark, facts, U-status, description, prompt.
constexpr int kSummaryStop = 9;
// The same stops set the list's tabs and place the column headings at kTextX plus the stop, so
// each heading sits over its column.
constexpr int kFactsStop = 15;
constexpr int kUStatusStop = 35;
constexpr int kDescriptionStop = 54;
constexpr int kPromptStop = 265;
constexpr int kListX = 4;
constexpr int kTextX = kListX + 2;
constexpr int kHeadY = 38;

// Rows in dialog units: the top button row, then the three bottom groups with two button rows
// each.
constexpr int kTopY = 20;
constexpr int kTopH = 14;
constexpr int kBottomGroupY = 182;
constexpr int kRow1 = 192;
constexpr int kRow2 = 208;
constexpr int kRowH = 14;
// What Ovelle adds has a group of its own under the others, so theirs stay as they were.
constexpr int kAddedGroupY = 228;
// The extra group sits below the others at y 228, its buttons on one row at y 238.
constexpr int kAddedRow = 238;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kBookName, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},

    {D::kChecklist, Ctl::Button, "Chec&klist", 4, kTopY, 44, kTopH},
    {D::kCreateExam, Ctl::Button, "Create E&xam", 51, kTopY, 46, kTopH},
    {D::kStudySheet, Ctl::Button, "&Study Sheet", 100, kTopY, 46, kTopH},
    {D::kOwner, Ctl::Edit, "", 150, kTopY + 1, 60, 12, kReadOnly | kCenter},
    {D::kSearch, Ctl::Button, "Searc&h", 214, kTopY, 43, kTopH},
    {D::kOptions, Ctl::Button, "&Options", 260, kTopY, 43, kTopH},
    {D::kSave, Ctl::Button, "Sa&ve", 306, kTopY, 43, kTopH},

    {-1, Ctl::Group, "", kListX, kHeadY - 4, 345, 14},
    {-1, Ctl::Static, "> :", kTextX, kHeadY, 10, 8},
    {-1, Ctl::Static, "Facts", kTextX + kFactsStop, kHeadY, 20, 8},
    {-1, Ctl::Static, "U", kTextX + kUStatusStop, kHeadY, 12, 8},
    {-1, Ctl::Static, "Chapter Description", kTextX + kDescriptionStop, kHeadY, 90, 8},
    {-1, Ctl::Static, "Prompt", kTextX + kPromptStop, kHeadY, 40, 8},
    {D::kList, Ctl::List, "", kListX, 48, 345, 132, kTabStops | kVScroll},

    {-1, Ctl::Group, "Chapter", 4, kBottomGroupY, 84, 44},
    {D::kAdd, Ctl::Button, "&Add", 9, kRow1, 36, kRowH},
    {D::kChange, Ctl::Button, "&Change", 48, kRow1, 36, kRowH},
    {D::kDelete, Ctl::Button, "Dele&te", 9, kRow2, 36, kRowH},
    {D::kMove, Ctl::Button, "&Move", 48, kRow2, 36, kRowH},

    {-1, Ctl::Group, "Facts in Chapter", 92, kBottomGroupY, 168, 44},
    {D::kEditFacts, Ctl::Button, "Add/Edit &Facts in Chapter", 97, kRow1, 94, kRowH},
    {D::kImport, Ctl::Button, "Import", 194, kRow1, 29, kRowH},
    {D::kExport, Ctl::Button, "Export", 226, kRow1, 30, kRowH},
    {D::kLearn, Ctl::Button, "&Learn", 97, kRow2, 51, kRowH},
    {D::kCplTest, Ctl::Button, "CPL T&est", 151, kRow2, 51, kRowH},
    {D::kReview, Ctl::Button, "&Review", 205, kRow2, 51, kRowH},

    {-1, Ctl::Group, "Helpers", 264, kBottomGroupY, 85, 44},
    {D::kJournal, Ctl::Button, "&Journal", 269, kRow1, 37, kRowH},
    {D::kMotivation, Ctl::Button, "Mot&ivation", 308, kRow1, 37, kRowH},
    {D::kHelp, Ctl::Button, "&Help", 269, kRow2, 37, kRowH},
    {IDOK, Ctl::Button, "&Done", 308, kRow2, 37, kRowH},

    {-1, Ctl::Group, "More Ways to Learn", 4, kAddedGroupY, 345, 30},
    {D::kDecks, Ctl::Button, "Decks...", 9, kAddedRow, 75, kRowH},
    {D::kSpacedReview, Ctl::Button, "S&paced Review...", 88, kAddedRow, 75, kRowH},
    {D::kProgress, Ctl::Button, "Pro&gress...", 167, kAddedRow, 75, kRowH},
};

// 353 by 262 dialog units; the controls come from kControls.
constexpr DialogTemplate kTemplate{353, 262, kControls};

constexpr const char* kSelectChapter = "You must first select a valid chapter with the mouse!";

// Drawn above and below the chapter description in the delete question, so the chapter to be
// deleted stands out.
constexpr const char* kRule = "=============================================================";

constexpr const char* kHelpText =
    "You can Add, Change, Delete and Move chapters. If you double-click on an existing chapter "
    "it will bring up the Add/Edit Facts screen.\n\nTo move a chapter, you must select the "
    "chapter you wish to move with the mouse, click the Move button, and then click on the new "
    "position for the chapter. If the list of chapters is very long, use the scroll bar to "
    "scroll the new location into view. Think 'this line'(click) moves (Move button) 'to here' "
    "(click).\n\nFor the selected chapter, you can Add/Edit Facts. You can also do the learning "
    "activities Learn, CPL Test, and Review.\n\nYou can Import and Export all the facts in the "
    "selected chapter. The file is a text file (.txt), so you have the possibility of creating "
    "and editing large numbers of facts and chapters using your word processor. The chapter you "
    "Import will be inserted below the currently selected chapter.\n\nThe Journal is a general "
    "purpose notepad for ideas and inspirations. Motivation will select a motivating famous "
    "quote at random and show it to you.\n\nChecklist will create a text file with this list of "
    "chapters. If you wish, you can print it out with your word processor.\n\nCreate Final Exam "
    "will create two text files (.txt) using all the facts in this learning file. One is a "
    "question sheet and the other is the answer sheet. Questions can be numbered automatically "
    "and the chapter headings are included as well.\n\nStudy Sheet can check your exam and "
    "produce a text file which  contains only the answers which you got incorrect. This helps "
    "you to focus your efforts very precisely!\n\nYou can Search for a word or phrase in the "
    "facts of all the chapters at once. Options lets you change the font and indent level "
    "spacing for the learning file.\n\nThe Save button lets you save your learning file at any "
    "time.\n\nDecks brings in the cards you made in other flash card programs as new chapters, "
    "and writes your chapters for those programs.\n\nSpaced Review shows you, each day, the facts "
    "that are due "
    "in the chapters you include in it, each just before you would forget it. Ovelle keeps what "
    "you remember in a file beside the learning file.";

int ChapterCount() {
    return static_cast<int>(theBook.m_chapters.size());
}

// True only for an index of an existing chapter; -1 from an empty selection is false.
bool IsChapter(int index) {
    return index >= 0 && index < ChapterCount();
}

MPT_Chapter& ChapterAt(int index) {
    // Uses at(), so an index outside the book throws std::out_of_range instead of reading past the
    // vector.
    return *theBook.m_chapters.at(static_cast<std::size_t>(index));
}

// Formats with the same function and indent spacing as Refill, so a line inserted on its own
// matches the lines around it.
std::string ChapterLine(int index) {
    return FormatChapterLine(ChapterAt(index), theBook.m_indentSpaces);
}

}  // namespace

CChapterListDlg::CChapterListDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    SetControlName(kBookName, "Book Name");
    SetControlName(kOwner, "Owner");
    OnClicked(kAdd, [this] { OnAdd(); });
    OnClicked(kChange, [this] { OnChange(); });
    OnClicked(kDelete, [this] { OnDelete(); });
    OnClicked(kMove, [this] { OnMove(); });
    OnClicked(kEditFacts, [this] { OnEditFacts(); });
    OnClicked(kLearn, [this] { OnLearningActivity(LearningActivity::Learn); });
    OnClicked(kCplTest, [this] { OnLearningActivity(LearningActivity::CplTest); });
    OnClicked(kReview, [this] { OnLearningActivity(LearningActivity::Review); });
    OnClicked(kExport, [this] { OnExport(); });
    OnClicked(kImport, [this] { OnImport(); });
    OnClicked(kDecks, [this] { OnDecks(); });
    OnClicked(kSpacedReview, [this] { OnSpacedReview(); });
    OnClicked(kProgress, [this] { OnProgress(); });
    OnClicked(kCreateExam, [this] { OnCreateExam(); });
    // Study sheet and motivation do not depend on the list or the book's current chapter, so their
    // lambdas capture nothing.
    OnClicked(kStudySheet, [] { CreateStudySheet(); });
    OnClicked(kChecklist, [this] { OnChecklist(); });
    OnClicked(kJournal, [this] { OnJournal(); });
    OnClicked(kMotivation, [] { ShowQuote(); });
    OnClicked(kSearch, [this] { OnSearch(); });
    OnClicked(kOptions, [this] { OnOptions(); });
    OnClicked(kSave, [this] { OnSave(); });
    OnClicked(kHelp, [this] { OnHelp(); });
    // A selection change is only acted on while a move is pending; a double click opens the facts
    // exactly like the Add/Edit Facts button.
    OnSelChange(kList, [this] { OnListSelChange(); });
    OnDblClk(kList, [this] { OnEditFacts(); });
}

// The list is filled only when there are chapters, selecting the first; m_movePending is cleared
// so the first click can never be taken as a move destination.
void CChapterListDlg::OnInitDialog() {
    SetDlgItemText(kBookName, theBook.m_bookName);
    SetDlgItemText(kOwner, theBook.m_owner);
    ApplyFonts();
    if (ChapterCount() > 0) {
        Refill(0);
    }
    List(kList).SetTabStops({kSummaryStop, kFactsStop, kUStatusStop, kDescriptionStop, kPromptStop},
                            DuToPxX(4));
    m_movePending = 0;
    // The keyboard works the list, not the name box above it.
    FocusControl(kList);
}

// Esc and closing the window leave through OnOK, the same path as Done.
void CChapterListDlg::OnCancel() {
    OnOK();
}

// Runs after every screen that could have changed the book's options, since the list's font and
// the cue colour come from the book.
void CChapterListDlg::ApplyFonts() {
    theBook.CreateFontsAndBrushes();
    for (const int id : {int{kList}, int{kBookName}, int{kOwner}}) {
        SetControlFont(id, theBook.m_smallFont);
    }
    SetCueColor(theBook.m_cueBrush);
    update();
}

// Rebuilds every line from theBook; a `select` outside the new list, such as the line after the
// last, leaves nothing selected.
void CChapterListDlg::Refill(int select) {
    std::vector<std::string> lines;
    lines.reserve(theBook.m_chapters.size());
    for (const auto& chapter : theBook.m_chapters) {
        lines.push_back(FormatChapterLine(*chapter, theBook.m_indentSpaces));
    }
    List(kList).SetLines(std::move(lines));
    Select(select);
}

// Any line outside the list, including -1, is ignored rather than clearing the selection.
void CChapterListDlg::Select(int line) {
    if (line >= 0 && line < List(kList).GetCount()) {
        List(kList).SetCurSel(line);
    }
}

// Stores the selection in m_sel even when it is -1; callers use m_sel only after a true result.
bool CChapterListDlg::CheckSelection() {
    m_sel = List(kList).GetCurSel();
    if (m_sel < 0) {
        Svc().dialogs->Tell(kSelectChapter);
        return false;
    }
    return true;
}

// Runs only after CheckSelection has succeeded, so the selection names a chapter; it leaves
// m_curChapter and m_chapter pointing at it for the launcher and for export.
bool CChapterListDlg::CheckFacts() {
    theBook.m_curChapter = List(kList).GetCurSel();
    m_chapter = &ChapterAt(theBook.m_curChapter);
    if (m_chapter->m_facts.empty()) {
        Svc().dialogs->Tell("There are no facts in this chapter to work with!");
        return false;
    }
    return true;
}

void CChapterListDlg::OnAdd() {
    m_sel = List(kList).GetCurSel();
    List(kList).ResetContent();

    CChapterInfoDlg info(this);
    info.m_summary = 0;
    info.m_mastered = 0;
    if (info.DoModal() == IDOK) {
        auto chapter = std::make_unique<MPT_Chapter>();
        SetInfoValues(*chapter, info);
        auto& chapters = theBook.m_chapters;
        const int at = IsChapter(m_sel) ? m_sel + 1 : ChapterCount();
        chapters.insert(chapters.begin() + at, std::move(chapter));
    }
    if (ChapterCount() > 0) {
        // The line after the one selected before, added or not; nothing selected before
        // means line 0. After the last of several lines there is none to select.
        Refill(ChapterCount() == 1 ? 0 : m_sel + 1);
    }
    ApplyFonts();
}

// The dialog works on a copy of the chapter's values; the chapter changes only when the dialog
// ends with IDOK.
void CChapterListDlg::OnChange() {
    if (!CheckSelection()) {
        return;
    }
    List(kList).ResetContent();
    m_chapter = &ChapterAt(m_sel);

    CChapterInfoDlg info(this);
    static_cast<ChapterInfoValues&>(info) = InfoValuesOf(*m_chapter);
    if (info.DoModal() == IDOK) {
        SetInfoValues(*m_chapter, info);
    }
    Refill(m_sel);
    ApplyFonts();
    Select(m_sel);
}

void CChapterListDlg::OnDelete() {
    if (!CheckSelection()) {
        return;
    }
    m_chapter = &ChapterAt(m_sel);
    const std::string question =
        "Are you certain that you wish to Delete this chapter?\n\nAll chapter facts will also be "
        "deleted!\n\n" +
        std::string(kRule) + "\n" + m_chapter->m_description + "\n" + kRule;
    if (!Svc().dialogs->AskYes(question)) {
        return;
    }
    // m_chapter is cleared before the erase, which destroys the chapter it points to.
    m_chapter = nullptr;
    theBook.m_chapters.erase(theBook.m_chapters.begin() + m_sel);
    List(kList).DeleteString(m_sel);
    if (ChapterCount() > 0) {
        Select(m_sel < ChapterCount() ? m_sel : m_sel - 1);
    }
}

// Only arms the move; m_sel keeps the source line until the user clicks the destination.
void CChapterListDlg::OnMove() {
    if (!CheckSelection()) {
        return;
    }
    m_movePending = 1;
}

void CChapterListDlg::OnListSelChange() {
    // The pending flag is consumed by the first selection change, so clicking an invalid
    // destination ends the move without doing anything.
    if (m_movePending != 1) {
        return;
    }
    m_movePending = 0;
    const int to = List(kList).GetCurSel();
    if (!IsChapter(m_sel) || !IsChapter(to) || m_sel == to) {
        return;
    }
    // Out at the source, in at the clicked line: the chapter ends where the user clicked.
    MoveEntry(theBook.m_chapters, static_cast<std::size_t>(m_sel), static_cast<std::size_t>(to));
    ListBox& list = List(kList);
    list.DeleteString(m_sel);
    list.InsertString(to, ChapterLine(to));
    list.SetCurSel(to);
}

// The start time is set before the facts screen and "Edit" is logged after it, so the logged
// activity spans the editing. The list is filled again to show the new fact counts, then the
// current chapter's line is selected.
void CChapterListDlg::OnEditFacts() {
    if (!CheckSelection()) {
        return;
    }
    theBook.m_curChapter = m_sel;
    theBook.m_activityStart = Svc().clock->Now();
    List(kList).ResetContent();

    CFactListDlg facts(this);
    facts.DoModal();

    Refill(0);
    ApplyFonts();
    LogActivity("Edit");
    Select(theBook.m_curChapter);
}

// A chapter without facts is refused before anything starts. The chapter's prompt is shown before
// the activity, and the activity is logged under its name after the launcher returns, with the
// start time set just before it.
void CChapterListDlg::OnLearningActivity(LearningActivity activity) {
    if (!CheckSelection() || !CheckFacts()) {
        return;
    }
    theBook.m_activityStart = Svc().clock->Now();
    if (!m_chapter->m_prompt.empty()) {
        Svc().dialogs->Tell(m_chapter->m_prompt, MsgIcon::Information);
    }
    if (ActivityLauncher* launcher = InstalledActivityLauncher()) {
        launcher->Run(activity, this);
    }
    ApplyFonts();
    LogActivity(ActivityName(activity));
    Select(theBook.m_curChapter);
}

// Export needs a selected chapter with facts and writes only that chapter in the chapter fact text
// format.
void CChapterListDlg::OnExport() {
    if (!CheckSelection() || !CheckFacts()) {
        return;
    }
    ExportFacts(kChapterFactTextFormat, *m_chapter);
}

// Nothing changes until the user agrees, picks a file and the file imports without error.
void CChapterListDlg::OnImport() {
    if (!Svc().dialogs->AskYes(
            "I will insert a new chapter below the line currently selected in the list of "
            "chapters.\n\nIf there are currently no chapters, I will create the first "
            "chapter.\n\nThe file must be a text file (.txt).\n\nThe first line of the file "
            "must be the description of the chapter. After that, the file must have each "
            "question on one line, the answer on the next line, and the example on the third "
            "line. If you have no example for the fact just put a blank line in the "
            "file.\n\nWould you like to import a chapter?")) {
        return;
    }
    const std::optional<std::string> path =
        ChooseTextFile(kChapterFactTextFormat, FileDialogKind::Open);
    if (!path) {
        return;
    }
    WaitCursor wait;
    std::unique_ptr<MPT_Chapter> chapter;
    const TextFileResult result = ImportChapterFile(*path, chapter);
    if (!result.Ok()) {
        // The wait cursor is ended before the error is shown, so the message is not shown under a
        // busy cursor.
        wait.End();
        Svc().dialogs->Tell(result.Shown());
        return;
    }
    // Below the selected chapter; with none selected, at the end of the book, where the list
    // shows it too.
    const int sel = List(kList).GetCurSel();
    const std::optional<std::size_t> selected =
        IsChapter(sel) ? std::optional<std::size_t>(static_cast<std::size_t>(sel)) : std::nullopt;
    // InsertImportedChapter reports where it put the chapter, so the one list line is inserted at
    // that same index and the list stays in step without a full refill.
    const int at = static_cast<int>(InsertImportedChapter(theBook, std::move(chapter), selected));
    ListBox& list = List(kList);
    list.InsertString(at, ChapterLine(at));
    list.SetCurSel(at);
}

// The selected chapter, if any, is passed so the deck screen can place new chapters below it.
void CChapterListDlg::OnDecks() {
    const int sel = List(kList).GetCurSel();
    const std::optional<std::size_t> selected =
        IsChapter(sel) ? std::optional<std::size_t>(static_cast<std::size_t>(sel)) : std::nullopt;
    CDeckImportDlg dlg(this, selected);
    dlg.DoModal();
    // The import's summary closes just before the deck screen does; the window manager, asked
    // to give the keyboard back to the deck screen as it goes, may leave it with nobody.
    if (QApplication::activeWindow() != this) {
        activateWindow();
    }
    ApplyFonts();
    // The list is filled again only when something was imported, selecting the first imported
    // chapter.
    if (const std::optional<std::size_t> first = dlg.Imported()) {
        Refill(static_cast<int>(*first));
    }
}

// Refused when the book has no chapters, or has no file name, since the review file is kept beside
// the learning file.
void CChapterListDlg::OnSpacedReview() {
    if (theBook.m_chapters.empty()) {
        Svc().dialogs->Tell(kNoChaptersToReview);
        return;
    }
    if (theBook.m_fileName.empty()) {
        Svc().dialogs->Tell(kReviewNeedsAName);
        return;
    }
    // The selection is saved before the review and set again afterwards, as m_curChapter is reset
    // to -1 and no longer names it.
    const int sel = List(kList).GetCurSel();
    theBook.m_activityStart = Svc().clock->Now();
    if (ActivityLauncher* launcher = InstalledActivityLauncher()) {
        launcher->Run(LearningActivity::SpacedReview, this);
    }
    ApplyFonts();
    // The review runs over every chapter it includes: the log names none.
    theBook.m_curChapter = -1;
    LogActivity(ActivityName(LearningActivity::SpacedReview));
    Select(sel);
}

void CChapterListDlg::OnProgress() {
    const int sel = List(kList).GetCurSel();
    // The progress screen may return a chapter picked there, which is selected instead of the
    // earlier line.
    const std::optional<int> picked = RunProgress(this);
    ApplyFonts();
    Select(picked.value_or(sel));
}

void CChapterListDlg::OnCreateExam() {
    CreateExamSheets(this);
}

void CChapterListDlg::OnChecklist() {
    if (theBook.m_chapters.empty()) {
        Svc().dialogs->Tell(kNoChaptersForChecklist);
        return;
    }
    // Trace: for an unsaved book the checklist path has no folder, so it is prefixed with the
    // current directory; if the current directory cannot be read, the bare name is kept and the
    // question shows it as is.
    std::string path = ChecklistPath(theBook.m_fileName);
    // A book never saved has no folder of its own: the checklist goes to the current folder,
    // named in full so the user knows where to find it.
    if (DirectoryPart(path).empty()) {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (!error) {
            path = (here / path).string();
        }
    }
    if (!Svc().dialogs->AskYes(ChecklistQuestion(path))) {
        return;
    }
    WaitCursor wait;
    const TextFileResult result =
        WriteChecklist(path, FormatChecklist(theBook, SheetDateText(Svc().clock->Now())));
    wait.End();
    // Either the finished message naming the file or the write error is shown, after the wait
    // cursor has ended.
    Svc().dialogs->Tell(result.Ok() ? ChecklistFinishedMessage(path) : result.Shown());
}

void CChapterListDlg::OnJournal() {
    const int sel = List(kList).GetCurSel();
    // With nothing selected the journal opens with chapter 0 as the current chapter.
    theBook.m_curChapter = sel >= 0 ? sel : 0;
    CJournalDlg journal(this);
    journal.DoModal();
    ApplyFonts();
    Select(theBook.m_curChapter);
}

void CChapterListDlg::OnSearch() {
    if (theBook.m_chapters.empty()) {
        Svc().dialogs->Tell("There are no chapters in this book that I can search!");
        return;
    }
    const int sel = List(kList).GetCurSel();
    // The search starts from the selected chapter, or from chapter 0 when none is selected.
    theBook.m_curChapter = sel >= 0 ? sel : 0;
    CSearchDlg search(this);
    search.DoModal();
    ApplyFonts();
    Select(theBook.m_curChapter);
}

void CChapterListDlg::OnOptions() {
    // The list is cleared and filled again after Options, and the earlier selection is restored.
    m_sel = List(kList).GetCurSel();
    List(kList).ResetContent();
    COptionsDlg options(this);
    options.DoModal();
    // The spaces per indent level may have changed.
    Refill(m_sel);
    ApplyFonts();
}

// A new book takes the chosen name, and Ovelle.ini remembers it, only once it is saved there:
// a failed first save leaves the book new, so leaving it later still asks where to save it.
void CChapterListDlg::OnSave() {
    if (theBook.m_fileName.empty()) {
        const std::optional<std::string> chosen =
            Svc().dialogs->ChooseFile(LearningFileDialog(true));
        if (!chosen) {
            return;
        }
        // A chosen name without the learning file extension is refused and nothing is saved.
        if (!HasLearningFileExtension(*chosen, false)) {
            Svc().dialogs->Tell("You must save your Ovelle file with the '.sdz' file extention!");
            return;
        }
        // Everything after the save runs only if it succeeds. TakeReviewFileAlong is given the old
        // and the new name, so it runs before m_fileName takes the new one, and the profile
        // records the new name last.
        if (SaveBookTo(*chosen, false)) {
            TakeReviewFileAlong(theBook.m_fileName, *chosen);
            KeepImportedMedia(theBook);
            theBook.m_fileName = *chosen;
            Svc().profile->Write(kLastFileSection, kLastFileKey, theBook.m_fileName);
        }
        return;
    }
    // A book that already has a name is saved under it; imported media is kept only when the save
    // succeeds.
    if (SaveBookTo(theBook.m_fileName, false)) {
        KeepImportedMedia(theBook);
    }
}

void CChapterListDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

}  // namespace ovelle
