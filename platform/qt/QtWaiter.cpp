#include "platform/qt/QtWaiter.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/Services.h"

namespace ovelle {

namespace {

// Longest stretch a wait sleeps without looking at its condition again: conditions that
// are polled (a clip's position) are seen promptly without spinning the processor.
constexpr int kSliceMs = 20;
// Largest step of virtual time while a test step is queued but cannot run yet.
constexpr std::int64_t kVirtualStepMs = 10;

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

std::int64_t RealTickMs() {
    if (const Clock* clock = Svc().clock)
        return clock->TickMs();
    static QElapsedTimer fallback;
    if (!fallback.isValid())
        fallback.start();
    return fallback.elapsed();
}

// Handles the events that are there; true when anything was handled.
bool ProcessPending() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    return dispatcher->processEvents(QEventLoop::AllEvents);
}

// Sleeps until an event comes or `ms` have passed, and handles what came.
void SleepForEvents(int ms) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::max(0, ms));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace

QtWaiter::QtWaiter() = default;

QtWaiter::QtWaiter(Clock& clock, std::function<void(std::int64_t)> advanceMs,
                   std::function<IdleTurn()> onIdle)
    : m_clock(&clock), m_advance(std::move(advanceMs)), m_onIdle(std::move(onIdle)) {}

WaitEnd QtWaiter::Wait(const std::function<bool()>& done, std::int64_t timeoutMs) {
    DepthGuard depth(m_depth);
    return m_clock ? WaitVirtual(done, timeoutMs) : WaitReal(done, timeoutMs);
}

void QtWaiter::HandlePending() {
    ProcessPending();
}

WaitEnd QtWaiter::WaitReal(const std::function<bool()>& done, std::int64_t timeoutMs) {
    const std::int64_t deadline = timeoutMs >= 0 ? RealTickMs() + timeoutMs : -1;
    while (!m_aborted) {
        if (done())
            return WaitEnd::Done;
        int slice = kSliceMs;
        if (deadline >= 0) {
            const std::int64_t left = deadline - RealTickMs();
            if (left <= 0)
                return WaitEnd::TimedOut;
            slice = static_cast<int>(std::min<std::int64_t>(left, kSliceMs));
        }
        SleepForEvents(slice);
    }
    return WaitEnd::Stopped;
}

WaitEnd QtWaiter::WaitVirtual(const std::function<bool()>& done, std::int64_t timeoutMs) {
    const std::int64_t deadline = timeoutMs >= 0 ? m_clock->TickMs() + timeoutMs : -1;
    while (!m_aborted) {
        if (done())
            return WaitEnd::Done;
        const std::int64_t now = m_clock->TickMs();
        if (deadline >= 0 && now >= deadline)
            return WaitEnd::TimedOut;
        if (ProcessPending())
            continue;
        const IdleTurn turn = m_onIdle ? m_onIdle() : IdleTurn::Nothing;
        if (turn == IdleTurn::Ran)
            continue;
        if (turn == IdleTurn::Later) {
            // Something queued is about to be able to run: give it a moment of wall time and
            // let virtual time creep, so it still lands inside this wait.
            SleepForEvents(1);
            if (deadline >= 0)
                m_advance(std::min(kVirtualStepMs, deadline - now));
            continue;
        }
        if (deadline >= 0) {
            m_advance(deadline - now);
        } else {
            // Only an outside event can end this wait now; sleep until one comes.
            SleepForEvents(kSliceMs);
        }
    }
    return WaitEnd::Stopped;
}

}  // namespace ovelle
