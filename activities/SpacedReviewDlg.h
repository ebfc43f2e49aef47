#pragma once
// Spaced review of the open book, reached from the chapter list. It is off until the learner
// includes chapters: here each chapter can be included (or all of them), with what is due in
// it and how many of its facts are new; the learner's settings (new facts a day, desired
// retention); and what is due today and what comes due tomorrow. Start Review shows the due
// facts (CDueFactsDlg). Everything is written to the book's review file as it changes.

#include <functional>
#include <memory>
#include <string>

#include "memory/SpacedReview.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

class CSpacedReviewDlg : public Dialog {
public:
    CSpacedReviewDlg(QWidget* parent, std::unique_ptr<memory::SpacedReview> review);
    ~CSpacedReviewDlg() override;

    enum : int {
        kCueLeft = 1027,
        kCueRight = 1028,
        kHeading = 1029,
        kStatus = 1600,
        kChapters = 1601,
        kIncludeSelected = 1602,
        kIncludeAll = 1603,
        kNewPerDay = 1604,
        kRetention = 1605,  // per cent
        kStart = 1606,
        kHelp = 112,
        kDone = IDOK,
    };

    memory::SpacedReview& Review() { return *m_review; }

protected:
    void OnInitDialog() override;

private:
    void OnChapterSelected();
    void OnIncludeSelected();
    void OnToggleLine();
    void OnIncludeAll();
    void OnSettingEdited();
    void OnStart();
    void OnHelp();

    // Every chapter's line, then `select` selected; the checks and the status follow.
    void Refill(int select);
    void ShowChecks();
    void ShowStatus();
    // The settings as typed, stored when they are valid; false (and the message) when not.
    bool TakeSettings(bool tell);
    memory::Day Today() const;

    std::unique_ptr<memory::SpacedReview> m_review;
};

// The chapter list's Spaced Review: the review file of theBook opened (a book never saved has
// none: the learner is told so), its message shown when it put a damaged or foreign file
// aside, and the screen run over `parent`.
void RunSpacedReview(QWidget* parent);

// Runs `change` to the review file; when it could not be written the learner is told why (the
// file is then as it was) and the answer is false.
bool ChangeReview(const std::function<void()>& change);

// "Nothing is due today." (with `more`: "Nothing more is due today.") and, when a fact is
// due later, " The next fact is due on YYYY-MM-DD, tomorrow." or ", in N days."
std::string NothingDueText(const memory::SpacedReview& review, memory::Day today, bool more);

}  // namespace ovelle
