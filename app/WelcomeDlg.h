#pragma once
// The welcome screen: the program's home. It shows whose learning file was used last, so that
// nobody opens another person's file by mistake, and opens a new, an existing or the last file.

#include <string>

#include "platform/qt/Dialog.h"

namespace ovelle {

class CWelcomeDlg : public Dialog {
public:
    // `startFile`, when given, is loaded instead of the last file used: the file named on the
    // command line opens even when Ovelle.ini could not remember it.
    explicit CWelcomeDlg(QWidget* parent, std::string startFile = {});

    // What "Done - Exit Program" does.
    void ExitProgram() { OnOK(); }

    enum : int {
        kOpenLastFile = 1048,
        kOpenNewFile = 1046,
        kOpenExistingFile = 1047,
        kHelp = 112,
        kAbout = 113,
        kOwner = 1053,
        kBookName = 1052,
        kCueLeft = 1003,
        kCueRight = 1004,
    };

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Closed by the window manager (Alt+F4): as the main window's close (DesktopClose.h).
    void closeEvent(QCloseEvent* event) override;

private:
    void OnOpenLastFile();
    void OnOpenNewFile();
    void OnOpenExistingFile();
    void OnHelp();
    void OnAbout();

    void ShowLastFileUsed();
    void ShowFile(const std::string& name);
    void OfferToSave();
    void OfferToSaveElsewhere();
    int SaveNewFileAs();
    enum class SaveAs { Saved, AskAgain, Cancelled };
    SaveAs ChooseFileAndSave();
    void RunBookInfo();

    void ShowBookIdentity();
    void SetIdentityFonts();
    void ClearIdentity();
    void RememberLastFile();

    std::string m_startFile;
};

}  // namespace ovelle
