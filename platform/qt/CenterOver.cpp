#include "platform/qt/CenterOver.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ovelle {

namespace {

// Qt places a dialog from its size before its layout has settled (a message box sizes itself
// only while it is being shown), which leaves it off-centre, worst at high scale factors; so
// the place is worked out again each time the size is known.
class CenterFilter : public QObject {
public:
    CenterFilter(QWidget* dialog, QWidget* over)
        : QObject(dialog), m_dialog(dialog), m_over(over) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && (event->type() == QEvent::Show ||
                                    (event->type() == QEvent::Resize && m_dialog->isVisible()))) {
            Center();
        }
        return false;
    }

private:
    void Center() { CenterOver(m_dialog, m_over); }

    QWidget* m_dialog;
    QPointer<QWidget> m_over;
};

}  // namespace

void CenterOver(QWidget* dialog, QWidget* over) {
    QScreen* screen = over ? over->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const QRect target = over ? over->window()->frameGeometry() : avail;
    if (!target.isValid())
        return;
    // The window manager's frame is not known before the first showing; the client
    // area stands for it then.
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    QPoint topLeft(target.center().x() - size.width() / 2, target.center().y() - size.height() / 2);
    if (avail.isValid()) {
        topLeft.setX(std::clamp(topLeft.x(), avail.left(),
                                std::max(avail.left(), avail.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), avail.top(),
                                std::max(avail.top(), avail.bottom() + 1 - size.height())));
    }
    dialog->move(topLeft);
}

void CenterOverOnShow(QWidget* dialog, QWidget* over) {
    dialog->installEventFilter(new CenterFilter(dialog, over));
}

}  // namespace ovelle
