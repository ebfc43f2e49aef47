#pragma once
// What Learn, CPL Test and Review share: the chapter and the fact shown, the pauses that keep
// the screen responsive, the question picture in its modeless window, playing a fact's sound or
// video, and the commands that only stop the media first: Previous, Example, Edit, Journal,
// Help and Done. A screen supplies what differs through a few hooks. A handler that waits (a
// pause, a reading time, a clip) may find the screen closed by Done when the wait returns; it
// then stops at once.

#include <QPointer>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "activities/core/AnswerCheck.h"
#include "activities/core/FactPart.h"
#include "media/PlayMedia.h"
#include "media/core/MediaPath.h"
#include "platform/qt/Dialog.h"

class QLabel;

namespace ovelle {

class CPictureDlg;
class MPT_Chapter;
class MPT_Fact;

class CActivityDlg : public Dialog {
public:
    // Controls every activity has.
    enum : int {
        kCueLeft = 1027,
        kCueRight = 1028,
        kDescription = 1029,
        kQuestion = 1032,
        kAnswerBox = 1033,  // Learn and Review: the answer
        kExample = 1036,
        kRestart = 1037,
        kPrevious = 1038,
        kNext = 1039,
        kEdit = 120,
        kJournal = 115,
        kHelp = 112,
    };
    // Controls of the activities that check typed answers.
    enum : int {
        kChecking = 1050,       // button: the answer checking options
        kCheckingState = 1051,  // label: which options are on, empty when none
        kDifference = 1052,     // label: a wrong answer against the right one
    };

    // What differs between the screens beyond their hooks.
    struct ScreenRules {
        // The id of the box read-only while a clip plays; -1 for none (Review).
        int typedAnswerId = -1;
        // A picture too large for its window also opens in the large picture window.
        bool largeView = true;
        // The screen settles by handling what is waiting (Review) rather than by a short
        // pause (Learn, CPL Test).
        bool pumpToSettle = false;
    };

    ~CActivityDlg() override;

    // What is made ready now for the fact likely to come next (PrepareFact).
    const PreparedMedia& Prepared() const { return m_prepared; }

protected:
    // `helpText` is what Help shows.
    CActivityDlg(QWidget* parent, const DialogTemplate& tmpl, const ScreenRules& rules,
                 const char* helpText);

    // The hooks. ShowFact shows m_fact (Previous and a finished Edit call it); ApplyFonts puts
    // the book's fonts on the controls; StopMedia is the first step of every shared command.
    virtual void ShowFact() = 0;
    virtual void ApplyFonts() = 0;
    virtual void StopMedia();

    MPT_Fact& FactAt(int index) const;
    int FactCount() const;
    // m_fact := the fact at `index`; m_factIndex := index.
    void SetFact(int index);
    // m_chapter := the book's current chapter; its description into 1029.
    void TakeChapter();
    // The book's fonts and brushes made anew from its settings, then put on the screen.
    void RefreshLooks();

    bool Closed() const { return m_closed; }
    // A pause of `ms` milliseconds, during which the screen stays usable: Learn and CPL Test's
    // pauses and Review's reading times. EndPause, another pause started meanwhile (which ends
    // this one with it) and Done end it early. False when the screen was closed meanwhile:
    // the caller stops.
    bool Pause(std::int64_t ms);
    // Ends the pause running now, if any.
    void EndPause() { m_pauseEnded = true; }
    // A pause that Next (or I Know) leads to before the next fact. Next pressed during it ends
    // it and does nothing more: the fact due next is shown, never passed over unseen.
    bool NextPause(std::int64_t ms);
    // True when a NextPause was running; it has now been ended and the press is spent.
    bool TakenByNextPause();
    // Lets the screen repaint and take the clicks that are waiting; false when one closed it.
    bool PumpMessages();
    // A pause of 10 ms or a pump, as the screen settles; false when the screen was closed.
    bool Settle();
    // Sets the book's fonts on the controls and repaints the screen.
    void ApplyFontsTo(std::initializer_list<int> bookFont, std::initializer_list<int> smallFont);

    // Destroys the question picture window, if there is one, and lets the screen settle.
    // False when the screen was closed meanwhile.
    bool ClosePicture();
    // The current fact's picture question into the picture window (opened when there is none
    // yet); any other question closes the window. False when the screen was closed meanwhile.
    bool ShowQuestionPicture();
    // Plays the multimedia file `storedName` of the current fact to its end; false when the
    // screen was closed meanwhile.
    bool PlayFile(const std::string& storedName);
    // While the learner reads: the fact at `index` made ready to come at once (PreparedMedia.h),
    // its question picture read when `picture`, and the first of `plays` that plays when
    // shown opened in a hidden playback window. Nothing is shown or heard; what was prepared
    // for another fact is dropped. An index outside the chapter prepares nothing.
    void PrepareFact(int index, bool picture, std::initializer_list<FactPart> plays);
    // Drops what PrepareFact made: the learner went elsewhere, or the fact may have changed.
    void DropPrepared();
    // Done: the picture and playback windows closed, every wait ended, the screen closed.
    void CloseScreen();
    // The box the user types into: focused, all selected, the caret in view.
    void SelectTyped();

    // m_answerOptions := the options in Ovelle.ini, and 1051 says which are on.
    void TakeAnswerOptions();
    // The answer checking screen; then its options.
    void RunAnswerOptions();
    // The typed text against the stored answer in 1052, marked, and in words for a screen
    // reader on 1052 and on the typed-answer box.
    void ShowDifference(const std::string& stored, const std::string& typed);
    void ClearDifference();

    MPT_Chapter* m_chapter = nullptr;
    MPT_Fact* m_fact = nullptr;
    int m_factIndex = -1;  // position of m_fact
    int m_curIndex = -1;
    int m_lastIndex = -1;
    MediaPath m_mediaPath;
    MediaWindow m_mciWnd;
    QPointer<CPictureDlg> m_pictureWnd;
    AnswerOptions m_answerOptions;

private:
    void OnPrevious();
    void OnExample();
    void OnEdit();
    void OnJournal();
    void OnHelp();
    void OnOK() override;
    void OnCancel() override;  // Esc is Done

    // Puts the difference label in an area that scrolls when a long answer does not fit.
    void ScrollWhenLong(QLabel& difference);
    // The fact editor on the current fact; true (and the texts copied back, the question
    // picture closed) when it ended with Done.
    bool EditFact();
    MediaHost Host();
    MediaPath PathOf(const std::string& storedName) const;

    PreparedMedia m_prepared;
    int m_preparedIndex = -1;  // the fact m_prepared is for
    bool m_closed = false;
    bool m_pauseEnded = true;
    bool m_inNextPause = false;
    ScreenRules m_rules;
    const char* m_helpText;
};

// The message for Example, Edit and Hint while no fact is shown.
inline constexpr const char* kNoFactYet = "You haven't selected a fact yet.";
inline constexpr const char* kFirstFact = "This is the first fact!";
inline constexpr const char* kLastFact = "This is the last fact!";
inline constexpr const char* kNoExample = "There is no Example for this question.";
inline constexpr const char* kQuestionPlaceholder = "The question will be shown here...";

}  // namespace ovelle
