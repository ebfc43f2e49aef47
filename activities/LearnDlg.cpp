/*
 * Walks the current chapter's facts in order, showing each question with its answer. m_curIndex is
 * -1 on the opening screen and otherwise the fact on screen, bounded by m_lastIndex. Next accepts
 * an empty or right typed answer after a short pause. A wrong one shows the difference and keeps
 * the fact on screen. After each fact is shown, PrepareFact readies the one after it, and Restart
 * drops that and returns to the opening texts.
 */
#include "activities/LearnDlg.h"

#include "activities/core/FactPart.h"
#include "model/Book.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

using D = CLearnDlg;

// The buttons are 40 wide every 44 units from x 4; Done is 37 wide at 312, so the row ends at 349
// with the boxes.
constexpr int kButtonY = 208;
constexpr int kButtonW = 40;
constexpr int kButtonH = 16;

constexpr ControlSpec kControls[] = {
    // The typed-answer box comes first, so it has the focus when the screen opens. The answer
    // and the typed answer sit low, where a picture question's window leaves them in view.
    {D::kTyped, Ctl::Edit, "", 4, 182, 345, 22, kMultiLine | kVScroll},
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kDescription, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},
    {-1, Ctl::Static, "Question", 4, 20, 50, 8},
    {D::kQuestion, Ctl::Edit, "", 4, 30, 345, 70, kReadOnly | kMultiLine | kVScroll},
    // A wrong typed answer against the right one, under the question.
    {D::kDifference, Ctl::Static, "", 4, 102, 345, 26},
    {-1, Ctl::Static, "Answer", 4, 129, 100, 8},
    {D::kAnswer, Ctl::Edit, "", 4, 139, 345, 30, kReadOnly | kMultiLine | kVScroll},
    {-1, Ctl::Static, "Your answer", 4, 172, 100, 8},
    {D::kNext, Ctl::DefButton, "&Next", 4, kButtonY, kButtonW, kButtonH},
    {D::kPrevious, Ctl::Button, "Pre&vious", 48, kButtonY, kButtonW, kButtonH},
    {D::kRestart, Ctl::Button, "&Restart", 92, kButtonY, kButtonW, kButtonH},
    {D::kExample, Ctl::Button, "E&xample", 136, kButtonY, kButtonW, kButtonH, kDisabled},
    {D::kEdit, Ctl::Button, "&Edit", 180, kButtonY, kButtonW, kButtonH},
    {D::kJournal, Ctl::Button, "&Journal", 224, kButtonY, kButtonW, kButtonH},
    {D::kHelp, Ctl::Button, "&Help", 268, kButtonY, kButtonW, kButtonH},
    {D::kDone, Ctl::Button, "&Done", 312, kButtonY, 37, kButtonH},
    {D::kCheckingState, Ctl::Static, "", 58, 20, 228, 8, kRight},
    {D::kChecking, Ctl::Button, "&Checking...", 290, 17, 59, 12},
};

// The height 228 is the button row at 208, plus its 16, plus a 4 margin.
constexpr DialogTemplate kTemplate{353, 228, kControls};

constexpr const char* kHelpText =
    "This learning activity is to help you to become familiar with your facts. You can work "
    "through the facts using paper and pencil to practice the answers, or you can type in the "
    "answer and have Ovelle check it for you. If you are typing, type in the correct answer and "
    "press Enter.\n\nYou do not need to be able to type to use Ovelle. If you are not a strong "
    "typist, then simply review the questions and answers using the Next button. The Next "
    "button is the default button, so you can simply hit the Enter key or click the button with "
    "the mouse to move through the facts.\n\nIf there is an example for the fact, the Example "
    "button will automatically become active.\n\nYou can edit a fact or change the learning "
    "file options at any time using the Edit button.\n\nThe Journal is a place for you to keep "
    "ideas and notes.";

// How long an accepted answer stays before the next fact comes.
constexpr int kAcceptedMs = 1200;

}  // namespace

CLearnDlg::CLearnDlg(QWidget* parent)
    : CActivityDlg(parent, kTemplate, {.typedAnswerId = kTyped}, kHelpText) {
    OnClicked(kNext, [this] { OnNext(); });
    OnClicked(kRestart, [this] { OnRestart(); });
    OnClicked(kChecking, [this] { RunAnswerOptions(); });
}

void CLearnDlg::ApplyFonts() {
    ApplyFontsTo({kQuestion, kAnswer, kTyped}, {kDescription, kDifference});
    Pause(10);
}

// No fact is current here, so Example stays off and the boxes hold instructions instead.
void CLearnDlg::ShowOpeningTexts() {
    SetDlgItemText(kQuestion, kQuestionPlaceholder);
    SetDlgItemText(kAnswer, "and the correct answer will be shown here.");
    SetDlgItemText(kTyped, "You type in the correct answer here. Press Enter to begin.");
    ClearDifference();
    EnableControl(kExample, false);
}

// m_lastIndex is the last fact's index: 4 for a chapter of 5.
void CLearnDlg::OnInitDialog() {
    RefreshLooks();
    TakeChapter();
    TakeAnswerOptions();
    m_curIndex = -1;
    m_lastIndex = FactCount() - 1;
    ShowOpeningTexts();
    PrepareFact(0, true, {FactPart::Question, FactPart::Answer});
}

// The focus goes to the typed box only after the sounds, and the following fact is prepared only
// once this one has been fully shown.
void CLearnDlg::ShowFact() {
    SetDlgItemText(kQuestion, m_fact->m_question);
    SetDlgItemText(kAnswer, m_fact->m_answer);
    SetDlgItemText(kTyped, "");
    ClearDifference();
    CloseMediaWindow(m_mciWnd);
    EnableControl(kExample, !m_fact->m_example.empty());
    repaint();
    // A false from the pause or the picture stops here, before sounds and preparing the next fact.
    if (!Pause(15) || !ShowQuestionPicture()) {
        return;
    }
    for (const FactPart part : {FactPart::Question, FactPart::Answer}) {
        // Read afresh: a click handled while the one before played may have moved on.
        const std::string text = PartText(*m_fact, part);
        if (PlaysWhenShown(text, part) && !PlayFile(text)) {
            return;
        }
    }
    FocusControl(kTyped);
    PrepareFact(m_curIndex + 1, true, {FactPart::Question, FactPart::Answer});
}

// From the opening screen (m_curIndex -1) Next goes straight to fact 0 with no check or pause.
// Otherwise a wrong typed answer keeps the fact, with its typed text selected for correcting. An
// empty or right one waits kAcceptedMs first. At the last fact, for example index 4 of 5, 5 > 4
// brings the last-fact message and nothing advances.
void CLearnDlg::OnNext() {
    if (TakenByNextPause()) {
        return;
    }
    CloseMediaWindow(m_mciWnd);
    if (m_curIndex >= 0) {
        m_typed = GetDlgItemText(kTyped);
        if (!m_typed.empty() && !AnswerIsRight(m_fact->m_answer, m_typed, m_answerOptions)) {
            // The right answer is on screen: the user corrects the typed one.
            ShowDifference(m_fact->m_answer, m_typed);
            SelectTyped();
            return;
        }
        if (!NextPause(kAcceptedMs)) {
            return;
        }
        if (m_curIndex + 1 > m_lastIndex) {
            Svc().dialogs->Tell(kLastFact);
            return;
        }
    }
    m_curIndex += 1;
    SetFact(m_curIndex);
    ShowFact();
}

// The prepared fact may not be the first one, so it is dropped before fact 0 is prepared again.
// The focus goes to Next so that Enter starts over.
void CLearnDlg::OnRestart() {
    m_curIndex = -1;
    DropPrepared();
    if (!ClosePicture()) {
        return;
    }
    CloseMediaWindow(m_mciWnd);
    ShowOpeningTexts();
    FocusControl(kNext);
    PrepareFact(0, true, {FactPart::Question, FactPart::Answer});
}

}  // namespace ovelle
