#pragma once
// The wait cursor for the length of a file operation; ended before any message it leads to.

#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

class WaitCursor {
public:
    WaitCursor() { Svc().dialogs->SetWaitCursor(true); }
    ~WaitCursor() { End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void End() {
        if (m_on) {
            m_on = false;
            Svc().dialogs->SetWaitCursor(false);
        }
    }

private:
    bool m_on = true;
};

}  // namespace ovelle
