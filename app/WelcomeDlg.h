#pragma once
// The welcome screen: the program's home. It shows whose learning file was used last, so that
// nobody opens another person's file by mistake, and opens a new, an existing or the last file.

#include "platform/qt/Dialog.h"

namespace ovelle {

class CWelcomeDlg : public Dialog {
public:
    explicit CWelcomeDlg(QWidget* parent);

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

private:
    void OnOpenLastFile();
    void OnOpenNewFile();
    void OnOpenExistingFile();
    void OnHelp();
    void OnAbout();

    void ShowLastFileUsed();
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
};

}  // namespace ovelle
