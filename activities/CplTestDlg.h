#pragma once
// CPL Test: the user types each answer and it is checked. A fact is mastered after one right
// answer, or after two in a row once it was answered wrongly or a hint was taken; wrongly
// answered facts go to the CPL file. Facts come in fixed or random order, question or answer
// first.

#include <string>

#include "activities/ActivityDlg.h"

namespace ovelle {

class CCplTestDlg : public CActivityDlg {
public:
    explicit CCplTestDlg(QWidget* parent);

    enum : int {
        kTyped = 1031,
        kLeft = 1009,
        kMastered = 1011,
        kAnswerFirst = 1043,
        kRandomOrder = 1044,
        kIKnow = 1045,
        kHint = 1041,
        kQuestionLabel = 1046,  // "Question", or "Answer" when the answer comes first
        kTypedLabel = 1047,     // "Your answer", or "Your question"
        kDone = IDOK,
    };

protected:
    void OnInitDialog() override;
    void ApplyFonts() override;
    void ShowFact() override;

private:
    void OnNext();
    void OnRestart();
    void OnHint();
    void OnIKnow();
    void OnAnswerFirst();
    void OnRandomOrder();
    void SelectNextFact();
    // The fact Next will most likely show made ready (PrepareFact) while the learner reads.
    void PrepareLikelyNext();
    // The fact into the CPL file once per load; the message when the file cannot be opened.
    void LogToCplFile();
    // "Success!..." when every fact was right the first time, else "Congratulations!...".
    void ShowPassEnd();
    void ShowOpeningTexts();
    // The labels (and the boxes' names for screen readers) as the answer-first box says.
    void NameTheBoxes();
    void ResetCounts();
    const std::string& Expected() const;

    int m_total = 0;
    int m_masteredCount = 0;
    int m_leftCount = 0;
    int m_firstTime = 1;
    int m_answerFirst = 0;
    int m_randomOrder = 0;
    MPT_Fact* m_prevFact = nullptr;
    std::string m_typed;
    std::string m_expected;
};

}  // namespace ovelle
