#pragma once
// The book options screen: reading speeds, colour cue, font, logging, times, indent spaces
// and the multimedia directory of the open book.

#include "platform/qt/Dialog.h"

namespace ovelle {

class COptionsDlg : public Dialog {
public:
    explicit COptionsDlg(QWidget* parent);

    enum : int {
        kQMsPerChar = 172,
        kQMinMs = 167,
        kAMsPerChar = 168,
        kAMinMs = 173,
        kLogging = 1013,
        kEditTime = 1019,
        kResetEditTime = 1010,
        kLearnTime = 1020,
        kResetLearnTime = 1012,
        kIndentSpaces = 169,
        kChangeColorCue = 1011,
        kCueSample = 1015,
        kChangeFont = 1009,
        kFontFace = 1016,
        kFontSample = 1018,
        kChooseDirectory = 4,
        kMediaDir = 1022,
        kHelp = 112,
    };

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnChangeColorCue();
    void OnChangeFont();
    void OnLoggingClicked();
    void OnResetEditingTime();
    void OnResetLearningTime();
    void OnChooseDirectory();
    void OnHelp();
    // Rebuilds the book's drawing objects and shows them in the samples.
    void RefreshLooks();
};

}  // namespace ovelle
