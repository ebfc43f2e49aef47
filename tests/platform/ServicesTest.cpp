/*
 * Tests the process-wide service registry and the data-folder lookup. InstallServices stores a
 * Services value, and Svc hands back the same pointers and fields. Each test installs fakes
 * (scripted dialogs, a virtual clock, a profile in a temporary folder) and installs an empty
 * Services again before returning, so nothing points at freed objects. DefaultDataDir picks the
 * per-user data folder from XDG_DATA_HOME or HOME and creates missing folders with owner-only
 * rights.
 */
#include "platform/Services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Profile.h"
#include "tests/support/core/ScopedEnv.h"
#include "tests/support/core/ScriptedDialogs.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/VirtualClock.h"

namespace ovelle {
namespace {

using test::TempDir;

// Keeps only the permission bits and masks off the file-type bits, so the result compares directly
// with 0700 or 0755.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(Services, InstalledServicesAreTheOnesHandedOut) {
    TempDir dir;
    test::ScriptedDialogs dialogs;
    test::VirtualClock clock(1000);
    Profile profile(dir.File("Ovelle.ini"));
    Services s;
    s.dialogs = &dialogs;
    s.clock = &clock;
    s.profile = &profile;
    s.dataDir = dir.Path() + "/";
    InstallServices(s);
    EXPECT_EQ(Svc().dialogs, &dialogs);
    EXPECT_EQ(Svc().clock->Now(), 1000);
    EXPECT_EQ(Svc().profile->Path(), dir.File("Ovelle.ini"));
    EXPECT_EQ(Svc().waiter, nullptr);
    EXPECT_EQ(Svc().dataDir, dir.Path() + "/");
    InstallServices(Services{});  // nothing here may outlive the test
    EXPECT_EQ(Svc().dialogs, nullptr);
}

// Runs in a fresh process, where nothing has been installed yet.
TEST(ServicesDeathTest, UsingServicesBeforeInstallationIsCaught) {
    // The threadsafe style re-runs the test binary for the child, so Svc starts uninstalled there.
    // Release builds then see empty services, and debug builds die with the message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef NDEBUG
    EXPECT_EXIT(std::exit(Svc().dialogs == nullptr && Svc().clock == nullptr ? 0 : 1),
                testing::ExitedWithCode(0), "");
#else
    EXPECT_DEATH(Svc(), "before InstallServices");
#endif
}

TEST(DefaultDataDir, IsMadePrivateWhenMissing) {
    TempDir dir;
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // A relative XDG_DATA_HOME is ignored like an unset one and HOME/.local/share is used instead.
    // A trailing slash does not get doubled.
    const Case cases[] = {
        {dir.File("data"), dir.File("data/ovelle/")},
        {dir.File("data2") + "/", dir.File("data2/ovelle/")},
        {std::string("relative"), dir.File("home/.local/share/ovelle/")},
        {std::nullopt, dir.File("home/.local/share/ovelle/")},
    };
    test::ScopedEnv home("HOME", dir.File("home"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DefaultDataDir(), c.expected);
        EXPECT_EQ(ModeOf(c.expected), 0700u);
    }
    // Parent folders created under HOME are also made 0700, not just the final one.
    EXPECT_EQ(ModeOf(dir.File("home/.local")), 0700u);
}

TEST(DefaultDataDir, LeavesAnExistingDirectoryAsItIs) {
    TempDir dir;
    // The chmod is needed because the umask may have cleared bits at mkdir. DefaultDataDir must
    // then leave the 0755 as it found it.
    ASSERT_EQ(mkdir(dir.File("ovelle").c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.File("ovelle").c_str(), 0755), 0);
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.Path());
    EXPECT_EQ(DefaultDataDir(), dir.File("ovelle/"));
    EXPECT_EQ(ModeOf(dir.File("ovelle")), 0755u);
}

}  // namespace
}  // namespace ovelle
