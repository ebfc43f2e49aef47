#pragma once
// Review: the facts of one chapter as a timed slide show, question then answer, each shown for
// its reading time; nothing is typed.

#include "activities/ActivityDlg.h"
#include "activities/core/FactPart.h"

namespace ovelle {

class CReviewDlg : public CActivityDlg {
public:
    explicit CReviewDlg(QWidget* parent);

    enum : int {
        kAnswer = 1033,
        kAnswerFirst = 1054,
        kOptions = 1064,
        kFaster = 118,
        kSlower = 119,
        kPlay = 117,
        kPause = 113,
        kDone = IDOK,
    };

protected:
    void OnInitDialog() override;
    void ApplyFonts() override;
    // The parts of the current fact, in the order the check box asks, with their sounds and,
    // while the show runs, their reading times.
    void ShowFact() override;
    // PauseShow: every shared command stops the show.
    void StopMedia() override;

private:
    void OnPlay();
    void OnPause();
    void OnNext();
    void OnRestart();
    void OnOptions();
    void OnFaster();
    void OnSlower();
    void OnAnswerFirst();

    // Stops the show: Play enabled again, the playback window closed, a reading time ended.
    void PauseShow();
    void NextFact();
    void ShowOpeningTexts();
    // Shows `part` of the current fact in box `id`, plays its sound or video and, while the
    // show runs, waits its reading time. The fact is read afresh at every step: a click
    // handled meanwhile (Next, Previous) may have moved to another.
    bool ShowPart(FactPart part, int id);

    int m_running = 0;
    int m_answerFirst = 0;
};

}  // namespace ovelle
