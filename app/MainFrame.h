#pragma once
// The main window: only a black backdrop behind the screens, closed as on any desktop.

#include <QWidget>
#include <memory>

namespace ovelle {

class BlockedWindowClose;

class CMainFrame : public QWidget {
public:
    CMainFrame();
    ~CMainFrame() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Closing it closes the program only as the welcome screen's Done (DesktopClose.h).
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<BlockedWindowClose> m_blockedClose;
};

}  // namespace ovelle
