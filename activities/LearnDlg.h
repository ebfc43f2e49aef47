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
    void ApplyFonts() override;
    void ShowFact() override;

private:
    void OnNext();
    void OnRestart();
    void ShowOpeningTexts();

    std::string m_typed;
};

}  // namespace ovelle
