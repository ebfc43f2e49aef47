#pragma once
// The one way the program waits: pauses, reading times and playing a clip to its end all keep
// the screens responsive by running the event loop until a condition holds. Tests run it on a
// virtual clock, so a long pause costs no wall time.

#include <cstdint>
#include <functional>

namespace ovelle {

// Why a wait ended.
enum class WaitEnd {
    Done,      // the condition held
    TimedOut,  // the time was up
    Stopped,   // the waiter was stopped: no wait lasts any more, whatever the condition
};

class Waiter {
public:
    virtual ~Waiter() = default;
    // Returns when `done()` is true or, when timeoutMs >= 0, once that many milliseconds have
    // passed on the clock; events (clicks, timers) are handled meanwhile.
    virtual WaitEnd Wait(const std::function<bool()>& done, std::int64_t timeoutMs) = 0;
    // True when `done()` ended the wait.
    bool WaitUntil(const std::function<bool()>& done, std::int64_t timeoutMs) {
        return Wait(done, timeoutMs) == WaitEnd::Done;
    }
    // Handles the events already there (a repaint, a click) without waiting for more.
    virtual void HandlePending() = 0;
    // A plain pause of `ms` milliseconds that `stop()` may cut short.
    bool Pause(std::int64_t ms, const std::function<bool()>& stop) { return WaitUntil(stop, ms); }
};

}  // namespace ovelle
