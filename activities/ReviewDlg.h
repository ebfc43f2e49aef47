#pragma once
// Review: the facts of one chapter as a timed slide show, question then answer, each shown for
// its reading time; nothing is typed.

#include <cstdint>

#include "activities/ActivityDlg.h"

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

    // A reading time of `ms` as the show waits it: the time itself and half a second more.
    static std::int64_t ShownMs(std::uint32_t ms);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void ApplyFonts() override;

private:
    enum class Part { Question, Answer };

    void OnPlay();
    void OnPause();
    void OnNext();
    void OnPrevious();
    void OnRestart();
    void OnExample();
    void OnEdit();
    void OnJournal();
    void OnOptions();
    void OnHelp();
    void OnFaster();
    void OnSlower();
    void OnAnswerFirst();

    // Stops the show: Play enabled again, the playback window closed, a reading time ended.
    void PauseShow();
    // Waits the reading time of the current fact's part; false when the screen closed.
    bool ReadingPause(Part part);
    // The parts of the current fact, in the order the check box asks, with their sounds and,
    // while the show runs, their reading times.
    void ShowFact();
    void NextFact();
    void ShowOpeningTexts();
    // Shows `part` of the current fact in box `id` and plays its sound or video.
    bool ShowPart(Part part, int id);

    int m_running = 0;
    int m_answerFirst = 0;
};

}  // namespace ovelle
