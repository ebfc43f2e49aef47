#pragma once
// The Qt-free test fixture: scripted dialogs, a virtual clock, a fresh directory with its own
// Ovelle.ini (OVELLE_INI names it while the test runs) and data directory, installed as the
// services, and a reset theBook. The screen fixture builds on it and adds its waiter.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Profile.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/ScopedEnv.h"
#include "tests/support/core/ScriptedDialogs.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/VirtualClock.h"

namespace ovelle {
class Waiter;
}

namespace ovelle::test {

class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture();
    ~ServicesFixture() override;

    // Installs the services again, now with `waiter` (nullptr: none).
    void InstallWithWaiter(Waiter* waiter);

    ScriptedDialogs dialogs;
    InjectedFileFaults fileFaults;  // none unless a test adds them
    VirtualClock clock;
    TempDir dir;
    ScopedEnv ini{"OVELLE_INI", dir.File("Ovelle.ini")};
    std::unique_ptr<Profile> profile = std::make_unique<Profile>(dir.File("Ovelle.ini"));
    std::string dataDir = dir.Path() + "/data/";
};

// theBook as the program starts: reset, never saved, no activity times.
void ResetTheBook();

}  // namespace ovelle::test
