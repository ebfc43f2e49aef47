/*
 * Shows and edits the open book's journal. On opening it warns, without cutting anything, when the
 * stored journal is longer than kMaxChars, then fills the box with a local date-time stamp, empty
 * lines and the old journal, and puts the caret under the stamp. Done writes the whole box back
 * into theBook.m_journal, stamp included, so each opening that ends in Done adds one more stamp
 * unless the user deletes it. Help only shows a message.
 */
#include "screens/JournalDlg.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <string>

#include "model/Book.h"
#include "model/BookText.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/StoredText.h"
#include "platform/qt/TextCodec.h"

namespace ovelle {

namespace {

using D = CJournalDlg;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 10, 12},
    {D::kBookName, Ctl::Edit, "", 18, 4, 317, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 339, 4, 10, 12},
    {-1, Ctl::Group, "Journal", 4, 20, 345, 184},
    {D::kText, Ctl::Edit, "", 10, 32, 333, 166, kMultiLine | kWantReturn | kVScroll},
    {D::kHelp, Ctl::Button, "&Help", 4, 208, 60, 16},
    {D::kCancel, Ctl::Button, "Cance&l", 215, 208, 64, 16},
    {IDOK, Ctl::DefButton, "&Done", 285, 208, 64, 16},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

// Shown when the journal is over kMaxChars; the text spells out 30,000 itself, so it has to change
// along with kMaxChars.
constexpr const char* kTooBigText =
    "You can only have 30,000 characters in the journal.\n\nYour journal is now too big for "
    "this program! Please remove some text from the journal.\n\nOne easy way to do this "
    "is:\n\n1. use the mouse to select the text which you wish to remove\n2. press <Ctrl>-X to "
    "Cut the text into the clipboard\n3. Paste the text into another document (such as a word "
    "processing document)!";

constexpr const char* kHelpText =
    "You can keep personal notes and ideas in this section.\n\nEach learning file has its own "
    "journal.\n\nIf you do not want the date and time, simply delete them.\n\nYou can keep a "
    "maximum of 30,000 characters in the journal.\n\nIf your journal gets too big, you can 'Cut "
    "and Paste' the information using the standard Windows editing commands. (Cut is Ctrl-X and "
    "Paste is Ctrl-V).";

}  // namespace

CJournalDlg::CJournalDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    SetControlName(kBookName, "Book Name");
    OnClicked(kHelp, [this] { OnHelp(); });
}

void CJournalDlg::OnInitDialog() {
    // Runs before any text goes into the controls, so it is already in force when the journal is
    // set here and when OnOK reads the box back.
    StoreTypedAsWindows1252(BookHoldsWindows1252(theBook));
    // Too long a journal is only pointed out: the text is kept whole. Characters are counted,
    // not bytes, in whichever form the book stores them.
    if (CharCount(theBook.m_journal) > kMaxChars) {
        Svc().dialogs->Tell(kTooBigText);
    }
    // Weekday and month abbreviations, then the day, year, hours and minutes; FormatLocalTime uses
    // the clock service's time rather than reading the system clock here.
    const std::string stamp = FormatLocalTime(Svc().clock->Now(), "%a, %b %d, %Y - %H:%M");
    // Four line breaks: the stamp's own line end, then three empty lines before the old journal
    // begins.
    SetDlgItemText(kText, stamp + "\r\n\r\n\r\n\r\n" + theBook.m_journal);
    SetDlgItemText(kBookName, theBook.m_bookName);
    theBook.CreateFontsAndBrushes();
    SetControlFont(kText, theBook.m_smallFont);
    SetControlFont(kBookName, theBook.m_smallFont);
    SetCueColor(theBook.m_cueBrush);
    FocusControl(kText);
    // Typing starts on the empty lines under the new stamp, with a blank line either side,
    // not in front of the stamp.
    if (auto* text = qobject_cast<QPlainTextEdit*>(Control(kText))) {
        QTextCursor cursor = text->textCursor();
        // DecodeBytes gives the stamp's length in characters as the box holds them, so names with
        // non-ASCII letters still place the caret correctly; the 2 moves it past the stamp's line
        // end to the middle empty line.
        cursor.setPosition(static_cast<int>(DecodeBytes(stamp).size()) + 2);
        text->setTextCursor(cursor);
    }
}

void CJournalDlg::OnOK() {
    // The box is stored as it stands, stamp and all, with no length check here, so a journal over
    // kMaxChars is saved and warned about again next time.
    theBook.m_journal = GetDlgItemText(kText);
    EndDialog(IDOK);
}

void CJournalDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

}  // namespace ovelle
