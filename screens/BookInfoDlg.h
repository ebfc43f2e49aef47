#pragma once
// The learning file information screen: the book's descriptive data, the time spent on it, its
// fact counts and the estimated hours still needed. The first screen of every opened book.

#include "platform/qt/Dialog.h"

namespace ovelle {

class CBookInfoDlg : public Dialog {
public:
    explicit CBookInfoDlg(QWidget* parent);

    enum : int {
        kOwner = 1002,
        kCreatedBy = 109,
        kBookName = 102,
        kAuthors = 108,
        kPublisher = 104,
        kPubDate = 105,
        kIsbn = 106,
        kOverview = 107,
        kCourse = 1019,
        kEditTime = 1005,
        kLearnTime = 1006,
        kTotal = 1010,
        kMastered = 1011,
        kToMaster = 1009,
        kEta = 1007,
        kCueLeft = 1003,
        kCueRight = 1004,
        kWorkWithChapters = 114,
        kHelp = 112,
        kJournal = 115,
        kOptions = 119,
        kProgress = 127,
    };

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowInformation();
    void StoreFields();
    void OnWorkWithChapters();
    void OnJournal();
    void OnOptions();
    void OnProgress();
    void OnHelp();
    // Stores the fields, runs `screen` modally, then shows the book afresh.
    void RunAndRefresh(Dialog& screen);
};

}  // namespace ovelle
