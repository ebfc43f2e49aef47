/*
 * Runs a chapter's facts as a slide show. Play loops NextFact while m_running is 1, and each fact
 * goes through ShowFact. ShowFact shows the fact's two parts with ShowPart, which waits each
 * part's reading time and, once the second part is out, prepares the next fact. A click handled
 * during such a wait calls PauseShow, which sets m_running to 0 and ends the wait, so the Play
 * loop stops after the current step. Faster and Slower change theBook's speeds directly.
 */
#include "activities/ReviewDlg.h"

#include "activities/core/ReadingTime.h"
#include "model/Book.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "screens/OptionsDlg.h"

namespace ovelle {

namespace {

using D = CReviewDlg;

// The y positions of the two button rows; each control below is placed as x, y, width, height.
constexpr int kRow1 = 192;
constexpr int kRow2 = 209;
constexpr int kButtonW = 40;
constexpr int kButtonH = 14;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kDescription, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},
    // The answer sits low, where a picture question's window leaves it in view.
    {D::kQuestion, Ctl::Edit, "", 4, 20, 345, 114, kReadOnly | kMultiLine | kVScroll},
    {D::kAnswer, Ctl::Edit, "", 4, 138, 345, 34, kReadOnly | kMultiLine | kVScroll},
    {D::kAnswerFirst, Ctl::Check, "Show Ans&wer before Question", 4, 176, 130, 12},
    {D::kPlay, Ctl::DefButton, "&Play", 4, kRow1, kButtonW, kButtonH},
    {D::kPause, Ctl::Button, "Pau&se", 48, kRow1, kButtonW, kButtonH},
    {D::kPrevious, Ctl::Button, "Pre&vious", 92, kRow1, kButtonW, kButtonH},
    {D::kNext, Ctl::Button, "&Next", 136, kRow1, kButtonW, kButtonH},
    {D::kRestart, Ctl::Button, "&Restart", 180, kRow1, kButtonW, kButtonH},
    {D::kFaster, Ctl::Button, "&Faster", 224, kRow1, kButtonW, kButtonH},
    {D::kSlower, Ctl::Button, "S&lower", 268, kRow1, kButtonW, kButtonH},
    {D::kExample, Ctl::Button, "E&xample", 4, kRow2, kButtonW, kButtonH, kDisabled},
    {D::kEdit, Ctl::Button, "&Edit", 48, kRow2, kButtonW, kButtonH},
    {D::kOptions, Ctl::Button, "&Options", 92, kRow2, kButtonW, kButtonH},
    {D::kJournal, Ctl::Button, "&Journal", 136, kRow2, kButtonW, kButtonH},
    {D::kHelp, Ctl::Button, "&Help", 180, kRow2, kButtonW, kButtonH},
    {D::kDone, Ctl::Button, "&Done", 309, kRow2, kButtonW, kButtonH},
};

constexpr DialogTemplate kTemplate{353, 228, kControls, false, "Review"};

constexpr const char* kHelpText =
    "This is a fun and easy way to review facts without typing anything. The facts will be "
    "shown to you like a slide show - first the question, then the answer. To start the review "
    "push the Play button.\n\nYou can adjust the speed of the review at any time by using the "
    "Faster and Slower buttons, or using the Options button. You can also Pause the review at "
    "any time.\n\nYou can switch the question and answer. This is very useful for reviewing "
    "foreign language vocabulary (as well as many other things).\n\nIf you push the Next, "
    "Previous or Restart buttons you will Pause the review automatically. You can move through "
    "the facts very quickly using these buttons.\n\nIf there is an example for the fact, the "
    "Example button will automatically become active.\n\nYou can edit a fact at any time using "
    "the Edit button.\n\nThe Journal is a place for you to keep ideas and notes.";

}  // namespace

CReviewDlg::CReviewDlg(QWidget* parent)
    : CActivityDlg(parent, kTemplate, {.largeView = false, .pumpToSettle = true}, kHelpText) {
    SetControlName(kQuestion, "Question");
    SetControlName(kAnswer, "Answer");
    OnClicked(kPlay, [this] { OnPlay(); });
    OnClicked(kPause, [this] { OnPause(); });
    OnClicked(kNext, [this] { OnNext(); });
    OnClicked(kRestart, [this] { OnRestart(); });
    OnClicked(kOptions, [this] { OnOptions(); });
    OnClicked(kFaster, [this] { OnFaster(); });
    OnClicked(kSlower, [this] { OnSlower(); });
    OnClicked(kAnswerFirst, [this] { OnAnswerFirst(); });
}

void CReviewDlg::ApplyFonts() {
    ApplyFontsTo({kQuestion, kAnswer}, {kDescription});
}

void CReviewDlg::ShowOpeningTexts() {
    SetDlgItemText(kQuestion, kQuestionPlaceholder);
    SetDlgItemText(kAnswer, "and the correct answer will be shown here. Press Play to begin.");
    EnableControl(kExample, false);
}

void CReviewDlg::OnInitDialog() {
    RefreshLooks();
    TakeChapter();
    // -1 means no fact shown yet: the first NextFact moves to 0, and NextFact's end-of-chapter
    // check applies only from then on.
    m_curIndex = -1;
    m_lastIndex = FactCount() - 1;
    ShowOpeningTexts();
    PauseShow();
    m_answerFirst = 0;
    m_running = 0;
    // Fact 0 is prepared in question-then-answer order, matching m_answerFirst just reset to 0.
    PrepareFact(0, true, {FactPart::Question, FactPart::Answer});
}

void CReviewDlg::PauseShow() {
    EnableControl(kPlay, true);
    CloseMediaWindow(m_mciWnd);
    m_running = 0;
    EndPause();
}

void CReviewDlg::StopMedia() {
    PauseShow();
}

bool CReviewDlg::ShowPart(FactPart part, int id) {
    if (part == FactPart::Question && !ShowQuestionPicture()) {
        return false;
    }
    SetDlgItemText(id, PartText(*m_fact, part));
    if (!PumpMessages()) {
        return false;
    }
    // A play that fails ends this fact's showing: false goes back to ShowFact, which then skips
    // the remaining part.
    const std::string text = PartText(*m_fact, part);
    if (PlaysWhenShown(text, part) && !PlayFile(text)) {
        return false;
    }
    // The fact's second part is out: the next fact is made ready while the learner reads it.
    const FactPart second = m_answerFirst == 0 ? FactPart::Answer : FactPart::Question;
    // In answer-first mode the question is the second part, so the next fact is prepared in
    // answer-then-question order.
    if (part == second) {
        const FactPart first = second == FactPart::Answer ? FactPart::Question : FactPart::Answer;
        PrepareFact(m_curIndex + 1, true, {first, second});
    }
    // Outside a running show, as after Next pressed by hand, the part stays up with no wait and
    // true is returned; otherwise the result is whatever Pause reports after the reading time.
    return m_running != 1 || Pause(ShownMs(PartReadingMs(theBook, *m_fact, part)));
}

void CReviewDlg::ShowFact() {
    // Both boxes are emptied and the previous fact's playback window is closed before anything of
    // the new fact appears; Example is enabled only when the fact has example text.
    SetDlgItemText(kQuestion, "");
    SetDlgItemText(kAnswer, "");
    CloseMediaWindow(m_mciWnd);
    EnableControl(kExample, !m_fact->m_example.empty());
    if (!PumpMessages()) {
        return;
    }
    if (m_answerFirst == 0) {
        if (ShowPart(FactPart::Question, kQuestion)) {
            ShowPart(FactPart::Answer, kAnswer);
        }
    } else {
        // Until the question comes, a picture window keeps the picture of the fact before.
        if (ShowPart(FactPart::Answer, kQuestion)) {
            ShowPart(FactPart::Question, kAnswer);
        }
    }
}

void CReviewDlg::NextFact() {
    // With 10 facts m_lastIndex is 9; at index 9 the next index, 10, is past it, so the learner is
    // told and the show stops instead of moving on.
    if (m_curIndex >= 0 && m_curIndex + 1 > m_lastIndex) {
        Svc().dialogs->Tell(kLastFact);
        PauseShow();
        return;
    }
    m_curIndex += 1;
    SetFact(m_curIndex);
    ShowFact();
}

void CReviewDlg::OnPlay() {
    EnableControl(kPlay, false);
    m_running = 1;
    // Each pass shows one whole fact; the loop ends when PauseShow clears m_running (Pause, Next,
    // Restart, Options, the last fact, StopMedia) or the dialog closes.
    while (m_running == 1 && !Closed()) {
        NextFact();
    }
    if (!Closed()) {
        PauseShow();
    }
}

void CReviewDlg::OnPause() {
    PauseShow();
}

void CReviewDlg::OnNext() {
    PauseShow();
    NextFact();
}

void CReviewDlg::OnRestart() {
    PauseShow();
    m_curIndex = -1;
    DropPrepared();
    // When the picture cannot be closed the restart stops here, with the index already back at -1
    // and the prepared fact dropped.
    if (!ClosePicture()) {
        return;
    }
    ShowOpeningTexts();
    FocusControl(kNext);
    // The first fact is prepared in whichever order the check box now asks for.
    PrepareFact(0, true,
                {m_answerFirst == 0 ? FactPart::Question : FactPart::Answer,
                 m_answerFirst == 0 ? FactPart::Answer : FactPart::Question});
}

void CReviewDlg::OnOptions() {
    PauseShow();
    DropPrepared();  // the options can change the multimedia folder
    COptionsDlg options(this);
    options.DoModal();
    RefreshLooks();
}

// The speeds change at once, but a reading time already being waited was computed before the
// click; the new speeds apply from the next part.
void CReviewDlg::OnFaster() {
    MakeReadingFaster(theBook);
}

void CReviewDlg::OnSlower() {
    MakeReadingSlower(theBook);
}

void CReviewDlg::OnAnswerFirst() {
    // Only the flag changes; the new order is used from the next ShowFact and the next
    // PrepareFact.
    m_answerFirst = GetCheck(kAnswerFirst) ? 1 : 0;
}

}  // namespace ovelle
