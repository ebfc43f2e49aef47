#pragma once
// Fixture and driver for screens under the offscreen platform. Each test gets scripted
// dialogs, a virtual clock, a waiter that runs on it, its own Ovelle.ini and data directory,
// and a reset theBook. Screens are driven by id, as a user would: steps queued with Then()
// run one after another against the topmost open screen while the screens' modal loops run.
// A step that finds its control missing, disabled or read-only fails the test. A test that
// leaves steps unused, or leaves a screen open with nothing happening for the stuck limit of wall
// time (5 s unless the fixture says otherwise), fails, and the screens are closed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Waiter.h"
#include "platform/qt/Dialog.h"
#include "tests/support/core/ServicesFixture.h"

namespace ovelle::test {

class ScreenTest : public ServicesFixture {
protected:
    // `stuckMs`: wall time without a step before a test counts as stuck.
    explicit ScreenTest(int stuckMs = 5000);
    ~ScreenTest() override;

    // Queues a step; it runs against the screen on top once everything before it has run and
    // the event loop is idle. Steps that open another screen let later steps run inside it.
    void Then(std::function<void(Dialog&)> step);
    // Like Then, but the step waits until no wait (pause, reading time, clip) is running: the
    // virtual clock runs each wait out first. For looking at what a wait leads to.
    void ThenAfterWaits(std::function<void(Dialog&)> step);
    // Runs `screen` modally until it closes; every queued step must have run by then.
    int Run(Dialog& screen);

    // Driving helpers, as a user would.
    static void Press(Dialog& d, int id);                          // click a button or check box
    static void Type(Dialog& d, int id, const std::string& utf8);  // replace an edit's text
    static void ClickLine(Dialog& d, int listId, int line, bool ctrl = false, bool shift = false);
    static void DoubleClickLine(Dialog& d, int listId, int line);
    static void PressKey(Dialog& d, int qtKey);  // Esc, Enter, ... to the focused control
    static std::string Text(Dialog& d, int id) { return d.GetDlgItemText(id); }
    static bool Enabled(Dialog& d, int id) { return d.IsControlEnabled(id); }

    std::unique_ptr<Waiter> waiter;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ovelle::test
