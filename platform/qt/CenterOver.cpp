#include "platform/qt/CenterOver.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace ovelle {

namespace {

// Qt places a dialog from its size before its layout has settled (a message box sizes itself
// only while it is being shown), which leaves it off-centre, worst at high scale factors; so
// the place is worked out again each time the program changes its size. Not when the window
// system reports a size: under a window manager those reports arrive late, some of them from
// before the dialog was laid out (its first, 100 x 30 native window), and a move made from one
// of them would stand.
class CenterFilter : public QObject {
public:
    CenterFilter(QWidget* dialog, QWidget* over)
        : QObject(dialog), m_dialog(dialog), m_over(over) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog &&
            (event->type() == QEvent::Show ||
             (event->type() == QEvent::Resize && !event->spontaneous() && m_dialog->isVisible()))) {
            Center();
        }
        return false;
    }

private:
    void Center() { CenterOver(m_dialog, m_over); }

    QWidget* m_dialog;
    QPointer<QWidget> m_over;
};

QRect UsableArea(const QWidget* widget) {
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The outermost window that holds `window` below the root (the window manager's frame, or the
// window itself without one), in the server's pixels; empty when not on X or not mapped yet.
QRect ServerFrame(const QWidget& window) {
    // Only the xcb platform has its windows on the server (offscreen answers to X11 too).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.windowHandle() || !window.testAttribute(Qt::WA_WState_Created))
        return {};
    auto frame = static_cast<xcb_window_t>(window.winId());
    for (int depth = 0; depth < 8; ++depth) {
        ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr),
            &std::free);
        if (!tree)
            return {};
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            break;
        frame = tree->parent;
    }
    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr),
        &std::free);
    if (!geometry)
        return {};
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

}  // namespace

QRect PlacedFrame(const QWidget& window) {
    const QRect server = ServerFrame(window);
    if (!server.isValid())
        return window.frameGeometry();
    // Server pixels to Qt's: a screen keeps its origin, and the scale factor applies from it.
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const qreal ratio = window.devicePixelRatioF();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const auto toQt = [ratio](int v) { return static_cast<int>(std::lround(v / ratio)); };
    return QRect(origin.x() + toQt(server.x() - origin.x()),
                 origin.y() + toQt(server.y() - origin.y()), toQt(server.width()),
                 toQt(server.height()));
}

void PlaceBelowCaption(QWidget& window, int gap, bool topWhenTaller) {
    const QRect area = UsableArea(&window);
    const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const bool taller = window.height() >= area.height();
    const int top = topWhenTaller && taller ? area.top() : area.top() + caption + gap;
    window.move(area.left() + area.width() / 2 - window.width() / 2, top);
}

void CenterOver(QWidget* dialog, QWidget* over) {
    const QRect avail = UsableArea(over ? over : dialog);
    // Where the asking screen really is: Qt's record of it can be stale (see PlacedFrame).
    const QRect target = over ? PlacedFrame(*over->window()) : avail;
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
