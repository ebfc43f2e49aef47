#pragma once
// The main window: only a black backdrop behind the screens, closed as on any desktop.

#include <QString>
#include <QWidget>
#include <memory>
#include <string>

namespace ovelle {

class BlockedWindowClose;

// The main window's title: "NAME.sdz - Ovelle" while the book NAME.sdz (its path `bookFile`) is
// open, so a task bar and a window switcher tell two books apart; "Ovelle" without one.
QString MainWindowTitle(const std::string& bookFile);

class CMainFrame : public QWidget {
public:
    CMainFrame();
    ~CMainFrame() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Closing it closes the program only as the welcome screen's Done (DesktopClose.h).
    void closeEvent(QCloseEvent* event) override;
    // Every window shown or activated (a screen, a dialog) may follow a load or a save under
    // another name: the title follows the book.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<BlockedWindowClose> m_blockedClose;
};

}  // namespace ovelle
