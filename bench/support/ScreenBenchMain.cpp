/*
 * Sets up the process for screen benchmarks and then runs them. A folder made with mkdtemp holds
 * the profile file and the data folder. Services that use the test dialogs, the chosen clock and a
 * matching waiter are installed before Google Benchmark parses the command line and runs. The
 * ScratchDir lives on RunScreenBenchmarks's stack, so its folder is removed when that function
 * returns, which is after the summary has run.
 */
#include "bench/support/ScreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/qt/QtWaiter.h"
#include "tests/support/core/VirtualClock.h"
#include "tests/support/core/YesDialogs.h"

namespace ovelle::bench {

namespace {

// A folder of its own under /tmp, removed with everything in it however the run ends.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/ovelle-bench-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder it made; if it
        // fails, m_path stays empty, and RunScreenBenchmarks reads that as no folder.
        if (mkdtemp(pattern) != nullptr) {
            m_path = pattern;
        }
    }
    ~ScratchDir() {
        if (!m_path.empty()) {
            std::error_code ec;
            // The error_code overload keeps a failed removal from throwing out of a destructor.
            std::filesystem::remove_all(m_path, ec);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return m_path; }  // empty: none could be made

private:
    std::string m_path;
};

}  // namespace

int RunScreenBenchmarks(int argc, char** argv, BenchClock clock,
                        const std::function<void()>& summary) {
    // The last argument, 0, keeps any QT_QPA_PLATFORM already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const ScratchDir scratch;
    if (scratch.Path().empty()) {
        return 1;
    }
    test::YesDialogs dialogs;
    SystemClock systemClock;
    test::VirtualClock steppingClock;
    std::unique_ptr<QtWaiter> waiter;
    // With the stepping clock, the waiter advances the virtual clock by each pause it is asked for
    // instead of sleeping.
    if (clock == BenchClock::Stepping) {
        waiter = std::make_unique<QtWaiter>(
            steppingClock, [&steppingClock](std::int64_t ms) { steppingClock.AdvanceMs(ms); });
    } else {
        waiter = std::make_unique<QtWaiter>();
    }
    Profile profile(scratch.Path() + "/Ovelle.ini");
    Services services;
    services.dialogs = &dialogs;
    services.clock = clock == BenchClock::Stepping ? static_cast<Clock*>(&steppingClock)
                                                   : static_cast<Clock*>(&systemClock);
    services.profile = &profile;
    services.waiter = waiter.get();
    services.dataDir = scratch.Path() + "/";
    // Installed before benchmark::Initialize so every registered benchmark runs against these
    // services; the locals they point to outlive the run because this function returns only after
    // it.
    InstallServices(services);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary) {
        summary();
    }
    return 0;
}

}  // namespace ovelle::bench
