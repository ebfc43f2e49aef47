#pragma once
// The chapter list: the hub from which everything about a book is started.

#include <string>

#include "platform/qt/Dialog.h"
#include "screens/ActivityLauncher.h"

namespace ovelle {

class MPT_Chapter;

class CChapterListDlg : public Dialog {
public:
    explicit CChapterListDlg(QWidget* parent);

    enum : int {
        kList = 101,
        kBookName = 1025,
        kOwner = 1026,
        kCueLeft = 1027,
        kCueRight = 1028,
        kAdd = 103,
        kChange = 3,
        kDelete = 1020,
        kMove = 6,
        kEditFacts = 4,
        kLearn = 136,
        kCplTest = 137,
        kReview = 138,
        kImport = 121,
        kExport = 122,
        kDecks = 125,
        kSpacedReview = 126,
        kProgress = 127,
        kJournal = 115,
        kMotivation = 110,
        kChecklist = 1066,
        kCreateExam = 123,
        kStudySheet = 124,
        kSearch = 120,
        kOptions = 119,
        kSave = 117,
        kHelp = 112,
    };

protected:
    void OnInitDialog() override;
    void OnCancel() override;  // Esc is Done

private:
    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnMove();
    void OnListSelChange();
    void OnEditFacts();
    void OnLearningActivity(LearningActivity activity);
    void OnExport();
    void OnImport();
    void OnDecks();
    void OnSpacedReview();
    void OnProgress();
    void OnCreateExam();
    void OnChecklist();
    void OnJournal();
    void OnSearch();
    void OnOptions();
    void OnSave();
    void OnHelp();

    // The selection into m_sel; the message and false when nothing is selected.
    bool CheckSelection();
    // The selection into theBook.m_curChapter and m_chapter; the message and false when the
    // chapter has no facts.
    bool CheckFacts();
    // Every chapter's line into the emptied list, then line `select` selected (when it exists).
    void Refill(int select);
    void Select(int line);
    // The book's fonts and colours rebuilt and shown again.
    void ApplyFonts();

    int m_sel = -1;
    MPT_Chapter* m_chapter = nullptr;
    int m_movePending = 0;
};

}  // namespace ovelle
