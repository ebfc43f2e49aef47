#pragma once
// The window manager's request to close a window (its close button, Alt+F4, a task bar's
// Close) reaches Qt as a close event, which Qt drops while a modal screen blocks the window.
// The main window must still answer it, so on X the request is taken from the window
// system's events before Qt drops it.

#include <functional>
#include <memory>

class QWidget;

namespace ovelle {

class BlockedWindowClose {
public:
    // Calls `onClose` (from the event loop, never inside the event's handling) whenever the
    // window manager asks to close `window`. Only under the xcb platform; elsewhere nothing
    // happens. Lasts as long as the object.
    BlockedWindowClose(QWidget& window, std::function<void()> onClose);
    ~BlockedWindowClose();
    BlockedWindowClose(const BlockedWindowClose&) = delete;
    BlockedWindowClose& operator=(const BlockedWindowClose&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};

}  // namespace ovelle
