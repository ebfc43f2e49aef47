#pragma once
// The book's journal, with a date stamp put on top each time it opens.

#include "platform/qt/Dialog.h"

namespace ovelle {

class CJournalDlg : public Dialog {
public:
    explicit CJournalDlg(QWidget* parent);
};

}  // namespace ovelle
