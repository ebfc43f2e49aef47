#include "activities/ActivityDlg.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "activities/AnswerOptionsDlg.h"
#include "activities/DifferenceView.h"
#include "activities/core/AnswerDiff.h"
#include "media/PictureDlg.h"
#include "media/core/BookMediaDir.h"
#include "model/Book.h"
#include "platform/DialogService.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/Waiter.h"
#include "screens/FactEditDlg.h"
#include "screens/JournalDlg.h"

namespace ovelle {

CActivityDlg::CActivityDlg(QWidget* parent, const DialogTemplate& tmpl, PlayForm form,
                           int typedAnswer)
    : Dialog(parent, tmpl), m_form(form), m_typedAnswer(typedAnswer) {
    // The chapter's description has no label of its own on these screens.
    SetControlName(kDescription, "Chapter");
    // Bold, so a lenient check is seen at a glance.
    if (QWidget* state = Control(kCheckingState)) {
        QFont bold = state->font();
        bold.setBold(true);
        state->setFont(bold);
    }
    if (auto* difference = qobject_cast<QLabel*>(Control(kDifference))) {
        difference->setTextFormat(Qt::RichText);
        difference->setAccessibleName(QStringLiteral("Difference"));
    }
}

CActivityDlg::~CActivityDlg() {
    delete m_pictureWnd.data();
}

MediaHost CActivityDlg::Host() {
    MediaHost host;
    host.form = m_form;
    host.screen = this;
    host.mciWnd = &m_mciWnd;
    host.pictureWnd = &m_pictureWnd;
    host.typedAnswer = m_typedAnswer >= 0 ? Control(m_typedAnswer) : nullptr;
    return host;
}

MPT_Fact& CActivityDlg::FactAt(int index) const {
    return m_chapter->m_facts.at(static_cast<std::size_t>(index));
}

int CActivityDlg::FactCount() const {
    return m_chapter ? static_cast<int>(m_chapter->m_facts.size()) : 0;
}

void CActivityDlg::TakeChapter() {
    m_chapter = theBook.m_chapters.at(static_cast<std::size_t>(theBook.m_curChapter)).get();
    SetDlgItemText(kDescription, m_chapter->m_description);
}

bool CActivityDlg::Pause(std::int64_t ms) {
    m_timerFired = 0;
    Svc().waiter->WaitUntil([this] { return m_timerFired != 0 || m_closed; }, ms);
    // The timer has fired for every pause that waits on it, nested ones included.
    m_timerFired = 1;
    return !m_closed;
}

bool CActivityDlg::PumpMessages() {
    Svc().waiter->HandlePending();
    return !m_closed;
}

void CActivityDlg::ApplyFontsTo(std::initializer_list<int> bookFont,
                                std::initializer_list<int> smallFont) {
    for (const int id : bookFont) {
        SetControlFont(id, theBook.m_font);
    }
    for (const int id : smallFont) {
        SetControlFont(id, theBook.m_smallFont);
    }
    SetCueColor(theBook.m_cueBrush);
    update();
}

bool CActivityDlg::ClosePicture() {
    if (!m_pictureWnd) {
        return !m_closed;
    }
    delete m_pictureWnd.data();
    // Review lets the screen repaint; Learn and CPL Test pause for it.
    return m_form == PlayForm::Review ? PumpMessages() : Pause(10);
}

bool CActivityDlg::ShowQuestionPicture() {
    if (MediaKindOf(m_fact->m_question) != MediaKind::Picture) {
        return ClosePicture();
    }
    m_mediaPath =
        MakeMediaPath(BookMediaDir(theBook.m_mediaDir, theBook.m_fileName), m_fact->m_question);
    if (m_pictureWnd) {
        m_pictureWnd->Reload(m_mediaPath);
        return !m_closed;
    }
    PlayMedia(m_mediaPath, Host());
    return !m_closed;
}

bool CActivityDlg::PlayFile(const std::string& storedName) {
    m_mediaPath = MakeMediaPath(BookMediaDir(theBook.m_mediaDir, theBook.m_fileName), storedName);
    PlayMedia(m_mediaPath, Host());
    return !m_closed;
}

void CActivityDlg::ShowExample(bool noLargeView) {
    if (m_curIndex < 0) {
        Svc().dialogs->Tell(kNoFactYet);
        return;
    }
    if (m_fact->m_example.empty()) {
        Svc().dialogs->Tell(kNoExample);
        return;
    }
    m_mediaPath =
        MakeMediaPath(BookMediaDir(theBook.m_mediaDir, theBook.m_fileName), m_fact->m_example);
    if (MediaKindOf(m_fact->m_example) == MediaKind::Picture) {
        CPictureDlg picture(this, m_mediaPath, noLargeView, false);
        picture.DoModal();
        return;
    }
    PlayMedia(m_mediaPath, Host());
}

bool CActivityDlg::EditFact() {
    CFactEditDlg editor(this);
    editor.m_question = m_fact->m_question;
    editor.m_answer = m_fact->m_answer;
    editor.m_example = m_fact->m_example;
    if (editor.DoModal() != IDOK || m_closed) {
        return false;
    }
    if (!ClosePicture()) {
        return false;
    }
    m_fact->m_question = editor.m_question;
    m_fact->m_answer = editor.m_answer;
    m_fact->m_example = editor.m_example;
    return true;
}

void CActivityDlg::RunJournal() {
    CJournalDlg journal(this);
    journal.DoModal();
    theBook.CreateFontsAndBrushes();
    ApplyFonts();
}

void CActivityDlg::CloseScreen() {
    m_closed = true;
    ClosePicture();
    CloseMediaWindow(m_mciWnd);
    m_timerFired = 1;
    EndDialog(IDOK);
}

void CActivityDlg::SelectTyped() {
    if (auto* box = qobject_cast<QPlainTextEdit*>(Control(m_typedAnswer))) {
        box->setFocus();
        box->selectAll();
        box->ensureCursorVisible();
    }
}

void CActivityDlg::TakeAnswerOptions() {
    m_answerOptions = LoadAnswerOptions(*Svc().profile);
    SetDlgItemText(kCheckingState, OptionsSummary(m_answerOptions));
}

void CActivityDlg::RunAnswerOptions() {
    CAnswerOptionsDlg options(this);
    options.DoModal();
    if (m_closed) {
        return;
    }
    TakeAnswerOptions();
    FocusControl(m_typedAnswer);
}

void CActivityDlg::ShowDifference(const std::string& stored, const std::string& typed) {
    auto* label = qobject_cast<QLabel*>(Control(kDifference));
    if (!label) {
        return;
    }
    const AnswerDifference diff = DiffAnswer(stored, typed, m_answerOptions);
    label->setText(DifferenceHtml(diff));
    const QString words = QString::fromStdString(DescribeDifference(diff));
    label->setAccessibleDescription(words);
    Control(m_typedAnswer)->setAccessibleDescription(words);
}

void CActivityDlg::ClearDifference() {
    if (auto* label = qobject_cast<QLabel*>(Control(kDifference))) {
        label->clear();
        label->setAccessibleDescription(QString());
        Control(m_typedAnswer)->setAccessibleDescription(QString());
    }
}

void CActivityDlg::OnCancel() {
    OnOK();
}

}  // namespace ovelle
