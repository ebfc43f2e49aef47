#include "activities/LearnDlg.h"

#include "model/Book.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

using D = CLearnDlg;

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
    {-1, Ctl::Static, "Question", 4, 20, 100, 8},
    {D::kQuestion, Ctl::Edit, "", 4, 30, 345, 94, kReadOnly | kMultiLine | kVScroll},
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
};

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

CLearnDlg::CLearnDlg(QWidget* parent) : CActivityDlg(parent, kTemplate, PlayForm::Learn, kTyped) {
    OnClicked(kNext, [this] { OnNext(); });
    OnClicked(kPrevious, [this] { OnPrevious(); });
    OnClicked(kRestart, [this] { OnRestart(); });
    OnClicked(kExample, [this] { OnExample(); });
    OnClicked(kEdit, [this] { OnEdit(); });
    OnClicked(kJournal, [this] { OnJournal(); });
    OnClicked(kHelp, [this] { OnHelp(); });
}

void CLearnDlg::ApplyFonts() {
    ApplyFontsTo({kQuestion, kAnswer, kTyped}, {kDescription});
    Pause(10);
}

void CLearnDlg::ShowOpeningTexts() {
    SetDlgItemText(kQuestion, kQuestionPlaceholder);
    SetDlgItemText(kAnswer, "and the correct answer will be shown here.");
    SetDlgItemText(kTyped, "You type in the correct answer here. Press Enter to begin.");
    EnableControl(kExample, false);
}

void CLearnDlg::OnInitDialog() {
    theBook.CreateFontsAndBrushes();
    ApplyFonts();
    TakeChapter();
    m_curIndex = -1;
    m_lastIndex = FactCount() - 1;
    ShowOpeningTexts();
}

void CLearnDlg::ShowFact() {
    SetDlgItemText(kQuestion, m_fact->m_question);
    SetDlgItemText(kAnswer, m_fact->m_answer);
    SetDlgItemText(kTyped, "");
    CloseMediaWindow(m_mciWnd);
    EnableControl(kExample, !m_fact->m_example.empty());
    repaint();
    if (!Pause(15) || !ShowQuestionPicture()) {
        return;
    }
    const MediaKind question = MediaKindOf(m_fact->m_question);
    if ((question == MediaKind::Sound || question == MediaKind::Video) &&
        !PlayFile(m_fact->m_question)) {
        return;
    }
    if (MediaKindOf(m_fact->m_answer) == MediaKind::Sound && !PlayFile(m_fact->m_answer)) {
        return;
    }
    FocusControl(kTyped);
}

void CLearnDlg::OnNext() {
    CloseMediaWindow(m_mciWnd);
    if (m_curIndex >= 0) {
        m_typed = GetDlgItemText(kTyped);
        if (!m_typed.empty() && !SameText(m_typed, m_fact->m_answer)) {
            // The right answer is on screen: the user corrects the typed one.
            SelectTyped();
            return;
        }
        if (!Pause(kAcceptedMs)) {
            return;
        }
        if (m_curIndex + 1 > m_lastIndex) {
            Svc().dialogs->Tell(kLastFact);
            return;
        }
    }
    m_curIndex += 1;
    m_fact = &FactAt(m_curIndex);
    ShowFact();
}

void CLearnDlg::OnPrevious() {
    CloseMediaWindow(m_mciWnd);
    if (m_curIndex - 1 < 0) {
        Svc().dialogs->Tell(kFirstFact);
        return;
    }
    m_curIndex -= 1;
    m_fact = &FactAt(m_curIndex);
    ShowFact();
}

void CLearnDlg::OnRestart() {
    m_curIndex = -1;
    if (!ClosePicture()) {
        return;
    }
    CloseMediaWindow(m_mciWnd);
    ShowOpeningTexts();
    FocusControl(kNext);
}

void CLearnDlg::OnExample() {
    CloseMediaWindow(m_mciWnd);
    ShowExample(false);
}

void CLearnDlg::OnEdit() {
    CloseMediaWindow(m_mciWnd);
    if (m_curIndex < 0) {
        Svc().dialogs->Tell(kNoFactYet);
    } else if (EditFact()) {
        theBook.CreateFontsAndBrushes();
        ApplyFonts();
        if (Closed()) {
            return;
        }
        ShowFact();
    }
    if (Closed()) {
        return;
    }
    // The editor can change the book's options.
    theBook.CreateFontsAndBrushes();
    ApplyFonts();
}

void CLearnDlg::OnJournal() {
    CloseMediaWindow(m_mciWnd);
    RunJournal();
}

void CLearnDlg::OnHelp() {
    CloseMediaWindow(m_mciWnd);
    Svc().dialogs->Tell(kHelpText);
}

void CLearnDlg::OnOK() {
    CloseScreen();
}

}  // namespace ovelle
