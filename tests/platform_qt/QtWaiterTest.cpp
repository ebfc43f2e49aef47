// The one way to wait: on the virtual clock in tests (long pauses cost no wall time, a test
// can press a button inside a wait) and on the real clock in the program.

#include <QTimer>
#include <chrono>

#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/qt/QtWaiter.h"
#include "tests/platform_qt/TestScreen.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {
namespace {

// Gives the tests the waiter in Svc() as a QtWaiter through an unchecked cast. Never is a
// condition that never holds, so only a deadline, a press or Abort can end a wait.
class QtWaiterTest : public ScreenTest {
protected:
    QtWaiter& Waits() { return static_cast<QtWaiter&>(*Svc().waiter); }
    static bool Never() { return false; }
};

TEST_F(QtWaiterTest, APauseEndsAtItsTimeOnTheVirtualClock) {
    TestDlg dlg;
    const std::int64_t start = clock.TickMs();
    bool ended = true;
    Then([&](Dialog& d) {
        // ended starts true so that the false result of a pause that runs out is seen. The virtual
        // clock must move exactly 1400 ms, and a zero pause must also return false without moving
        // it.
        ended = Svc().waiter->Pause(1400, Never);
        EXPECT_EQ(clock.TickMs() - start, 1400);
        ended = ended || Svc().waiter->Pause(0, Never);
        EXPECT_EQ(clock.TickMs() - start, 1400);
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_FALSE(ended) << "a pause that ran out says so";
}

TEST_F(QtWaiterTest, AButtonPressedInsideTheWaitEndsIt) {
    TestDlg dlg;
    const std::int64_t start = clock.TickMs();
    bool ended = false;
    // This step opens a wait of up to 10 s on dlg.others. The next step runs inside that wait, and
    // pressing kOther must satisfy the condition well before the deadline.
    Then([&](Dialog&) { ended = Waits().WaitUntil([&] { return dlg.others > 0; }, 10'000); });
    Then([&](Dialog& d) {
        EXPECT_EQ(Waits().Depth(), 1) << "this step runs inside the wait";
        Press(d, kOther);
    });
    Then([](Dialog& d) { Press(d, IDOK); });
    Run(dlg);
    EXPECT_TRUE(ended);
    EXPECT_LT(clock.TickMs() - start, 10'000);
}

TEST_F(QtWaiterTest, AWaitWithoutTimeoutEndsOnlyByItsCondition) {
    TestDlg dlg;
    bool ended = false;
    std::int64_t endedAt = 0;
    Then([&](Dialog&) {
        // With -1 there is no deadline, so advancing the clock by 100000 s leaves the wait open.
        // endedAt shows the clock stood exactly 100000000 ms past the start when the press ended
        // it.
        ended = Waits().WaitUntil([&] { return dlg.others > 0; }, -1);
        endedAt = clock.TickMs();
    });
    Then([&](Dialog&) { clock.AdvanceSeconds(100'000); });
    Then([&](Dialog& d) {
        EXPECT_EQ(Waits().Depth(), 1) << "time alone does not end it";
        Press(d, kOther);
    });
    Then([](Dialog& d) { Press(d, IDOK); });
    const std::int64_t start = clock.TickMs();
    Run(dlg);
    EXPECT_TRUE(ended);
    EXPECT_EQ(endedAt - start, 100'000'000) << "the clock moved only when the test moved it";
}

TEST_F(QtWaiterTest, NestedWaitsEachKeepTheirOwnDeadline) {
    TestDlg dlg;
    const std::int64_t start = clock.TickMs();
    bool outer = true, inner = true;
    std::int64_t innerEnd = 0, outerEnd = 0;
    Then([&](Dialog&) {
        // The outer 1000 ms deadline passes while the inner 3000 ms wait runs. The outer wait only
        // sees this once the inner one returns, so both end at 3000 and both report false.
        outer = Waits().WaitUntil(Never, 1000);
        outerEnd = clock.TickMs();
    });
    Then([&](Dialog&) {
        EXPECT_EQ(Waits().Depth(), 1);
        inner = Waits().WaitUntil(Never, 3000);  // outlives the outer wait's deadline
        innerEnd = clock.TickMs();
    });
    Then([](Dialog& d) { Press(d, IDOK); });
    Run(dlg);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(outer);
    EXPECT_EQ(innerEnd - start, 3000);
    EXPECT_EQ(outerEnd - start, 3000) << "the outer wait ends as soon as it gets control back";

    TestDlg again;
    const std::int64_t start2 = clock.TickMs();
    bool stop = false;
    Then([&](Dialog&) {
        // Here the inner 1000 ms pause ends first. The next step sets stop, so the outer wait ends
        // true at that same time; the clock moved only for the pause.
        outer = Waits().WaitUntil([&] { return stop; }, 5000);
        outerEnd = clock.TickMs();
    });
    Then([&](Dialog&) {
        inner = Waits().Pause(1000, Never);
        innerEnd = clock.TickMs();
    });
    Then([&](Dialog&) { stop = true; });
    Then([](Dialog& d) { Press(d, IDOK); });
    Run(again);
    EXPECT_FALSE(inner);
    EXPECT_TRUE(outer);
    EXPECT_EQ(innerEnd - start2, 1000);
    EXPECT_EQ(outerEnd - start2, 1000);
}

TEST_F(QtWaiterTest, StepsAfterWaitsSeeWhatTheWaitLedTo) {
    TestDlg dlg;
    const std::int64_t start = clock.TickMs();
    Then([&](Dialog& d) {
        Svc().waiter->Pause(1400, Never);
        d.SetDlgItemText(kEdit, "after the pause");
    });
    // ThenAfterWaits runs only once no wait is open, so it sees the text the earlier step wrote
    // after its pause.
    ThenAfterWaits([&](Dialog& d) {
        EXPECT_EQ(Waits().Depth(), 0);
        EXPECT_EQ(clock.TickMs() - start, 1400);
        EXPECT_EQ(Text(d, kEdit), "after the pause");
        Press(d, IDOK);
    });
    Run(dlg);
}

TEST_F(QtWaiterTest, TimersFireInsideAWait) {
    TestDlg dlg;
    bool fired = false;
    bool ended = false;
    Then([&](Dialog&) {
        // The zero-delay timer can only fire if the wait keeps the event loop running; otherwise
        // this unbounded wait would never end.
        QTimer::singleShot(0, [&] { fired = true; });
        ended = Waits().WaitUntil([&] { return fired; }, -1);
    });
    Then([](Dialog& d) { Press(d, IDOK); });
    Run(dlg);
    EXPECT_TRUE(ended);
}

TEST_F(QtWaiterTest, AbortEndsRunningWaitsAndLaterOnes) {
    TestDlg dlg;
    bool first = true, second = true;
    // The unbounded first wait is ended by the Abort in the next step. A wait begun after Abort
    // returns false straight away, and Aborted stays set.
    Then([&](Dialog&) { first = Waits().WaitUntil(Never, -1); });
    Then([&](Dialog&) { Waits().Abort(); });
    Then([&](Dialog& d) {
        second = Waits().WaitUntil(Never, -1);
        Press(d, IDOK);
    });
    Run(dlg);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(Waits().Aborted());
}

// The program's form, on the system clock.
class RealTimeWaiter : public ::testing::Test {
protected:
    // Points the global services at this fixture's own clock and waiter, so the code under test
    // runs on real time.
    RealTimeWaiter() {
        Services services;
        services.clock = &system;
        services.waiter = &waiter;
        InstallServices(services);
    }
    // Clearing the services before the members are destroyed leaves no pointers to them behind.
    ~RealTimeWaiter() override { InstallServices(Services{}); }
    SystemClock system;
    QtWaiter waiter;
};

TEST_F(RealTimeWaiter, EndsByConditionFromAnEventOrAtTheDeadline) {
    bool set = false;
    QTimer::singleShot(20, [&] { set = true; });
    // The 20 ms timer sets the flag; the 60 s deadline only bounds a failure.
    EXPECT_TRUE(waiter.WaitUntil([&] { return set; }, 60'000));
    EXPECT_TRUE(set);

    const std::int64_t start = system.TickMs();
    // A wait that times out must not return before its deadline as measured by the system clock.
    EXPECT_FALSE(waiter.WaitUntil([] { return false; }, 30));
    EXPECT_GE(system.TickMs() - start, 30) << "never before its time";

    // A condition already true ends even an unbounded wait, and a false one with a zero deadline
    // ends at once as a time-out. Depth 0 shows each wait unwound.
    EXPECT_TRUE(waiter.WaitUntil([] { return true; }, -1));
    EXPECT_FALSE(waiter.WaitUntil([] { return false; }, 0));
    EXPECT_EQ(waiter.Depth(), 0);
}

TEST_F(RealTimeWaiter, NestedWaitInsideAnEventOfTheOuterOne) {
    bool outerDone = false;
    bool innerResult = true;
    // The inner wait runs inside a timer event that the outer wait processes. It times out after
    // 20 ms and reports false, then outerDone lets the outer wait finish.
    QTimer::singleShot(5, [&] {
        innerResult = waiter.WaitUntil([] { return false; }, 20);
        outerDone = true;
    });
    EXPECT_TRUE(waiter.WaitUntil([&] { return outerDone; }, 60'000));
    EXPECT_FALSE(innerResult);
}

// A wait says why it ended, so a caller need not guess it from the clock.
TEST_F(RealTimeWaiter, SaysWhyAWaitEnded) {
    EXPECT_EQ(waiter.Wait([] { return true; }, 1000), WaitEnd::Done);
    EXPECT_EQ(waiter.Wait([] { return false; }, 5), WaitEnd::TimedOut);
    WaitEnd inner = WaitEnd::Done;
    // The unbounded inner wait starts inside the outer one at 0 ms. The Abort at 5 ms must stop
    // both, and every later wait reports Stopped even when its condition already holds.
    QTimer::singleShot(5, [&] { waiter.Abort(); });
    QTimer::singleShot(0, [&] { inner = waiter.Wait([] { return false; }, -1); });
    EXPECT_EQ(waiter.Wait([] { return false; }, 60'000), WaitEnd::Stopped);
    EXPECT_EQ(inner, WaitEnd::Stopped);
    EXPECT_EQ(waiter.Wait([] { return true; }, 1000), WaitEnd::Stopped) << "stopped for good";
}

}  // namespace
}  // namespace ovelle::test
