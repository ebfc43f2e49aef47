#pragma once
// The facts spaced review offers today, one after another, shown as Learn shows a fact
// (text, picture, sound, the answer checking options, the difference after a wrong answer)
// but with the answer hidden: the learner types it and presses Enter, or presses Show Answer
// to grade themselves; then rates it Again, Hard, Good or Easy (keys 1 to 4), each button
// saying the interval it gives. A right typed answer puts the keyboard on Good and a wrong one
// on Again, so Enter goes on. Each rating is written to the review file at once; Undo takes
// the last one back. At the end: how many facts were reviewed, how many right, and the time.

#include <cstdint>
#include <optional>
#include <vector>

#include "activities/ActivityDlg.h"
#include "memory/SpacedReview.h"

namespace ovelle {

class CDueFactsDlg : public CActivityDlg {
public:
    CDueFactsDlg(QWidget* parent, memory::SpacedReview& review);

    enum : int {
        kTyped = 1031,
        kAnswer = 1033,
        kShowAnswer = 1620,
        kAgain = 1621,  // Again, Hard, Good, Easy: in the order of their ratings
        kHard = 1622,
        kGood = 1623,
        kEasy = 1624,
        kUndo = 1625,
        kLeft = 1626,  // facts left in this session
        kDone = IDOK,
    };

    // What the session did so far.
    int Reviewed() const { return m_reviewed; }
    int Right() const { return m_right; }

protected:
    void OnInitDialog() override;
    void ApplyFonts() override;
    void ShowFact() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Stage { Asking, Rating, Finished };

    void OnShowAnswer();
    void OnRate(memory::Rating rating);
    void OnUndo();
    // The fact at m_pos of the queue into m_fact and m_chapter; false when there is none.
    bool TakeFact();
    void Finish();
    void SetStage(Stage stage);
    void ShowIntervals();
    void ShowLeft();
    memory::Day Today() const;

    memory::SpacedReview& m_review;
    std::vector<memory::FactRef> m_queue;
    std::size_t m_pos = 0;
    Stage m_stage = Stage::Asking;
    memory::Verdict m_verdict = memory::Verdict::None;
    memory::Rating m_chosen = memory::Rating::Good;  // where the keyboard goes once shown
    std::int64_t m_opened = 0;                       // when the screen opened, seconds since 1970
    std::int64_t m_factShown = 0;                    // when the current fact was shown
    int m_reviewed = 0;
    int m_right = 0;
    // The last rating, while Undo can take it back: its place in the queue and whether it
    // counted as right.
    struct Rated {
        std::size_t pos;
        bool right;
    };
    std::optional<Rated> m_lastRated;
};

}  // namespace ovelle
