#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QPainter>

#include "app/DesktopClose.h"
#include "platform/qt/BlockedWindowClose.h"
#include "screens/AboutDlg.h"

namespace ovelle {

CMainFrame::CMainFrame() {
    setWindowTitle("Ovelle");
    setWindowIcon(ProgramIcon());
    // The size it has when the user takes it out of the maximized state.
    resize(800, 600);
    // The welcome screen, modal, blocks this window, and Qt drops a close request it gets.
    m_blockedClose = std::make_unique<BlockedWindowClose>(*this, [] { CloseAsOnADesktop(); });
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    CloseAsOnADesktop();
}

void CMainFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

}  // namespace ovelle
