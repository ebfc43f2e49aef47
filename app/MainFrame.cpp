#include "app/MainFrame.h"

#include <QPainter>

#include "screens/AboutDlg.h"

namespace ovelle {

CMainFrame::CMainFrame() {
    setWindowTitle("Ovelle");
    setWindowIcon(ProgramIcon());
    // The size it has when the user takes it out of the maximized state.
    resize(800, 600);
}

void CMainFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

}  // namespace ovelle
