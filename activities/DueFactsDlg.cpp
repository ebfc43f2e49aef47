/*
 * Runs one spaced-review session over the queue the review gives for today. OnInitDialog takes the
 * queue once, and m_pos walks it. TakeFact moves m_pos to the next entry the book still has, and
 * ShowFact asks it. OnShowAnswer checks the typed answer and switches to the Rating stage. OnRate
 * writes the rating through ChangeReview and moves on, and OnUndo steps m_pos back to the last
 * rated place. m_stage decides which buttons are enabled and which handlers act, and Finish shows
 * the summary once the queue runs out.
 */
#include "activities/DueFactsDlg.h"

#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <string>

#include "activities/SpacedReviewDlg.h"
#include "activities/core/FactPart.h"
#include "activities/core/ReviewTexts.h"
#include "memory/Day.h"
#include "model/Book.h"
#include "platform/Clock.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

using D = CDueFactsDlg;
using memory::Rating;

// The rating buttons are 84 wide and sit every 87 units from x 4, so the fourth ends at 349, the
// right edge of the full-width boxes (4 + 345).
constexpr int kRateY = 194;
constexpr int kRateW = 84;
constexpr int kButtonY = 216;
constexpr int kButtonH = 16;

// The rating, Undo and Example buttons start disabled; SetStage and ShowFact enable them as the
// session goes.
constexpr ControlSpec kControls[] = {
    // The typed-answer box comes first, so it has the focus when the screen opens. It sits
    // low, with the answer above it, where a picture question's window leaves them in view.
    {D::kTyped, Ctl::Edit, "", 4, 170, 345, 20, kMultiLine | kVScroll},
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kDescription, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},
    {-1, Ctl::Static, "Question", 4, 20, 50, 8},
    {D::kQuestion, Ctl::Edit, "", 4, 30, 345, 62, kReadOnly | kMultiLine | kVScroll},
    // A wrong typed answer against the right one, under the question.
    {D::kDifference, Ctl::Static, "", 4, 94, 345, 26},
    {-1, Ctl::Static, "Answer", 4, 122, 100, 8},
    {D::kAnswer, Ctl::Edit, "", 4, 131, 345, 26, kReadOnly | kMultiLine | kVScroll},
    {-1, Ctl::Static, "Your answer", 4, 160, 100, 8},
    {D::kAgain, Ctl::Button, "&1 Again", 4, kRateY, kRateW, kButtonH, kDisabled},
    {D::kHard, Ctl::Button, "&2 Hard", 91, kRateY, kRateW, kButtonH, kDisabled},
    {D::kGood, Ctl::Button, "&3 Good", 178, kRateY, kRateW, kButtonH, kDisabled},
    {D::kEasy, Ctl::Button, "&4 Easy", 265, kRateY, kRateW, kButtonH, kDisabled},
    {D::kShowAnswer, Ctl::DefButton, "Show &Answer", 4, kButtonY, 60, kButtonH},
    {D::kUndo, Ctl::Button, "&Undo", 68, kButtonY, 40, kButtonH, kDisabled},
    {D::kExample, Ctl::Button, "E&xample", 112, kButtonY, 40, kButtonH, kDisabled},
    {-1, Ctl::Static, "Facts left", 158, kButtonY + 4, 34, 8},
    {D::kLeft, Ctl::Edit, "", 192, kButtonY + 1, 26, 14, kReadOnly | kCenter},
    {D::kJournal, Ctl::Button, "&Journal", 224, kButtonY, 40, kButtonH},
    {D::kHelp, Ctl::Button, "&Help", 268, kButtonY, 40, kButtonH},
    {D::kDone, Ctl::Button, "&Done", 312, kButtonY, 37, kButtonH},
    {D::kCheckingState, Ctl::Static, "", 58, 20, 228, 8, kRight},
    {D::kChecking, Ctl::Button, "&Checking...", 290, 17, 59, 12},
};

// The width is 4 + 345 + 4 = 353 around the full-width boxes, and the height is kButtonY 216 + 16
// + 4 = 236 below the bottom row.
constexpr DialogTemplate kTemplate{353, 236, kControls};

constexpr const char* kHelpText =
    "Spaced review shows you the facts that are due today in the chapters you included, each "
    "just before you would forget it, and new facts up to the number a day you chose.\n\nType "
    "the answer and press Enter, or press Show Answer if you would rather grade yourself. Then "
    "say how well you knew it: Again (you did not know it), Hard, Good or Easy. You can press "
    "the keys 1 to 4 for them. Each button shows when the fact will come back. A right typed "
    "answer chooses Good and a wrong one Again, so Enter goes on; you can still choose another "
    "one.\n\nUndo takes back your last rating and shows that fact again.\n\nEvery rating is "
    "saved at once in the review file beside the learning file, so you can stop at any time "
    "with Done. At the end you see how many facts you reviewed, how many you knew (every "
    "rating but Again) and the time it took. The answer checking options (Checking...) are the "
    "same as in Learn and CPL "
    "Test.";

// A rating's value minus one indexes these arrays, so both must keep the order Again, Hard, Good,
// Easy; Finish puts kRatingNames back as plain labels.
constexpr std::array<int, 4> kRatingIds = {D::kAgain, D::kHard, D::kGood, D::kEasy};
constexpr std::array<const char*, 4> kRatingNames = {"&1 Again", "&2 Hard", "&3 Good", "&4 Easy"};

// With Again as 1, as keyPressEvent's mapping of keys 1 to 4 assumes, Good gives index 2 and so
// kGood.
int IdOf(Rating rating) {
    return kRatingIds[static_cast<std::size_t>(rating) - 1];
}

}  // namespace

// Each rating button's handler carries its own rating, so the buttons and the keys 1 to 4 both
// reach OnRate.
CDueFactsDlg::CDueFactsDlg(QWidget* parent, memory::SpacedReview& review)
    : CActivityDlg(parent, kTemplate, {.typedAnswerId = kTyped}, kHelpText), m_review(review) {
    SetControlName(kLeft, "Facts left");
    OnClicked(kShowAnswer, [this] { OnShowAnswer(); });
    for (const Rating rating : {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy}) {
        OnClicked(IdOf(rating), [this, rating] { OnRate(rating); });
    }
    OnClicked(kUndo, [this] { OnUndo(); });
    OnClicked(kChecking, [this] {
        RunAnswerOptions();
        // Back to the rating chosen, if the answer is already shown.
        if (m_stage == Stage::Rating) {
            FocusControl(IdOf(m_chosen));
        }
    });
}

// Read afresh on each call, so previews and the closing summary use the day at that moment, while
// the queue stays the one taken at opening.
memory::Day CDueFactsDlg::Today() const {
    return memory::DayOf(Svc().clock->Now());
}

void CDueFactsDlg::ApplyFonts() {
    ApplyFontsTo({kQuestion, kAnswer, kTyped}, {kDescription, kDifference});
}

// The queue is taken once, and m_opened starts the time shown at the end; a queue with no usable
// entry goes straight to Finish, which then shows only the nothing-due text.
void CDueFactsDlg::OnInitDialog() {
    RefreshLooks();
    TakeAnswerOptions();
    m_opened = Svc().clock->Now();
    m_queue = m_review.Queue(Today());
    m_pos = 0;
    if (!TakeFact()) {
        Finish();
        return;
    }
    ShowFact();
}

// Skipped entries advance m_pos for good, so it always ends on the fact shown. For example, with
// m_pos 1 and entry 1 pointing past its chapter's facts, the loop moves to entry 2 and shows that,
// and entry 1 is never rated. m_curIndex holds the queue place, not the fact's index in its
// chapter.
bool CDueFactsDlg::TakeFact() {
    while (m_pos < m_queue.size()) {
        const memory::FactRef ref = m_queue[m_pos];
        // The queue comes from the review file; a place the book does not have is skipped.
        if (ref.chapter >= 0 && static_cast<std::size_t>(ref.chapter) < theBook.m_chapters.size()) {
            MPT_Chapter& chapter = *theBook.m_chapters[static_cast<std::size_t>(ref.chapter)];
            if (ref.fact >= 0 && static_cast<std::size_t>(ref.fact) < chapter.m_facts.size()) {
                m_chapter = &chapter;
                SetFact(ref.fact);
                m_curIndex = static_cast<int>(m_pos);
                return true;
            }
        }
        ++m_pos;
    }
    m_curIndex = -1;
    return false;
}

// Each fact starts with a cleared answer, difference and verdict, and m_factShown restarts the
// seconds that OnRate records.
void CDueFactsDlg::ShowFact() {
    SetDlgItemText(kDescription, m_chapter->m_description);
    SetDlgItemText(kQuestion, m_fact->m_question);
    SetDlgItemText(kAnswer, "");
    SetDlgItemText(kTyped, "");
    ClearDifference();
    SetDlgItemText(kDifference, "");
    CloseMediaWindow(m_mciWnd);
    EnableControl(kExample, !m_fact->m_example.empty());
    m_verdict = memory::Verdict::None;
    SetStage(Stage::Asking);
    ShowIntervals();
    ShowLeft();
    // The keyboard is in the box before anything waits, so no typed key goes elsewhere.
    FocusControl(kTyped);
    m_factShown = Svc().clock->Now();
    repaint();
    // A false from the pause or the picture ends here, before any sound plays.
    if (!Pause(15) || !ShowQuestionPicture()) {
        return;
    }
    const std::string question = PartText(*m_fact, FactPart::Question);
    if (PlaysWhenShown(question, FactPart::Question) && !PlayFile(question)) {
        return;
    }
    // Show Answer may have been pressed while the sound played; then the focus stays on the chosen
    // rating.
    if (m_stage == Stage::Asking) {
        FocusControl(kTyped);
    }
}

// Preview gives one outcome per rating in button order, so each label becomes, for example, "&3
// Good: " followed by its interval; m_pos must point at a queue entry.
void CDueFactsDlg::ShowIntervals() {
    const std::array<memory::Outcome, 4> outcomes = m_review.Preview(m_queue[m_pos], Today());
    for (std::size_t i = 0; i < kRatingIds.size(); ++i) {
        SetDlgItemText(kRatingIds[i], std::string(kRatingNames[i]) + ": " +
                                          IntervalText(outcomes[i].intervalDays));
    }
}

// The current fact counts as left: with 10 queued and m_pos 3 this shows 7. The min keeps a
// finished session, where m_pos equals the size, at 0 rather than wrapping.
void CDueFactsDlg::ShowLeft() {
    SetDlgItemInt(kLeft, static_cast<long long>(m_queue.size() - std::min(m_pos, m_queue.size())));
}

// Undo follows m_lastRated in every stage, so after Finish it can still bring back the last fact.
void CDueFactsDlg::SetStage(Stage stage) {
    m_stage = stage;
    const bool rating = stage == Stage::Rating;
    for (const int id : kRatingIds) {
        EnableControl(id, rating);
    }
    EnableControl(kShowAnswer, stage == Stage::Asking);
    SetReadOnly(kTyped, stage != Stage::Asking);
    EnableControl(kUndo, m_lastRated.has_value());
}

// An empty box leaves the verdict None with Good preselected, a right answer preselects Good, and
// a wrong one preselects Again; OnRate passes the verdict on with the rating.
void CDueFactsDlg::OnShowAnswer() {
    if (m_stage != Stage::Asking) {
        return;
    }
    StopMedia();
    const std::string typed = GetDlgItemText(kTyped);
    m_chosen = Rating::Good;
    if (typed.empty()) {
        m_verdict = memory::Verdict::None;
    } else if (AnswerIsRight(m_fact->m_answer, typed, m_answerOptions)) {
        m_verdict = memory::Verdict::Right;
        SetDlgItemText(kDifference, "Right.");
    } else {
        m_verdict = memory::Verdict::Wrong;
        ShowDifference(m_fact->m_answer, typed);
        m_chosen = Rating::Again;
    }
    SetDlgItemText(kAnswer, m_fact->m_answer);
    SetStage(Stage::Rating);
    FocusControl(IdOf(m_chosen));
    const std::string answer = PartText(*m_fact, FactPart::Answer);
    if (PlaysWhenShown(answer, FactPart::Answer) && !PlayFile(answer)) {
        return;
    }
    // Playing gave the box back for typing; a rating may already have moved on meanwhile.
    if (m_stage == Stage::Rating) {
        SetReadOnly(kTyped, true);
        FocusControl(IdOf(m_chosen));
    }
}

void CDueFactsDlg::OnRate(Rating rating) {
    if (m_stage != Stage::Rating) {
        return;
    }
    StopMedia();
    const std::int64_t now = Svc().clock->Now();
    // A clock set back counts as 0 seconds, and a fact left open for longer than a day counts as
    // 86400.
    const int seconds = static_cast<int>(std::clamp<std::int64_t>(now - m_factShown, 0, 86400));
    // Not written: the learner was told why, and the fact stays to be rated again.
    if (!ChangeReview([&] { m_review.Answer(m_queue[m_pos], rating, m_verdict, seconds, now); })) {
        return;
    }
    const bool right = rating != Rating::Again;
    ++m_reviewed;
    m_right += right ? 1 : 0;
    // Only this one step is kept: after an Undo, m_lastRated is empty until the next rating.
    m_lastRated = Rated{m_pos, right};
    ++m_pos;
    if (!TakeFact()) {
        Finish();
        return;
    }
    ShowFact();
}

// Counts go back only once the review has undone the rating. When UndoLast finds nothing, the
// button is turned off. After Finish, ShowFact returns the stage to Asking through SetStage.
void CDueFactsDlg::OnUndo() {
    StopMedia();
    if (!m_lastRated) {
        EnableControl(kUndo, false);
        return;
    }
    bool undone = false;
    // Not written: the learner was told why and may try again.
    if (!ChangeReview([&] { undone = m_review.UndoLast(); })) {
        return;
    }
    if (!undone) {
        m_lastRated.reset();
        EnableControl(kUndo, false);
        return;
    }
    --m_reviewed;
    m_right -= m_lastRated->right ? 1 : 0;
    m_pos = m_lastRated->pos;
    m_lastRated.reset();
    if (TakeFact()) {
        ShowFact();
    }
}

// With nothing reviewed, the question box shows only the nothing-due text. Otherwise it shows the
// counts and the time since m_opened, and the difference label gets when the next fact is due.
void CDueFactsDlg::Finish() {
    m_stage = Stage::Finished;
    m_curIndex = -1;
    ClosePicture();
    StopMedia();
    const memory::Day today = Today();
    // In the question box, in the book's font, only what fits: the session in two lines; when
    // the next fact is due goes under it, in the small font.
    std::string summary = NothingDueText(m_review, today, false);
    std::string next;
    if (m_reviewed > 0) {
        summary =
            "That was every fact due today. Well done!\r\nReviewed: " + std::to_string(m_reviewed) +
            "   Right: " + std::to_string(m_right) +
            "   Time: " + DurationText(Svc().clock->Now() - m_opened);
        next = NothingDueText(m_review, today, true);
    }
    SetDlgItemText(kDescription, "Spaced Review");
    SetDlgItemText(kQuestion, summary);
    SetDlgItemText(kAnswer, "");
    SetDlgItemText(kTyped, "");
    ClearDifference();
    SetDlgItemText(kDifference, next);
    // The interval suffixes ShowIntervals added are removed, since no fact is left to preview.
    for (std::size_t i = 0; i < kRatingIds.size(); ++i) {
        SetDlgItemText(kRatingIds[i], kRatingNames[i]);
    }
    EnableControl(kExample, false);
    SetStage(Stage::Finished);
    ShowLeft();
    FocusControl(kDone);
}

// The keypad modifier is masked out so number-pad digits rate too, while Ctrl or Alt with a digit
// goes on to the base class; key 3 gives rating value 3.
void CDueFactsDlg::keyPressEvent(QKeyEvent* event) {
    // Keys 1 to 4 rate once the answer is shown; before that they are typed into the box.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (m_stage == Stage::Rating && mods == Qt::NoModifier && event->key() >= Qt::Key_1 &&
        event->key() <= Qt::Key_4) {
        OnRate(static_cast<Rating>(event->key() - Qt::Key_1 + 1));
        event->accept();
        return;
    }
    CActivityDlg::keyPressEvent(event);
}

}  // namespace ovelle
