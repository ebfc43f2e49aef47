#pragma once
// The book options screen: reading speeds, colour cue, font, logging, times, indent spaces
// and the multimedia directory of the open book.

#include "platform/qt/Dialog.h"

namespace ovelle {

class COptionsDlg : public Dialog {
public:
    explicit COptionsDlg(QWidget* parent);
};

}  // namespace ovelle
