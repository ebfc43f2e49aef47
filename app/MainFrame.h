#pragma once
// The main window: only a black backdrop behind the screens.

#include <QWidget>

namespace ovelle {

class CMainFrame : public QWidget {
public:
    CMainFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ovelle
