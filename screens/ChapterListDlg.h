#pragma once
// The chapter list: the hub from which everything about a book is started.

#include "platform/qt/Dialog.h"

namespace ovelle {

class CChapterListDlg : public Dialog {
public:
    explicit CChapterListDlg(QWidget* parent);
};

}  // namespace ovelle
