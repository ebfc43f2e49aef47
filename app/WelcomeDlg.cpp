/*
 * Drives the welcome screen. Each button first drops the book in memory, then loads or creates
 * one, runs the book information screen and offers to save. The global theBook is the state every
 * handler reads and changes. LoadStore with "Load" or "Store" does the file work, and a 0 result
 * is treated as failure. Imports are settled after a load, kept after a save and dropped with the
 * book, and the identity boxes are refilled or cleared to match theBook. Saving under a new name
 * repeats ChooseFileAndSave until a save succeeds or the user cancels.
 */
#include "app/WelcomeDlg.h"

#include <utility>

#include <QCloseEvent>

#include "activities/core/LoadStore.h"
#include "app/DesktopClose.h"
#include "decks/UnsavedImport.h"
#include "model/Book.h"
#include "model/InstalledBooks.h"
#include "model/LoadStore.h"
#include "platform/DialogService.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "screens/AboutDlg.h"
#include "screens/BookInfoDlg.h"
#include "screens/OptionsDlg.h"
#include "screens/ReviewFileAlong.h"

namespace ovelle {

namespace {

// The four numbers after the text place each control inside the 353 by 228 frame of kTemplate;
// controls with id -1 are never addressed by a handler.
constexpr ControlSpec kControls[] = {
    {-1, Ctl::Group, "", 4, 2, 345, 44},
    {-1, Ctl::Static, "Welcome to Ovelle!", 10, 12, 333, 10, kCenter},
    {-1, Ctl::Static, "32 Bit Version 1.1", 10, 28, 333, 10, kCenter},
    {-1, Ctl::Group, "", 4, 50, 345, 46},
    {CWelcomeDlg::kCueLeft, Ctl::CueBox, "", 48, 60, 12, 12},
    {CWelcomeDlg::kOwner, Ctl::Edit, "", 64, 60, 225, 12, kReadOnly | kCenter},
    {CWelcomeDlg::kCueRight, Ctl::CueBox, "", 293, 60, 12, 12},
    {CWelcomeDlg::kBookName, Ctl::Edit, "", 64, 78, 225, 12, kReadOnly | kCenter},
    {CWelcomeDlg::kOpenLastFile, Ctl::DefButton, "Open &Last File Used", 106, 108, 141, 18},
    {CWelcomeDlg::kOpenNewFile, Ctl::Button, "Open a &New File", 106, 132, 141, 18},
    {CWelcomeDlg::kOpenExistingFile, Ctl::Button, "Open an &Existing File", 106, 156, 141, 18},
    {CWelcomeDlg::kHelp, Ctl::Button, "&Help", 4, 206, 64, 16},
    {CWelcomeDlg::kAbout, Ctl::Button, "&About Ovelle - (c) 2000 Ovelle authors", 94, 206, 165, 16},
    {IDOK, Ctl::Button, "&Done -  Exit Program", 269, 206, 80, 16},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

constexpr const char* kHelpText =
    "For the last learning file used, you will see the name of the File Owner, the File/Book "
    "Name and the color cue used by the learning file. This is to help prevent you from opening "
    "another person's learning file by mistake.\n\nOn every screen there is a Help button. "
    "Please read the Help for each screen!\n\nThere is also a file called 'ovelle.rtf' (open "
    "with your word processor) which you should have received with the program. It explains "
    "everything and gives many tips and examples on how to use the program.\n\nWindows 95 and "
    "98 users please note that this 16 bit version of the program will not let you nest too many "
    "directories when saving and loading files. File names should be 8 characters (no spaces) "
    "maximum (for instance, 'filename.sdz'). There is also a 32 bit version of Ovelle for "
    "Windows 95/98 which supports long file names. The learning files of both versions are "
    "identical and 100% compatible with each other.";

// The book in memory goes, and with it what its imports wrote since it was last saved.
void DropBook() {
    // Runs before Reset, while theBook still holds the imports it is to drop.
    DropImportedMedia(theBook);
    theBook.Reset();
}

}  // namespace

CWelcomeDlg::CWelcomeDlg(QWidget* parent, std::string startFile)
    : Dialog(parent, kTemplate), m_startFile(std::move(startFile)) {
    OnClicked(kOpenLastFile, [this] { OnOpenLastFile(); });
    OnClicked(kOpenNewFile, [this] { OnOpenNewFile(); });
    OnClicked(kOpenExistingFile, [this] { OnOpenExistingFile(); });
    OnClicked(kHelp, [this] { OnHelp(); });
    OnClicked(kAbout, [this] { OnAbout(); });
    // The two boxes have no label in front; the help text calls them so.
    SetControlName(kOwner, "File Owner");
    SetControlName(kBookName, "File/Book Name");
}

void CWelcomeDlg::OnInitDialog() {
    // Without a start file the profile's last file is shown. With one, the book in memory is
    // dropped and the start file is loaded even when the profile could not remember it.
    if (m_startFile.empty()) {
        ShowLastFileUsed();
    } else {
        DropBook();
        ShowFile(m_startFile);
    }
}

void CWelcomeDlg::OnOK() {
    // Done drops the book without saving and frees its drawing objects before the dialog ends.
    DropBook();
    theBook.DeleteDrawingObjects();
    EndDialog(IDOK);
}

// Esc does not leave the welcome screen; only Done and closing its window do.
void CWelcomeDlg::OnCancel() {}

void CWelcomeDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    CloseAsOnADesktop();
}

void CWelcomeDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

void CWelcomeDlg::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

void CWelcomeDlg::ShowLastFileUsed() {
    DropBook();
    // An empty profile entry means there is no last file. The drawing objects are made before
    // ClearIdentity, which colours the cue boxes only once they exist, and Open Last File is
    // disabled.
    const std::string name = Svc().profile->Get(kLastFileSection, kLastFileKey);
    if (name.empty()) {
        theBook.CreateFontsAndBrushes();
        ClearIdentity();
        EnableControl(kOpenLastFile, false);
        return;
    }
    ShowFile(name);
}

void CWelcomeDlg::ShowFile(const std::string& asked) {
    // BookToOpen may change the asked name; the changed name is the one loaded and kept in
    // m_fileName.
    const std::string name = BookToOpen(asked);
    // Only a non-zero result counts as loaded; only then does the book take the name and get its
    // imports settled.
    if (LoadStore(name, "Load") != 0) {
        theBook.m_fileName = name;
        SettleImportedMedia(theBook);
        ShowBookIdentity();
        return;
    }
    // Nothing could be loaded: the boxes must not go on naming a book that was just dropped.
    theBook.CreateFontsAndBrushes();
    ClearIdentity();
}

void CWelcomeDlg::OnOpenNewFile() {
    DropBook();
    theBook.CreateFontsAndBrushes();
    // An empty name marks a new book: OfferToSave uses it to ask before saving instead of storing
    // in place.
    theBook.m_fileName.clear();
    ClearIdentity();
    Svc().dialogs->Tell(
        "The first step in the creation of a new file is to set the options. You can change "
        "them now, or accept the default values and change them later.");
    {
        // Scoped so the options dialog is destroyed before RunBookInfo opens the next screen.
        COptionsDlg options(this);
        options.DoModal();
    }
    RunBookInfo();
}

void CWelcomeDlg::OnOpenExistingFile() {
    DropBook();
    theBook.CreateFontsAndBrushes();
    ClearIdentity();
    const std::optional<std::string> chosen = Svc().dialogs->ChooseFile(LearningFileDialog(false));
    // Cancelling the file dialog goes back to the last file used and loads it again.
    if (!chosen) {
        ShowLastFileUsed();
        return;
    }
    // A name without the .sdz extension is refused and nothing is loaded.
    if (!HasLearningFileExtension(*chosen, true)) {
        Svc().dialogs->Tell("You must select an Ovelle file with the '.sdz' file extention!");
        ShowBookIdentity();
        return;
    }
    // The name is set before the load; when the load fails, ShowLastFileUsed drops the book and
    // shows the profile's file instead.
    theBook.m_fileName = BookToOpen(*chosen);
    if (LoadStore(theBook.m_fileName, "Load") == 0) {
        ShowLastFileUsed();
        return;
    }
    SettleImportedMedia(theBook);
    RunBookInfo();
}

void CWelcomeDlg::OnOpenLastFile() {
    DropBook();
    // A zero result stays on the welcome screen without opening the information screen.
    if (LoadStore(theBook.m_fileName, "Load") == 0) {
        return;
    }
    SettleImportedMedia(theBook);
    RunBookInfo();
}

// The information screen is the first screen of every book; when it closes the book is saved
// (or, for a new book, the user is asked).
void CWelcomeDlg::RunBookInfo() {
    {
        // Scoped so the information screen is closed before the boxes are refilled and saving is
        // offered.
        CBookInfoDlg info(this);
        info.DoModal();
    }
    ShowBookIdentity();
    OfferToSave();
}

void CWelcomeDlg::OfferToSave() {
    // A named book is stored in place; a new book with an empty name goes to the questions below.
    if (!theBook.m_fileName.empty()) {
        if (LoadStore(theBook.m_fileName, "Store") != 0) {
            // The imports are kept and the name is written to the profile only after a successful
            // store.
            KeepImportedMedia(theBook);
            RememberLastFile();
            ShowBookIdentity();
            return;
        }
        // The message named the file. The book is still whole in memory: it must not be lost
        // with the next button, so the user may put it elsewhere.
        ShowBookIdentity();
        OfferToSaveElsewhere();
        return;
    }
    DialogService& dialogs = *Svc().dialogs;
    // Yes to either question saves. Because || short-circuits, the second question is asked only
    // after a No to the first. Two No answers discard the new book and reload the last file.
    const bool save =
        dialogs.Message("Would you like to save the changes you made to this new file?",
                        MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes ||
        dialogs.Message(
            "You will not have another chance to save the changes you made to this "
            "new file.\n\nDo you wish to save the changes you made to the file?",
            MsgButtons::YesNo, MsgIcon::Exclamation) == MsgAnswer::Yes;
    if (!save) {
        ShowLastFileUsed();
        return;
    }
    // SaveNewFileAs returns 0 only for AskAgain, so the file dialog comes back until the book is
    // saved or the dialog is cancelled.
    while (SaveNewFileAs() == 0) {
    }
}

// After a failed save of a named book. Only two No answers drop the book; cancelling the file
// dialog asks again.
void CWelcomeDlg::OfferToSaveElsewhere() {
    DialogService& dialogs = *Svc().dialogs;
    // Repeats until a save elsewhere succeeds or two No answers drop the book; a cancelled file
    // dialog leads back to the questions.
    for (;;) {
        const bool save =
            dialogs.Message("I could not save your changes to the file:\n\n" + theBook.m_fileName +
                                "\n\nWould you like to save the book under another name or in "
                                "another directory?",
                            MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes ||
            dialogs.Message(
                "You will not have another chance to save the changes you made to "
                "this file.\n\nDo you wish to save the changes you made to the file?",
                MsgButtons::YesNo, MsgIcon::Exclamation) == MsgAnswer::Yes;
        if (!save) {
            ShowLastFileUsed();
            return;
        }
        SaveAs result = SaveAs::AskAgain;
        // A wrong extension or a failed save gives AskAgain, and the file dialog opens again at
        // once; only Saved and Cancelled leave this loop.
        while (result == SaveAs::AskAgain) {
            result = ChooseFileAndSave();
        }
        if (result == SaveAs::Saved) {
            ShowBookIdentity();
            return;
        }
    }
}

int CWelcomeDlg::SaveNewFileAs() {
    switch (ChooseFileAndSave()) {
        case SaveAs::Saved:
            return 1;
        case SaveAs::AskAgain:
            return 0;
        // Cancelled also returns 1, which ends the caller's loop after ShowLastFileUsed has
        // dropped the unsaved book.
        case SaveAs::Cancelled:
            ShowLastFileUsed();
            return 1;
    }
    // Reached by no enumerator; it keeps every path returning a value.
    return 1;
}

// The book takes the chosen name, and Ovelle.ini remembers it, only once it is saved there; a
// failed save has told the user which file and why, and the dialog comes again.
CWelcomeDlg::SaveAs CWelcomeDlg::ChooseFileAndSave() {
    const std::optional<std::string> chosen = Svc().dialogs->ChooseFile(LearningFileDialog(true));
    if (!chosen) {
        return SaveAs::Cancelled;
    }
    if (!HasLearningFileExtension(*chosen, true)) {
        Svc().dialogs->Tell("You must save your Ovelle file with the '.sdz' file extention!");
        return SaveAs::AskAgain;
    }
    if (!SaveBookTo(*chosen, false)) {
        return SaveAs::AskAgain;
    }
    // TakeReviewFileAlong is given the old name as its source, so it runs before m_fileName
    // changes to the chosen one.
    TakeReviewFileAlong(theBook.m_fileName, *chosen);
    KeepImportedMedia(theBook);
    theBook.m_fileName = *chosen;
    RememberLastFile();
    FocusControl(kOpenLastFile);
    return SaveAs::Saved;
}

void CWelcomeDlg::RememberLastFile() {
    // Writes the current m_fileName, so callers set the name before calling this.
    Svc().profile->Write(kLastFileSection, kLastFileKey, theBook.m_fileName);
}

void CWelcomeDlg::ShowBookIdentity() {
    // The fonts and brushes are made first so that SetIdentityFonts has objects to use.
    theBook.CreateFontsAndBrushes();
    SetIdentityFonts();
    SetDlgItemText(kOwner, theBook.m_owner);
    SetDlgItemText(kBookName, theBook.m_bookName);
    EnableControl(kOpenLastFile, true);
    FocusControl(kOpenLastFile);
}

void CWelcomeDlg::SetIdentityFonts() {
    SetControlFont(kOwner, theBook.m_smallFont);
    SetControlFont(kBookName, theBook.m_smallFont);
    SetCueColor(theBook.m_cueBrush);
    // The repaint lets the cue boxes show the new brush.
    update();
}

// Empty owner and book name; the cue boxes take the colour of the (reset) book.
void CWelcomeDlg::ClearIdentity() {
    SetDlgItemText(kOwner, "");
    SetDlgItemText(kBookName, "");
    // Until drawing objects exist there is no brush, so the cue boxes keep the colour they had.
    if (theBook.m_drawingObjectsMade) {
        SetCueColor(theBook.m_cueBrush);
    }
}

}  // namespace ovelle
