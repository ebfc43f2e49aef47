/*
 * Lists the facts of the book's current chapter, one formatted line each, and keeps that list and
 * m_chapter->m_facts in step line for line. Every handler that changes the facts changes the same
 * lines or refills the list, so a list index is a fact index. Adding and changing go through the
 * fact editor. Move arms m_movePending, and the next selection change does the move. Deleting,
 * exporting and making tests read the multi-line selection into m_selection. Imports, exports and
 * sheets go to shared helpers, and closing with Escape also returns Done.
 */
#include "screens/FactListDlg.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "model/Book.h"
#include "model/MoveEntry.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/qt/ListBox.h"
#include "screens/ChooseTextFile.h"
#include "screens/CreateExamSheets.h"
#include "screens/CreateStudySheet.h"
#include "screens/ExportFacts.h"
#include "screens/FactEditDlg.h"
#include "screens/WaitCursor.h"
#include "textfiles/FactLine.h"
#include "textfiles/FactText.h"
#include "textfiles/TextFileFormat.h"

namespace ovelle {

namespace {

using D = CFactListDlg;

// The list's columns: the answer at 180, the example at 270 dialog units from the text start.
constexpr int kAnswerStop = 180;
// The header labels start at kTextX plus the same stops, so each stands over its tab column:
// Answer at 186, Example at 276.
constexpr int kExampleStop = 270;
constexpr int kListX = 4;
constexpr int kTextX = kListX + 2;
// The three button rows under the list, 20 dialog units apart.
constexpr int kRow1 = 168;
constexpr int kRow2 = 188;
constexpr int kRow3 = 208;

// Same 353 by 228 frame as the fact editor; the list takes extended selection and tab stops for
// its three columns.
constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 10, 12},
    {-1, Ctl::Group, "", 18, 0, 317, 19},
    {-1, Ctl::Static, "List of Facts for this Chapter", 22, 7, 309, 10, kCenter},
    {D::kCueRight, Ctl::CueBox, "", 339, 4, 10, 12},
    {D::kDescription, Ctl::Edit, "", 4, 22, 345, 14, kReadOnly | kCenter},

    {-1, Ctl::Group, "", kListX, 38, 345, 14},
    {-1, Ctl::Static, "Question", kTextX, 42, 60, 8},
    {-1, Ctl::Static, "Answer", kTextX + kAnswerStop, 42, 60, 8},
    {-1, Ctl::Static, "Example", kTextX + kExampleStop, 42, 60, 8},
    {D::kList, Ctl::List, "", kListX, 54, 345, 110, kExtendedSel | kTabStops | kVScroll},

    {D::kAdd, Ctl::Button, "&Add ", 4, kRow1, 48, 16},
    {D::kChange, Ctl::Button, "&Change", 56, kRow1, 48, 16},
    {D::kMove, Ctl::Button, "&Move", 108, kRow1, 48, 16},
    {D::kDelete, Ctl::Button, "Dele&te Selected Facts", 160, kRow1, 86, 16},
    {D::kHelp, Ctl::Button, "&Help", 250, kRow1, 48, 16},
    {IDOK, Ctl::DefButton, "&Done", 302, kRow1, 47, 16},

    {D::kExportAll, Ctl::Button, "Export All Facts", 4, kRow2, 66, 16},
    {D::kExportSelected, Ctl::Button, "Export Selected Facts", 74, kRow2, 84, 16},
    {D::kImport, Ctl::Button, "Import and Append", 162, kRow2, 72, 16},
    {D::kCreateTest, Ctl::Button, "C&reate Test", 238, kRow2, 54, 16},
    {D::kStudySheet, Ctl::Button, "&Study Sheet", 296, kRow2, 53, 16},

    {D::kExportOther, Ctl::Button, "Export Selected for &Other Programs...", 4, kRow3, 154, 16},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

constexpr const char* kSelectOne =
    "You must first select one single valid fact with the mouse so that I know which fact to "
    "work with!";

constexpr const char* kNothingToExport =
    "There are no facts in this chapter. There's nothing to Export!";

constexpr const char* kHelpText =
    "You can Add, Change and Move single facts. If you double-click on a fact, you will "
    "automatically go to the Fact Edit screen.\n\nYou can Delete one or more facts at the same "
    "time. A single mouse click selects one fact. If you use <CTRL>-click, you can select more "
    "than one fact at a time. You can select a series of facts by clicking on one fact with a "
    "single mouse click, then using <Shift>-click to select the other end of the series.\n\nYou "
    "can Export all the facts in this chapter, or only selected facts. This makes it easy to "
    "move facts between learning files and chapters. Export Selected for Other Programs writes "
    "the selected facts as a CSV file (or TSV, when the name ends in .tsv) that other flash card "
    "programs import.\n\nYou can Import and Append facts to this "
    "chapter. Note that, if you wish, you can make and edit the import file with your word "
    "processor. Line 1 is the chapter heading. After that, it is question/answer/example "
    "line-by-line. If you have no example, simply put in a blank line. The file is a simple "
    "text file and must have the '.txt' file extension.\n\nCreate Test for this chapter has "
    "many options. If you put your answers into the test file with your word processor, Ovelle "
    "can correct the test automatically and produce a Study Sheet for you.";

// Up to this many deleted or added lines are taken out of or put into the list one by one
// (the view keeps its place); more, and the list is refilled in one go.
constexpr std::size_t kDeleteOneByOne = 64;

}  // namespace

CFactListDlg::CFactListDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    OnClicked(kAdd, [this] { OnAdd(); });
    OnClicked(kChange, [this] { OnChange(); });
    OnClicked(kMove, [this] { OnMove(); });
    OnClicked(kDelete, [this] { OnDelete(); });
    // The flag tells OnExport which of the two export buttons was pressed.
    OnClicked(kExportAll, [this] {
        m_exportAll = 1;
        OnExport();
    });
    OnClicked(kExportSelected, [this] {
        m_exportAll = 0;
        OnExport();
    });
    OnClicked(kExportOther, [this] { OnExportForOtherPrograms(); });
    OnClicked(kImport, [this] { OnImport(); });
    OnClicked(kCreateTest, [this] { OnCreateTest(); });
    // Study sheets need nothing from this dialog, so no `this` is captured.
    OnClicked(kStudySheet, [] { CreateStudySheet(); });
    OnClicked(kHelp, [this] { OnHelp(); });
    OnSelChange(kList, [this] { OnListSelChange(); });
    // A double-click works like Change on the clicked line.
    OnDblClk(kList, [this] { OnChange(); });
}

void CFactListDlg::OnInitDialog() {
    ApplyFonts();
    List(kList).SetTabStops({kAnswerStop, kExampleStop}, DuToPxX(4));
    // at() throws when m_curChapter names no chapter; m_chapter borrows the book's owning pointer,
    // and every later handler works on it.
    m_chapter = theBook.m_chapters.at(static_cast<std::size_t>(theBook.m_curChapter)).get();
    SetDlgItemText(kDescription, m_chapter->m_description);
    // Built in one go and set at once, rather than line by line.
    std::vector<std::string> lines;
    lines.reserve(m_chapter->m_facts.size());
    for (const auto& fact : m_chapter->m_facts) {
        lines.push_back(FormatFactLine(fact));
    }
    List(kList).SetLines(std::move(lines));
    if (List(kList).GetCount() > 0) {
        // The first fact is selected, so Add and Change work at once on a chapter that has facts.
        SelectOnly(0);
    }
    // A Move armed in an earlier run of the dialog does not carry over.
    m_movePending = 0;
    // The keyboard works the list, not the name box above it.
    FocusControl(kList);
}

void CFactListDlg::OnCancel() {
    // Ends with Done too: every change has already gone into the chapter, so there is nothing to
    // undo.
    EndDialog(IDOK);
}

void CFactListDlg::ApplyFonts() {
    // Called on opening and after the editor, since Options inside the editor may have changed the
    // book's fonts.
    theBook.CreateFontsAndBrushes();
    SetControlFont(kDescription, theBook.m_smallFont);
    SetControlFont(kList, theBook.m_smallFont);
    SetCueColor(theBook.m_cueBrush);
    update();
}

void CFactListDlg::ReadSelection(int maxItems) {
    // At most maxItems selected indices; handlers that need every selected line pass the list's
    // count.
    m_selection = List(kList).GetSelItems(maxItems);
    m_selCount = static_cast<int>(m_selection.size());
}

bool CFactListDlg::CheckOneSelected() {
    ReadSelection();
    // Zero lines or several lines both fail; m_sel changes only on success.
    if (m_selCount != 1) {
        Svc().dialogs->Tell(kSelectOne);
        return false;
    }
    m_sel = m_selection.front();
    return true;
}

void CFactListDlg::SelectOnly(int line) {
    ListBox& list = List(kList);
    // In extended selection, setting the current line does not clear the others, so all are
    // cleared first and then one is set.
    list.SetSel(-1, false);
    list.SetCurSel(line);
    list.SetSel(line, true);
}

void CFactListDlg::OnAdd() {
    ReadSelection();
    // Add inserts after the one selected fact, so several selected lines leave no place to insert.
    if (m_selCount >= 2) {
        Svc().dialogs->Tell(
            "You have more than one fact selected. Please select only one fact before Add so "
            "that I know where to insert the new fact.");
        return;
    }
    ListBox& list = List(kList);
    if (m_selCount == 1) {
        m_sel = m_selection.front();
    } else if (list.GetCount() > 0) {
        Svc().dialogs->Tell(
            "Please select one fact before Add so that I know where to insert the new fact.");
        return;
    }

    CFactEditDlg editor(this);
    if (editor.DoModal() == IDOK) {
        // A new fact has no history, so the editor's texts are copied in directly rather than
        // through ApplyTo.
        MPT_Fact fact;
        fact.m_question = editor.m_question;
        fact.m_answer = editor.m_answer;
        fact.m_example = editor.m_example;
        const std::string line = FormatFactLine(fact);
        auto& facts = m_chapter->m_facts;
        // With fact 3 selected, the new fact becomes fact 4 and its line is inserted at 4 and
        // selected; in an empty chapter it becomes the first.
        if (list.GetCount() > 0) {
            facts.insert(facts.begin() + (m_sel + 1), std::move(fact));
            list.InsertString(m_sel + 1, line);
            SelectOnly(m_sel + 1);
        } else {
            facts.push_back(std::move(fact));
            list.AddString(line);
            SelectOnly(0);
        }
    }
    ApplyFonts();
}

void CFactListDlg::OnChange() {
    if (!CheckOneSelected()) {
        return;
    }
    // The index is kept across the modal editor.
    const auto index = static_cast<std::size_t>(m_sel);
    CFactEditDlg editor(this);
    {
        const MPT_Fact& fact = m_chapter->m_facts.at(index);
        editor.m_question = fact.m_question;
        editor.m_answer = fact.m_answer;
        editor.m_example = fact.m_example;
    }
    if (editor.DoModal() == IDOK) {
        // Found again: the facts are held by value, so no reference outlives the editor.
        MPT_Fact& fact = m_chapter->m_facts.at(index);
        editor.ApplyTo(fact);
        ListBox& list = List(kList);
        // The line is replaced in place by a delete and an insert, which leaves nothing selected,
        // so it is selected again below.
        list.DeleteString(m_sel);
        list.InsertString(m_sel, FormatFactLine(fact));
    }
    ApplyFonts();
    SelectOnly(m_sel);
}

void CFactListDlg::OnDelete() {
    // Every selected line goes, however many there are.
    ReadSelection(List(kList).GetCount());
    if (m_selCount == 0) {
        Svc().dialogs->Tell("You must first select one or more facts with the mouse!");
        return;
    }
    // The first selected line: after deletion the selection goes to whatever now sits there, or to
    // the last fact when that is past the end.
    m_sel = m_selection.front();
    if (!Svc().dialogs->AskYes("Are you certain that you wish to Delete the selected Fact(s)?")) {
        return;
    }
    DeleteFacts(m_selection);
    const int remaining = static_cast<int>(m_chapter->m_facts.size());
    if (remaining > 0) {
        // Ten facts with 8 and 9 deleted leave eight, and the selection lands on min(8, 7) = 7.
        SelectOnly(std::min(m_sel, remaining - 1));
    }
}

void CFactListDlg::DeleteFacts(const std::vector<int>& ascending) {
    auto& facts = m_chapter->m_facts;
    ListBox& list = List(kList);
    // One pass over the facts, however many go.
    std::vector<bool> doomed(facts.size(), false);
    for (const int index : ascending) {
        doomed.at(static_cast<std::size_t>(index)) = true;
    }
    std::size_t kept = 0;
    // Survivors slide down in order: [A, B, C, D] with B doomed gives A, C, D and a size of 3.
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (!doomed[i]) {
            // Never onto itself: a fact moved onto itself would lose its texts.
            if (kept != i) {
                facts[kept] = std::move(facts[i]);
            }
            ++kept;
        }
    }
    facts.resize(kept);

    if (ascending.size() <= kDeleteOneByOne) {
        // Lines go from the highest index down, so each deletion leaves the lower indices pointing
        // at their lines (5 before 2); this relies on the indices being ascending.
        for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
            list.DeleteString(*it);
        }
        return;
    }
    // Beyond kDeleteOneByOne, the list is rebuilt from the remaining facts.
    std::vector<std::string> lines;
    lines.reserve(facts.size());
    for (const auto& fact : facts) {
        lines.push_back(FormatFactLine(fact));
    }
    list.SetLines(std::move(lines));
}

void CFactListDlg::OnMove() {
    if (!CheckOneSelected()) {
        return;
    }
    // Nothing moves yet; the next selection change in the list, the user's click on the
    // destination, completes the move.
    m_movePending = 1;
}

void CFactListDlg::OnListSelChange() {
    // Every other selection change is ignored here.
    if (m_movePending != 1) {
        return;
    }
    // Disarmed first, so any click, even one that is refused below, ends the move.
    m_movePending = 0;
    ReadSelection();
    auto& facts = m_chapter->m_facts;
    const int count = static_cast<int>(facts.size());
    // m_sel is the line chosen when Move was pressed; it is checked again against the current
    // count.
    if (m_selCount == 0 || m_sel < 0 || m_sel >= count) {
        return;
    }
    const int target = m_selection.front();
    if (target == m_sel) {
        return;
    }
    // Out at the source, in at the clicked line: the fact ends where the user clicked.
    MoveEntry(facts, static_cast<std::size_t>(m_sel), static_cast<std::size_t>(target));
    ListBox& list = List(kList);
    list.DeleteString(m_sel);
    list.InsertString(target, FormatFactLine(facts[static_cast<std::size_t>(target)]));
    SelectOnly(target);
}

void CFactListDlg::OnExport() {
    // An empty chapter is refused before the selection is read, for both buttons.
    if (m_chapter->m_facts.empty()) {
        Svc().dialogs->Tell(kNothingToExport);
        return;
    }
    // Every selected line is exported, however many there are.
    ReadSelection(List(kList).GetCount());
    if (m_exportAll == 0 && m_selCount == 0) {
        Svc().dialogs->Tell(kSelectFactsFirst);
        return;
    }
    if (m_exportAll == 1) {
        ExportFacts(kFactListFactTextFormat, *m_chapter);
        return;
    }
    // The list's int indices become the size_t indices ExportFacts takes.
    const std::vector<std::size_t> indices(m_selection.begin(), m_selection.end());
    ExportFacts(kFactListFactTextFormat, *m_chapter, &indices);
}

void CFactListDlg::OnExportForOtherPrograms() {
    ReadSelection(List(kList).GetCount());
    // Needed: a part with an empty fact list stands for the whole chapter, so passing on no
    // selection would export everything.
    if (m_selCount == 0) {
        Svc().dialogs->Tell(m_chapter->m_facts.empty() ? kNothingToExport : kSelectFactsFirst);
        return;
    }
    // One part: this chapter with the selected indices.
    const ExportPart part{m_chapter,
                          std::vector<std::size_t>(m_selection.begin(), m_selection.end())};
    ExportForOtherPrograms(std::span(&part, 1));
}

void CFactListDlg::OnImport() {
    if (!Svc().dialogs->AskYes(
            "I will append the facts stored in the text (.txt) file you choose to the facts in "
            "this chapter.\n\nIf there are currently no facts, I will simply load the new facts "
            "into this chapter.\n\nThe first line of the file is not used and can be anything. "
            "After that, just enter each question on one line, the answer on the next line, and "
            "the example on the third line. If you have no example for the fact just put a blank "
            "line in the file.\n\nWould you like to import and appand facts into this "
            "chapter?")) {
        return;
    }
    const std::optional<std::string> path =
        ChooseTextFile(kFactListFactTextFormat, FileDialogKind::Open);
    if (!path) {
        return;
    }
    WaitCursor wait;
    std::size_t added = 0;
    // On success, `added` is the number of facts appended at the end of the chapter.
    const TextFileResult result = AppendFactTextFile(*path, *m_chapter, added);
    // On failure the wait cursor ends before the message, and the list is left as it was.
    if (!result.Ok()) {
        wait.End();
        Svc().dialogs->Tell(result.Shown());
        return;
    }
    ListBox& list = List(kList);
    const auto& facts = m_chapter->m_facts;
    if (added <= kDeleteOneByOne) {
        // The new facts are the last `added` ones: 30 facts after adding 5 means facts 25 to 29
        // are listed.
        for (std::size_t i = facts.size() - added; i < facts.size(); ++i) {
            list.AddString(FormatFactLine(facts[i]));
        }
    } else {
        std::vector<std::string> lines;
        lines.reserve(facts.size());
        for (const auto& fact : facts) {
            lines.push_back(FormatFactLine(fact));
        }
        // Beyond kDeleteOneByOne, the whole list is refilled.
        list.SetLines(std::move(lines));
    }
    if (list.GetCount() > 0) {
        // The last line is selected: the last imported fact, or the chapter's last fact when
        // nothing new came.
        SelectOnly(list.GetCount() - 1);
    }
}

void CFactListDlg::OnCreateTest() {
    // Every selected line counts, however many there are.
    ReadSelection(List(kList).GetCount());
    // An empty selection is passed on as it is.
    CreateExamSheets(this, *m_chapter, m_selection);
}

void CFactListDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

}  // namespace ovelle
