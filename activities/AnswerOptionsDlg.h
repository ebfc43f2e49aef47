#pragma once
// How typed answers are checked, for every book: the four answer checking options, read from
// and written to Ovelle.ini. Learn and CPL Test open it with their Checking button.

#include "activities/core/AnswerCheck.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

class CAnswerOptionsDlg : public Dialog {
public:
    explicit CAnswerOptionsDlg(QWidget* parent);

    enum : int {
        kIgnoreCase = 1101,
        kIgnoreAccents = 1102,
        kIgnoreSpaces = 1103,
        kAlternatives = 1104,
        kCancel = IDCANCEL,
        kHelp = 112,
        kDone = IDOK,
    };

    // The options as the screen leaves them (as stored when it ended with Done).
    AnswerOptions m_options;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnHelp();
};

}  // namespace ovelle
