/*
 * Searches the open book for the typed text and lists each matching chapter by its description.
 * m_foundChapters runs parallel to the list's lines, so line i stands for chapter
 * m_foundChapters[i]. Done and Esc both end the dialog through OnOK, which moves
 * theBook.m_curChapter to the selected line's chapter, if any line is selected.
 */
#include "screens/SearchDlg.h"

#include <QLineEdit>

#include "model/Book.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/TextCodec.h"
#include "textfiles/BookSearch.h"

namespace ovelle {

namespace {

using D = CSearchDlg;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 10, 12},
    {-1, Ctl::Group, "", 18, 0, 317, 19},
    {-1, Ctl::Static, "Search Book", 22, 7, 309, 10, kCenter},
    {D::kCueRight, Ctl::CueBox, "", 339, 4, 10, 12},
    {D::kBookName, Ctl::Edit, "", 4, 22, 345, 14, kReadOnly | kCenter},

    {-1, Ctl::Static, "Find this word or phrase", 8, 44, 100, 10},
    {D::kSearchText, Ctl::Edit, "", 8, 55, 270, 14},
    {D::kStartSearch, Ctl::DefButton, "Start Searc&h", 284, 55, 65, 14},

    {-1, Ctl::Static, "Found", 8, 76, 100, 10},
    {D::kFound, Ctl::List, "", 8, 87, 341, 110, kVScroll},
    {-1, Ctl::Static, "Click on Chapter you wish to go to and press Done", 8, 200, 341, 10,
     kCenter},

    {D::kHelp, Ctl::Button, "&Help", 4, 210, 60, 14},
    {IDOK, Ctl::Button, "&Done", 289, 210, 60, 14},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

}  // namespace

// Start Search is the default button, so Enter in the search box also runs OnStartSearch.
CSearchDlg::CSearchDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    OnClicked(kStartSearch, [this] { OnStartSearch(); });
    OnClicked(kHelp, [this] { OnHelp(); });
}

void CSearchDlg::OnInitDialog() {
    // The book's fonts and brushes are created first, because m_smallFont and m_cueBrush are used
    // just below.
    theBook.CreateFontsAndBrushes();
    for (const int id : {int{kBookName}, int{kSearchText}, int{kFound}}) {
        SetControlFont(id, theBook.m_smallFont);
    }
    SetCueColor(theBook.m_cueBrush);
    SetDlgItemText(kBookName, theBook.m_bookName);
    FocusControl(kSearchText);
    update();
}

// The list and m_foundChapters are both cleared before anything else, so they stay the same length
// even when the search text turns out empty.
void CSearchDlg::OnStartSearch() {
    ListBox& found = List(kFound);
    found.ResetContent();
    m_foundChapters.clear();

    m_searchText = GetDlgItemText(kSearchText);
    if (m_searchText.empty()) {
        Svc().dialogs->Tell(kNothingToSearchFor);
        return;
    }
    // SearchBook gives the chapters' positions, and each one indexes m_chapters through at(),
    // which throws rather than read past the end.
    for (const std::size_t chapter : SearchBook(theBook, m_searchText)) {
        m_foundChapters.push_back(static_cast<std::int32_t>(chapter));
        found.AddString(theBook.m_chapters.at(static_cast<std::size_t>(chapter))->m_description);
        // The selection moves with each line added and ends on the last found chapter, so pressing
        // Done without clicking goes there.
        found.SetCurSel(found.GetCount() - 1);
    }
    // With no match the text is selected and given back the keyboard, so the next typing replaces
    // it.
    if (m_foundChapters.empty()) {
        Svc().dialogs->Tell(kSearchNotFound);
        if (auto* field = qobject_cast<QLineEdit*>(Control(kSearchText))) {
            field->selectAll();
        }
        FocusControl(kSearchText);
        return;
    }
    FocusControl(kFound);
}

void CSearchDlg::OnOK() {
    const int line = List(kFound).GetCurSel();
    // Guards the case where nothing is selected or the list is empty: the current chapter is then
    // left as it was.
    if (line >= 0 && line < static_cast<int>(m_foundChapters.size())) {
        theBook.m_curChapter = m_foundChapters[static_cast<std::size_t>(line)];
    }
    EndDialog(IDOK);
}

void CSearchDlg::OnCancel() {
    // Cancel takes the selected chapter too, and the dialog ends with IDOK either way.
    OnOK();
}

void CSearchDlg::OnHelp() {
    Svc().dialogs->Tell(
        "Enter part of a word, a phrase or a sentence.\n\nI list all the chapters containing "
        "your search text.\n\nClick on the chapter you wish to go to and click Done.");
}

}  // namespace ovelle
