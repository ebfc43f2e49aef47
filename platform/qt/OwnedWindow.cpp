#include "platform/qt/OwnedWindow.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ovelle {

namespace {

class RaiseWithOwner : public QObject {
public:
    explicit RaiseWithOwner(QWidget& window) : QObject(&window), m_window(&window) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::WindowActivate:
            case QEvent::MouseButtonPress:
                // After the window manager has finished its own restacking for the event.
                QTimer::singleShot(0, this, [this] {
                    if (m_window && m_window->isVisible()) {
                        m_window->raise();
                    }
                });
                break;
            default:
                break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

}  // namespace

void KeepAboveOwner(QWidget& window) {
    QWidget* parent = window.parentWidget();
    if (!parent) {
        return;
    }
    QWidget* owner = parent->window();
    auto* filter = new RaiseWithOwner(window);
    // The owner's native window sees every click before its controls do, and its activation.
    if (QWindow* native = owner->windowHandle()) {
        native->installEventFilter(filter);
    } else {
        owner->installEventFilter(filter);
    }
}

}  // namespace ovelle
