/*
 * Runs CPL Test. Each fact carries m_cplCount: ResetCounts sets every count to 1, a right answer
 * counts one down, and a wrong answer or a hint sets it to 2. A missed fact therefore needs two
 * right answers in a row before it reaches 0 and counts as mastered. OnNext checks the typed text
 * against Expected with the answer options, then SelectNextFact picks the next open fact in order
 * or by the clock. Wrong answers go to the CPL file once per fact, and after each fact is shown
 * PrepareLikelyNext readies the one that comes next in order.
 */
#include "activities/CplTestDlg.h"

#include <string>

#include "activities/core/CplChoice.h"
#include "activities/core/CplFile.h"
#include "activities/core/FactPart.h"
#include "model/Book.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

using D = CCplTestDlg;

// The row of command buttons along the bottom.
constexpr int kButtonY = 208;
constexpr int kButtonW = 40;
constexpr int kButtonH = 16;
// Top of the counters and check boxes row.
constexpr int kCheckY = 172;

// The typed-answer box is listed first so it takes the focus when the screen opens.
constexpr ControlSpec kControls[] = {
    // The typed-answer box comes first, so it has the focus when the screen opens. It sits low,
    // where a picture question's window leaves it in view.
    {D::kTyped, Ctl::Edit, "", 4, 140, 345, 28, kMultiLine | kVScroll},
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kDescription, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},
    {D::kQuestionLabel, Ctl::Static, "Question", 4, 20, 50, 8},
    {D::kQuestion, Ctl::Edit, "", 4, 30, 345, 68, kReadOnly | kMultiLine | kVScroll},
    // A wrong typed answer against the right one, just above the box that then shows it.
    {D::kDifference, Ctl::Static, "", 4, 101, 345, 27},
    {D::kTypedLabel, Ctl::Static, "Your answer", 4, 130, 100, 8},
    {-1, Ctl::Static, "Facts Left", 4, kCheckY + 2, 40, 8},
    {D::kLeft, Ctl::Edit, "", 44, kCheckY, 32, 12, kReadOnly | kCenter},
    {-1, Ctl::Static, "Facts Mastered", 4, kCheckY + 18, 50, 8},
    {D::kMastered, Ctl::Edit, "", 56, kCheckY + 16, 32, 12, kReadOnly | kCenter},
    {D::kAnswerFirst, Ctl::Check, "Show Ans&wer before Question", 98, kCheckY, 120, 12},
    {D::kRandomOrder, Ctl::Check, "Show Facts in Random &Order", 98, kCheckY + 16, 120, 12},
    {D::kIKnow, Ctl::Check, "I know this fact", 226, kCheckY, 80, 12},
    {D::kHint, Ctl::Button, "Hint Plea&se", 226, kCheckY + 15, 60, 14},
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

constexpr DialogTemplate kTemplate{353, 228, kControls};

constexpr const char* kHelpText =
    "CPL Test activity is for testing your knowledge. You can either type the answers into the "
    "computer or simply use a piece of paper to write down your answers. If you are using "
    "paper, you can then check your answer using the Next button. If you are typing your "
    "answers, they will be checked automatically when you push the Next button (Next is the "
    "default button - just type in your answer and hit the Enter key).\n\nHint will show you a "
    "part of the correct answer.\n\nYou can have the facts shown to you in random order, and "
    "you can switch the question and answer. You use the Next, Previous and Restart buttons to "
    "move through the facts.\n\nCPL stands for 'Critical Path Learning'. If you type in your "
    "answers while you are testing the facts, the computer will automatically keep track of "
    "the questions which you answered incorrectly and present them to you until you answer them "
    "correctly twice in a row (for reinforcement). It will also put the question and answer "
    "into a computer file. This file has the same name as your learning file, except that it "
    "has the '.txt' file extension (instead of 'sdz'). You can use your word processor to print "
    "out this file for study. The file is created new every time you open the learning file; "
    "the facts it held before are kept in 'NAME (previous CPL).txt' beside your learning file "
    "NAME.sdz, which replaces the one kept the time before. You can also Import the CPL facts, "
    "from either file, to make a new chapter for any learning file.\n\n.If "
    "there is an example for the fact, the Example button will automatically become "
    "active.\n\nYou can edit a fact or change the learning file options (such as the font) at "
    "any time using the Edit button.\n\nThe Journal is a place for you to keep ideas and notes.";

// Shown when m_firstTime is still 1, meaning no wrong answer and no hint since the screen opened
// or was restarted.
constexpr const char* kSuccess =
    "Success!\n\nYou got 100% correct the first time!\n\nPress Restart to begin again.";
constexpr const char* kFinished =
    "Congratulations!\n\nYou have finished all of the facts correctly.\n\nPress Restart to "
    "begin again.";
constexpr const char* kAllDone =
    "Congratulations! You have completed all facts correctly. Press Restart to begin again.";
constexpr const char* kNoFactYetIKnow = "You haven't selected a fact yet!";
constexpr const char* kCplWriteFailed =
    "Unable to write the fact to the automatic CPL file! The file is as it was before.";

// How long, in milliseconds, the screen waits after a wrong answer, after a right one, and after I
// Know fills in the answer.
constexpr int kWrongMs = 10;
constexpr int kRightMs = 1400;
constexpr int kIKnowMs = 500;

}  // namespace

CCplTestDlg::CCplTestDlg(QWidget* parent)
    : CActivityDlg(parent, kTemplate, {.typedAnswerId = kTyped}, kHelpText) {
    OnClicked(kNext, [this] { OnNext(); });
    OnClicked(kRestart, [this] { OnRestart(); });
    OnClicked(kHint, [this] { OnHint(); });
    OnClicked(kIKnow, [this] { OnIKnow(); });
    OnClicked(kAnswerFirst, [this] { OnAnswerFirst(); });
    OnClicked(kRandomOrder, [this] { OnRandomOrder(); });
    OnClicked(kChecking, [this] { RunAnswerOptions(); });
}

void CCplTestDlg::ApplyFonts() {
    // The book font is used for the question and the typed text, and the small font for the
    // chapter line, the counters and the difference.
    ApplyFontsTo({kQuestion, kTyped}, {kDescription, kLeft, kMastered, kDifference});
}

void CCplTestDlg::NameTheBoxes() {
    // With the answer first, the top box shows the answer and the learner types the question.
    const bool swapped = m_answerFirst == 1;
    const char* shown = swapped ? "Answer" : "Question";
    const char* typed = swapped ? "Your question" : "Your answer";
    SetDlgItemText(kQuestionLabel, shown);
    SetDlgItemText(kTypedLabel, typed);
    SetControlName(kQuestion, shown);
    SetControlName(kTyped, typed);
}

const std::string& CCplTestDlg::Expected() const {
    // With the answer first, the learner types the question, so the question is what gets checked.
    return m_answerFirst == 1 ? m_fact->m_question : m_fact->m_answer;
}

void CCplTestDlg::ResetCounts() {
    // The walk leaves the chapter's last fact current, which the first random choice avoids.
    for (int i = 0; i < FactCount(); ++i) {
        SetFact(i);
        m_fact->m_cplCount = 1;
    }
}

void CCplTestDlg::ShowOpeningTexts() {
    SetDlgItemText(kQuestion, kQuestionPlaceholder);
    SetDlgItemText(kTyped, "You type in the correct answer here. Press Enter to begin.");
    SetDlgItemInt(kLeft, m_total);
    SetDlgItemText(kMastered, "0");
    ClearDifference();
    EnableControl(kExample, false);
}

// Counts are reset before m_total is read, and m_lastIndex is -1 for an empty chapter. m_curIndex
// of -1 makes the first Next go straight to choosing a fact.
void CCplTestDlg::OnInitDialog() {
    RefreshLooks();
    TakeChapter();
    TakeAnswerOptions();
    ResetCounts();
    m_total = FactCount();
    m_leftCount = 0;
    m_masteredCount = 0;
    m_firstTime = 1;
    m_curIndex = -1;
    m_lastIndex = m_total - 1;
    ShowOpeningTexts();
    m_randomOrder = 0;
    m_answerFirst = 0;
    NameTheBoxes();
    // Readies the first open fact while the opening texts are read.
    PrepareLikelyNext();
}

void CCplTestDlg::ShowFact() {
    // Clearing and then pausing lets the empty boxes paint before any picture or clip of the new
    // fact.
    SetDlgItemText(kQuestion, "");
    SetDlgItemText(kTyped, "");
    ClearDifference();
    CloseMediaWindow(m_mciWnd);
    EnableControl(kExample, !m_fact->m_example.empty());
    if (!Pause(10)) {
        return;
    }
    // Question first shows the picture, then the text, then plays the question clip; answer first
    // shows only the answer text and its clip. Each wait returns at once if Done closed the
    // screen.
    if (m_answerFirst == 0) {
        if (!ShowQuestionPicture()) {
            return;
        }
        SetDlgItemText(kQuestion, m_fact->m_question);
        if (!Pause(10)) {
            return;
        }
        if (PlaysWhenShown(m_fact->m_question, FactPart::Question) &&
            !PlayFile(m_fact->m_question)) {
            return;
        }
    } else {
        SetDlgItemText(kQuestion, m_fact->m_answer);
        if (!Pause(10)) {
            return;
        }
        if (PlaysWhenShown(m_fact->m_answer, FactPart::Answer) && !PlayFile(m_fact->m_answer)) {
            return;
        }
    }
    FocusControl(kTyped);
    // Prepared only after the fact is shown, so the media just played is not dropped by it.
    PrepareLikelyNext();
}

void CCplTestDlg::PrepareLikelyNext() {
    // In order, the fact after a right answer is the first one still open, this one counted
    // down (from the opening texts: the first one open); in random order it cannot be known.
    if (m_randomOrder == 1 || (m_curIndex >= 0 && m_curIndex == m_lastIndex)) {
        DropPrepared();
        return;
    }
    const auto& facts = m_chapter->m_facts;
    const int shown = m_curIndex;
    // The shown fact is judged by its count after a right answer. For example, counts {0,1,2} with
    // fact 1 shown: fact 1 would drop to 0, so fact 2 is prepared.
    const int countAfter = shown >= 0 ? m_fact->m_cplCount - 1 : 0;
    const int next = FirstOpenFact(FactCount(), [&](int i) {
        return i == shown ? countAfter > 0 : facts[static_cast<std::size_t>(i)].m_cplCount > 0;
    });
    // Which parts are readied follows ShowFact: the picture and question clip when the question
    // comes first, only the answer clip otherwise.
    if (m_answerFirst == 0) {
        PrepareFact(next, true, {FactPart::Question});
    } else {
        PrepareFact(next, false, {FactPart::Answer});
    }
}

void CCplTestDlg::LogToCplFile() {
    // Each fact is written at most once, however often it is missed.
    if (m_fact->m_cplLogged == 1) {
        return;
    }
    std::string why;
    switch (AppendToCplFile(*m_fact, why)) {
        case CplAppend::Written:
            // Marked only on success, so a later miss tries the write again after a failure.
            m_fact->m_cplLogged = 1;
            break;
        case CplAppend::NoFile:
            break;
        case CplAppend::CannotOpen:
            Svc().dialogs->Tell(std::string(kCplFileFailed) + "\n\n(" + why + ")");
            break;
        case CplAppend::WriteFailed:
            Svc().dialogs->Tell(std::string(kCplWriteFailed) + "\n\n(" + why + ")");
            break;
    }
}

void CCplTestDlg::ShowPassEnd() {
    if (m_firstTime == 1) {
        Svc().dialogs->Tell(kSuccess, MsgIcon::Information);
    } else {
        Svc().dialogs->Tell(kFinished);
    }
}

void CCplTestDlg::OnNext() {
    // A Next pressed during the pause after the previous Next only ends that pause.
    if (TakenByNextPause()) {
        return;
    }
    CloseMediaWindow(m_mciWnd);
    if (m_curIndex >= 0) {
        m_typed = GetDlgItemText(kTyped);
        m_expected = Expected();
        if (!AnswerIsRight(m_expected, m_typed, m_answerOptions)) {
            // After a miss the screen stays on the same fact: the right answer replaces the typed
            // text, with the difference shown above it.
            if (!NextPause(kWrongMs)) {
                return;
            }
            m_fact->m_cplCount = 2;
            LogToCplFile();
            SetDlgItemText(kTyped, m_expected);
            ShowDifference(m_expected, m_typed);
            m_firstTime = 0;
            SelectTyped();
            return;
        }
        // For example, a fact missed once has count 2: a right answer leaves 1, so it stays open,
        // and the next right answer brings it to 0 and counts it mastered.
        m_fact->m_cplCount -= 1;
        if (m_fact->m_cplCount == 0) {
            m_masteredCount += 1;
        }
        m_leftCount = m_total - m_masteredCount;
        if (!NextPause(kRightMs)) {
            return;
        }
        SetCheck(kIKnow, false);
        SetDlgItemInt(kLeft, m_leftCount);
        SetDlgItemInt(kMastered, m_masteredCount);
        // In order, a right answer on the last fact ends the pass here without choosing again.
        if (m_curIndex == m_lastIndex && m_randomOrder == 0) {
            ShowPassEnd();
            return;
        }
    }
    SelectNextFact();
}

void CCplTestDlg::SelectNextFact() {
    const auto& facts = m_chapter->m_facts;
    const auto isOpen = [&facts](int i) {
        return facts[static_cast<std::size_t>(i)].m_cplCount > 0;
    };
    if (m_randomOrder != 1) {
        m_curIndex = FirstOpenFact(FactCount(), isOpen);
        // -1 means no fact is open; the last fact is made current so m_fact stays valid.
        if (m_curIndex < 0) {
            SetFact(m_lastIndex);
            Svc().dialogs->Tell(kAllDone);
            return;
        }
        SetFact(m_curIndex);
        ShowFact();
        return;
    }
    // m_curIndex is -1 while the choice runs; the previous fact's position is passed as `shown` so
    // the same fact is not asked twice in a row while others are open.
    m_curIndex = -1;
    m_prevFact = m_fact;
    const int shown = m_prevFact ? m_factIndex : -1;
    const int chosen =
        RandomOpenFact(FactCount(), isOpen, shown, [] { return LocalSecond(Svc().clock->Now()); });
    if (chosen < 0) {
        // Counting the open facts walked the whole chapter.
        SetFact(m_lastIndex);
        ShowPassEnd();
        return;
    }
    m_curIndex = chosen;
    SetFact(m_curIndex);
    ShowFact();
}

void CCplTestDlg::OnHint() {
    if (m_curIndex < 0) {
        Svc().dialogs->Tell(kNoFactYet);
        return;
    }
    m_expected = Expected();
    // Whole characters of the decoded answer, whichever form the book stores it in.
    const std::size_t typed = CharCount(GetDlgItemText(kTyped));
    SetDlgItemText(kTyped, FirstCharsUtf8(m_expected, typed + 1));
    m_firstTime = 0;
    // A hinted fact is treated as missed: it needs two right answers and spoils the first-time
    // success.
    m_fact->m_cplCount = 2;
    SelectTyped();
}

void CCplTestDlg::OnIKnow() {
    if (TakenByNextPause()) {
        // A click that lands during the NextPause only ends that pause.
        return;  // the answer is being taken already; the box is cleared for the next fact
    }
    if (m_curIndex < 0) {
        Svc().dialogs->Tell(kNoFactYetIKnow);
        SetCheck(kIKnow, false);
        return;
    }
    if (!GetCheck(kIKnow)) {
        return;  // clearing the box answers nothing
    }
    // A count of 1 and the right answer in the box let the OnNext below take it as right and
    // master the fact.
    m_fact->m_cplCount = 1;
    m_expected = Expected();
    SetDlgItemText(kTyped, m_expected);
    if (!NextPause(kIKnowMs)) {
        return;
    }
    // By now NextPause has cleared its flag, so OnNext checks the answer rather than being taken
    // as a press during the pause.
    OnNext();
}

void CCplTestDlg::OnAnswerFirst() {
    m_answerFirst = GetCheck(kAnswerFirst) ? 1 : 0;
    NameTheBoxes();
    // The shown fact is shown again in the new direction; before any fact, only the preparation
    // changes.
    if (m_curIndex >= 0) {
        ShowFact();
    } else {
        PrepareLikelyNext();  // the first fact now plays its other part first
    }
}

void CCplTestDlg::OnRandomOrder() {
    // Only the flag changes; it takes effect at the next choice of a fact.
    m_randomOrder = GetCheck(kRandomOrder) ? 1 : 0;
}

void CCplTestDlg::OnRestart() {
    CloseMediaWindow(m_mciWnd);
    // With no fact current, Hint, Example and I Know refuse until Next is pressed again.
    m_curIndex = -1;
    DropPrepared();
    if (!ClosePicture()) {
        return;
    }
    // All facts are open again, the first-time success is possible again, and Next gets the focus
    // to begin the new pass.
    ResetCounts();
    m_masteredCount = 0;
    ShowOpeningTexts();
    m_firstTime = 1;
    FocusControl(kNext);
    PrepareLikelyNext();
}

}  // namespace ovelle
