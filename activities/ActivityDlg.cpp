/*
 * Holds what the activity screens share: the constructor wires the common buttons, and each of
 * their handlers stops media before acting. A fact is reached by its index in the current chapter
 * through SetFact, which keeps prepared media only when it moves to the fact that media was made
 * for. Waits go through Pause, NextPause and Settle. These let the waiter handle events, so Done
 * may run inside any wait; each then reports false once CloseScreen has set m_closed, and the
 * caller stops. Playback goes through PlayMedia with a MediaHost that Host builds from the
 * screen's own windows and prepared media.
 */
#include "activities/ActivityDlg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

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

namespace {

// Settle pauses this many milliseconds on screens whose rules do not ask for a pump.
constexpr std::int64_t kSettleMs = 10;

}  // namespace

CActivityDlg::CActivityDlg(QWidget* parent, const DialogTemplate& tmpl, const ScreenRules& rules,
                           const char* helpText)
    : Dialog(parent, tmpl), m_rules(rules), m_helpText(helpText) {
    // The chapter's description has no label of its own on these screens.
    SetControlName(kDescription, "Chapter");
    // Only the commands shared by every activity are wired here; a derived screen wires its own,
    // as CPL Test does for Next, Restart and Hint.
    OnClicked(kPrevious, [this] { OnPrevious(); });
    OnClicked(kExample, [this] { OnExample(); });
    OnClicked(kEdit, [this] { OnEdit(); });
    OnClicked(kJournal, [this] { OnJournal(); });
    OnClicked(kHelp, [this] { OnHelp(); });
    // Bold, so a lenient check is seen at a glance.
    if (QWidget* state = Control(kCheckingState)) {
        QFont bold = state->font();
        bold.setBold(true);
        state->setFont(bold);
    }
    // Rich text because DifferenceHtml marks the difference with HTML; the label is then moved
    // into a scroll area.
    if (auto* difference = qobject_cast<QLabel*>(Control(kDifference))) {
        difference->setTextFormat(Qt::RichText);
        difference->setAccessibleName(QStringLiteral("Difference"));
        ScrollWhenLong(*difference);
    }
}

void CActivityDlg::ScrollWhenLong(QLabel& difference) {
    // The rows stay aligned column by column, so a long answer scrolls rather than wraps.
    auto* area = new QScrollArea(this);
    // The geometry is copied before setWidget takes the label, so the area sits where the template
    // put the label.
    area->setGeometry(difference.geometry());
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The label is sized to the viewport, and scroll bars appear only when its text needs more
    // room.
    area->setWidgetResizable(true);
    // A transparent viewport lets the dialog's own background show behind the label.
    area->viewport()->setAutoFillBackground(false);
    difference.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // setWidget makes the label a child of the area, and the area is a child of this dialog, so
    // both go with it.
    area->setWidget(&difference);
    area->show();
}

CActivityDlg::~CActivityDlg() {
    // The QPointer's data is null when the window is already gone, and deleting null does nothing.
    delete m_pictureWnd.data();
    m_prepared.Drop();
}

// Gives PlayMedia pointers to this screen's own window slots and prepared media, so it can open or
// reuse the playback and picture windows that stay owned here.
MediaHost CActivityDlg::Host() {
    MediaHost host;
    host.screen = this;
    host.mciWnd = &m_mciWnd;
    host.pictureWnd = &m_pictureWnd;
    host.largeView = m_rules.largeView ? LargeView::Offered : LargeView::NotOffered;
    host.prepared = &m_prepared;
    // Only screens with a typed-answer box (typedAnswerId of 0 or more) lock one while a clip
    // plays; Review passes null.
    host.lockWhilePlaying = m_rules.typedAnswerId >= 0 ? Control(m_rules.typedAnswerId) : nullptr;
    // Learn and Review show the answer in 1033; Learn and CPL Test take it in the typed box.
    for (QWidget* box : {Control(kAnswerBox), host.lockWhilePlaying}) {
        // Null boxes are skipped, so a screen lacking either box passes only the one it has.
        if (box) {
            host.keepInView.push_back(box);
        }
    }
    return host;
}

MediaPath CActivityDlg::PathOf(const std::string& storedName) const {
    return BookMediaPath(theBook, storedName);
}

void CActivityDlg::StopMedia() {
    CloseMediaWindow(m_mciWnd);
}

MPT_Fact& CActivityDlg::FactAt(int index) const {
    // m_chapter must already be set by TakeChapter; an index outside the chapter throws
    // std::out_of_range from at().
    return m_chapter->m_facts.at(static_cast<std::size_t>(index));
}

int CActivityDlg::FactCount() const {
    // Zero before TakeChapter, so PrepareFact's range check then prepares nothing.
    return m_chapter ? static_cast<int>(m_chapter->m_facts.size()) : 0;
}

void CActivityDlg::SetFact(int index) {
    // For example, with media prepared for index 3, SetFact(3) keeps it for the fact now shown,
    // while SetFact(2) discards it.
    if (index != m_preparedIndex) {
        DropPrepared();
    }
    m_fact = &FactAt(index);
    m_factIndex = index;
}

void CActivityDlg::TakeChapter() {
    // The pointer comes from the book's owning pointer, so it is valid only while that chapter
    // stays in the book; a bad m_curChapter throws.
    m_chapter = theBook.m_chapters.at(static_cast<std::size_t>(theBook.m_curChapter)).get();
    SetDlgItemText(kDescription, m_chapter->m_description);
}

void CActivityDlg::RefreshLooks() {
    theBook.CreateFontsAndBrushes();
    ApplyFonts();
}

bool CActivityDlg::Pause(std::int64_t ms) {
    // The wait ends when this flag is set, when the screen closes, or after `ms`. A pause started
    // inside this wait clears the flag again, so only the innermost pause's end sets it back.
    m_pauseEnded = false;
    Svc().waiter->Wait([this] { return m_pauseEnded || m_closed; }, ms);
    // Every pause waiting now ends with this one, nested ones included.
    m_pauseEnded = true;
    return !m_closed;
}

bool CActivityDlg::NextPause(std::int64_t ms) {
    // While this is set, a Next press landing inside the wait is caught by TakenByNextPause
    // instead of running Next a second time.
    m_inNextPause = true;
    const bool open = Pause(ms);
    m_inNextPause = false;
    return open;
}

bool CActivityDlg::TakenByNextPause() {
    if (!m_inNextPause) {
        return false;
    }
    EndPause();
    return true;
}

bool CActivityDlg::PumpMessages() {
    // Runs the queued events once, which may include Done, hence the closed check after it.
    Svc().waiter->HandlePending();
    return !m_closed;
}

bool CActivityDlg::Settle() {
    return m_rules.pumpToSettle ? PumpMessages() : Pause(kSettleMs);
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
    // With no window there is nothing to repaint, so the closed state is reported without
    // settling.
    if (!m_pictureWnd) {
        return !m_closed;
    }
    // Deleting through the QPointer nulls it; the settle then lets the screen repaint where the
    // window was.
    delete m_pictureWnd.data();
    return Settle();
}

bool CActivityDlg::ShowQuestionPicture() {
    if (MediaKindOf(m_fact->m_question) != MediaKind::Picture) {
        return ClosePicture();
    }
    m_mediaPath = PathOf(m_fact->m_question);
    // An open window is reloaded in place, taking the prepared picture when it matches, with no
    // settle.
    if (m_pictureWnd) {
        m_pictureWnd->Reload(m_mediaPath, &m_prepared);
        return !m_closed;
    }
    PlayMedia(m_mediaPath, Host());
    return !m_closed;
}

bool CActivityDlg::PlayFile(const std::string& storedName) {
    m_mediaPath = PathOf(storedName);
    PlayMedia(m_mediaPath, Host());
    return !m_closed;
}

void CActivityDlg::PrepareFact(int index, bool picture, std::initializer_list<FactPart> plays) {
    DropPrepared();
    // Dropping comes first, so on an early return nothing prepared is left for another fact.
    if (m_closed || index < 0 || index >= FactCount()) {
        return;
    }
    const MPT_Fact& fact = FactAt(index);
    std::optional<MediaPath> pictureFile;
    if (picture && MediaKindOf(fact.m_question) == MediaKind::Picture) {
        pictureFile = PathOf(fact.m_question);
    }
    std::optional<MediaPath> clip;
    // Only the first part whose text plays when shown becomes the clip; for example
    // {FactPart::Question} considers the question alone.
    for (const FactPart part : plays) {
        const std::string& text = PartText(fact, part);
        if (PlaysWhenShown(text, part)) {
            clip = PathOf(text);
            break;
        }
    }
    m_prepared.Prepare(pictureFile, clip, this);
    // Recorded even when neither a picture nor a clip was found, so SetFact for this index keeps
    // whatever was made.
    m_preparedIndex = index;
}

void CActivityDlg::DropPrepared() {
    m_prepared.Drop();
    // -1 matches no index, so the next SetFact will not treat stale media as its own.
    m_preparedIndex = -1;
}

void CActivityDlg::OnPrevious() {
    StopMedia();
    // Index 0 and the -1 of "no fact shown yet" both get the first-fact message.
    if (m_curIndex - 1 < 0) {
        Svc().dialogs->Tell(kFirstFact);
        return;
    }
    m_curIndex -= 1;
    SetFact(m_curIndex);
    ShowFact();
}

void CActivityDlg::OnExample() {
    StopMedia();
    if (m_curIndex < 0) {
        Svc().dialogs->Tell(kNoFactYet);
        return;
    }
    if (m_fact->m_example.empty()) {
        Svc().dialogs->Tell(kNoExample);
        return;
    }
    m_mediaPath = PathOf(m_fact->m_example);
    // A picture example opens in its own modal picture dialog; any other example plays through the
    // host like a question's clip.
    if (MediaKindOf(m_fact->m_example) == MediaKind::Picture) {
        CPictureDlg picture(this, m_mediaPath, PictureForm::Modal,
                            m_rules.largeView ? LargeView::Offered : LargeView::NotOffered);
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
    // A screen closed while the editor was open must not have its fact changed.
    if (editor.DoModal() != IDOK || m_closed) {
        return false;
    }
    // The question picture is closed before the new texts are applied, so a following ShowFact
    // opens it again from the edited question.
    if (!ClosePicture()) {
        return false;
    }
    editor.ApplyTo(*m_fact);
    return true;
}

void CActivityDlg::OnEdit() {
    StopMedia();
    // The editor can change any fact's files and the multimedia folder.
    DropPrepared();
    if (m_curIndex < 0) {
        Svc().dialogs->Tell(kNoFactYet);
        RefreshLooks();
        return;
    }
    const bool edited = EditFact();
    if (m_closed) {
        return;
    }
    // The editor's Options can change the book's looks, whichever way the editor ended.
    RefreshLooks();
    if (edited && Settle()) {
        ShowFact();
    }
}

void CActivityDlg::OnJournal() {
    StopMedia();
    CJournalDlg journal(this);
    journal.DoModal();
    RefreshLooks();
}

void CActivityDlg::OnHelp() {
    StopMedia();
    Svc().dialogs->Tell(m_helpText);
}

// m_closed is set first, so every wait that returns during the teardown below sees the screen
// closed.
void CActivityDlg::CloseScreen() {
    m_closed = true;
    DropPrepared();
    ClosePicture();
    CloseMediaWindow(m_mciWnd);
    // Ends any pause still waiting, so nested handlers unwind before the dialog ends.
    m_pauseEnded = true;
    EndDialog(IDOK);
}

void CActivityDlg::SelectTyped() {
    // Nothing happens when the typed-answer control is not a QPlainTextEdit.
    if (auto* box = qobject_cast<QPlainTextEdit*>(Control(m_rules.typedAnswerId))) {
        box->setFocus();
        box->selectAll();
        box->ensureCursorVisible();
    }
}

void CActivityDlg::TakeAnswerOptions() {
    m_answerOptions = LoadAnswerOptions(*Svc().profile);
    SetDlgItemText(kCheckingState, OptionsSummary(m_answerOptions));
}

// The options are read again even after Cancel; the profile then still holds the old options, so
// nothing changes.
void CActivityDlg::RunAnswerOptions() {
    CAnswerOptionsDlg options(this);
    options.DoModal();
    if (m_closed) {
        return;
    }
    TakeAnswerOptions();
    FocusControl(m_rules.typedAnswerId);
}

void CActivityDlg::ShowDifference(const std::string& stored, const std::string& typed) {
    auto* label = qobject_cast<QLabel*>(Control(kDifference));
    if (!label) {
        return;
    }
    // The comparison uses the options last taken, the same ones AnswerIsRight is given.
    const AnswerDifference diff = DiffAnswer(stored, typed, m_answerOptions);
    label->setText(DifferenceHtml(diff));
    const QString words = QString::fromStdString(DescribeDifference(diff));
    label->setAccessibleDescription(words);
    // Relies on the typed-answer box existing whenever the difference label does.
    Control(m_rules.typedAnswerId)->setAccessibleDescription(words);
}

void CActivityDlg::ClearDifference() {
    if (auto* label = qobject_cast<QLabel*>(Control(kDifference))) {
        label->clear();
        label->setAccessibleDescription(QString());
        Control(m_rules.typedAnswerId)->setAccessibleDescription(QString());
    }
}

void CActivityDlg::OnOK() {
    StopMedia();
    CloseScreen();
}

// Esc and Done both stop the media and close the screen the same way.
void CActivityDlg::OnCancel() {
    OnOK();
}

}  // namespace ovelle
