#pragma once
// The about screen, and the program's icon it shows.

#include <QIcon>
#include <QPixmap>

#include "platform/qt/Dialog.h"

namespace ovelle {

// The program's icon (a stack of flash cards), in every size it is rendered in.
QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

class CAboutDlg : public Dialog {
public:
    explicit CAboutDlg(QWidget* parent);

protected:
    void OnInitDialog() override;
    void OnCancel() override;
};

}  // namespace ovelle
