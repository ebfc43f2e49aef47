#pragma once
// Book search: lists the chapters whose facts hold a word or phrase and lets the user pick one
// to go to. It changes nothing in the book but m_curChapter.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

namespace ovelle {

class CSearchDlg : public Dialog {
public:
    explicit CSearchDlg(QWidget* parent);

    enum : int {
        kBookName = 1025,
        kSearchText = 1004,
        kStartSearch = 120,
        kFound = 1011,
        kHelp = 112,
        kCueLeft = 1003,
        kCueRight = 1006,
    };

    std::string m_searchText;
    // For each line of the found list, its chapter's position in the book.
    std::vector<std::int32_t> m_foundChapters;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;  // Esc is Done

private:
    void OnStartSearch();
    void OnHelp();
};

}  // namespace ovelle
