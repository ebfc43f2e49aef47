/*
 * Installs an application-wide native event filter that, under the xcb platform, recognises the
 * window manager's WM_DELETE_WINDOW client message for one widget, swallows it and queues the
 * stored callback instead. The constructor interns the two atoms the filter compares against and
 * installs the filter only when an X connection exists; the destructor removes it again. The
 * filter holds the widget through a QPointer, so once the window is destroyed every event passes
 * through untouched.
 */
#include "platform/qt/BlockedWindowClose.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace ovelle {

namespace {

// Interns `name` with a blocking round trip; a failed request yields XCB_ATOM_NONE, which keeps
// the filter passing everything. xcb allocates the reply with malloc, hence std::free.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

struct BlockedWindowClose::Filter : QAbstractNativeEventFilter {
    QPointer<QWidget> window;
    std::function<void()> onClose;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !window || deleteWindow == XCB_ATOM_NONE) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks an event sent by another client, as a close request
        // is, so it is masked off before comparing.
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->format != 32 || client->type != protocols ||
            client->data.data32[0] != deleteWindow ||
            client->window != static_cast<xcb_window_t>(window->winId())) {
            return false;
        }
        // Taken here, so Qt neither drops it nor closes the window itself.
        QMetaObject::invokeMethod(
            window.data(), [call = onClose] { call(); }, Qt::QueuedConnection);
        return true;
    }
};

BlockedWindowClose::BlockedWindowClose(QWidget& window, std::function<void()> onClose)
    : m_filter(std::make_unique<Filter>()) {
    m_filter->window = &window;
    m_filter->onClose = std::move(onClose);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    m_filter->protocols = Atom(connection, "WM_PROTOCOLS");
    m_filter->deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

BlockedWindowClose::~BlockedWindowClose() {
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
    }
}

}  // namespace ovelle
