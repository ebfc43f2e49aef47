#pragma once
// Learn: the facts of one chapter in their order, question and answer shown together; a typed
// answer only lets the user on when it is right (exactly, unless the learner chose answer
// checking options), an empty one always does.

#include <string>

#include "activities/ActivityDlg.h"

namespace ovelle {

class CLearnDlg : public CActivityDlg {
public:
    explicit CLearnDlg(QWidget* parent);

    enum : int {
        kAnswer = 1033,
        kTyped = 1031,
        kDone = IDOK,
    };

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void ApplyFonts() override;

private:
    void OnNext();
    void OnPrevious();
    void OnRestart();
    void OnExample();
    void OnEdit();
    void OnJournal();
    void OnHelp();
    void ShowFact();
    void ShowOpeningTexts();

    std::string m_typed;
};

}  // namespace ovelle
