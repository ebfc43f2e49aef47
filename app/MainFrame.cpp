#include "app/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "app/DesktopClose.h"
#include "model/Book.h"
#include "platform/PathParts.h"
#include "platform/qt/BlockedWindowClose.h"
#include "platform/qt/TextCodec.h"
#include "screens/AboutDlg.h"

namespace ovelle {

QString MainWindowTitle(const std::string& bookFile) {
    const std::string name = FileNamePart(bookFile);
    return name.empty() ? QStringLiteral("Ovelle")
                        : DecodeBytes(name) + QStringLiteral(" - Ovelle");
}

CMainFrame::CMainFrame() {
    setWindowTitle(MainWindowTitle(theBook.m_fileName));
    qApp->installEventFilter(this);
    setWindowIcon(ProgramIcon());
    // The size it has when the user takes it out of the maximized state.
    resize(800, 600);
    // The welcome screen, modal, blocks this window, and Qt drops a close request it gets.
    m_blockedClose = std::make_unique<BlockedWindowClose>(*this, [] { CloseAsOnADesktop(); });
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        const QString title = MainWindowTitle(theBook.m_fileName);
        if (title != windowTitle()) {
            setWindowTitle(title);
        }
    }
    return false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    CloseAsOnADesktop();
}

void CMainFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

}  // namespace ovelle
