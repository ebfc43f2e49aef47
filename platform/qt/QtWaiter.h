#pragma once
// The waiter the screens use: a nested event loop that keeps every screen responsive until
// the condition holds or the time is up. The program runs it on the real clock; tests run it
// on a virtual clock that jumps forward whenever there is nothing left to do, so a long pause
// costs no wall time while clicks queued by the test still land inside the wait.

#include <cstdint>
#include <functional>

#include "platform/Clock.h"
#include "platform/Waiter.h"

namespace ovelle {

class QtWaiter : public Waiter {
public:
    // What a test driver did when asked during an idle moment of a wait.
    enum class IdleTurn {
        Ran,      // it ran something: look at the condition again before moving time
        Later,    // it has work that cannot run yet: move time on in small steps only
        Nothing,  // nothing queued: time may jump straight to the deadline
    };

    // Real time: deadlines on the tick of the installed clock (Svc().clock).
    QtWaiter();
    // Virtual time on `clock`: when no event is pending, `onIdle` (if given) gets a turn, and
    // then the clock is moved on with `advanceMs` instead of waiting.
    QtWaiter(Clock& clock, std::function<void(std::int64_t)> advanceMs,
             std::function<IdleTurn()> onIdle = {});

    WaitEnd Wait(const std::function<bool()>& done, std::int64_t timeoutMs) override;
    void HandlePending() override;

    int Depth() const { return m_depth; }  // waits running now, nested ones included
    // Ends every running wait and makes later ones return at once (WaitEnd::Stopped): for a
    // test that must stop a screen stuck in a wait.
    void Abort() { m_aborted = true; }
    bool Aborted() const { return m_aborted; }

private:
    WaitEnd WaitReal(const std::function<bool()>& done, std::int64_t timeoutMs);
    WaitEnd WaitVirtual(const std::function<bool()>& done, std::int64_t timeoutMs);

    Clock* m_clock = nullptr;  // virtual mode only
    std::function<void(std::int64_t)> m_advance;
    std::function<IdleTurn()> m_onIdle;
    int m_depth = 0;
    bool m_aborted = false;
};

}  // namespace ovelle
