#include "app/DesktopClose.h"

#include <QApplication>
#include <QWidget>

#include "app/WelcomeDlg.h"

namespace ovelle {

void CloseAsOnADesktop() {
    QWidget* top = QApplication::activeModalWidget();
    if (!top) {
        return;  // starting up: the welcome screen is on its way
    }
    if (auto* welcome = dynamic_cast<CWelcomeDlg*>(top)) {
        welcome->ExitProgram();
        return;
    }
    top->raise();
    top->activateWindow();
}

}  // namespace ovelle
