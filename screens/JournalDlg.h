#pragma once
// The book's journal, with a date stamp put on top each time it opens.

#include <cstddef>

#include "platform/qt/Dialog.h"

namespace ovelle {

class CJournalDlg : public Dialog {
public:
    explicit CJournalDlg(QWidget* parent);

    // The most the journal is meant to hold; a longer one is shown with a warning.
    static constexpr std::size_t kMaxChars = 30000;

    enum : int {
        kBookName = 1025,
        kText = 213,
        kCancel = 2,
        kHelp = 112,
        kCueLeft = 1003,
        kCueRight = 1004,
    };

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnHelp();
};

}  // namespace ovelle
