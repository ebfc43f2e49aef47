// A helper program run apart: what it is given (its arguments, its working folder, no other
// descriptor of ours, signals at their defaults, a process group of its own), the lines it
// reads and writes, and how it ended in words, as the deck import maps them to its summary.
// The children are small shell scripts standing in for a helper.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

struct Ran {
    std::vector<std::string> lines;
    std::string ended;
};

// Starts `script` under /bin/sh in `folder`, writes `input` to it, and reads its lines until
// its output ends (failing after a generous deadline, never waiting on a fixed time).
Ran RunScript(const std::string& script, const std::vector<std::string>& input,
              const std::string& folder = "/") {
    ChildProcess child;
    std::string why;
    EXPECT_TRUE(child.Start({"/bin/sh", "-c", script}, folder, why)) << why;
    for (const std::string& line : input) {
        EXPECT_TRUE(child.WriteLine(line));
    }
    Ran ran;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    ChildProcess* const children[] = {&child};
    bool open = true;
    while (open) {
        ChildProcess::WaitForAny(children, 100);
        open = child.Receive();
        while (std::optional<std::string> line = child.TakeLine()) {
            ran.lines.push_back(*line);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the child did not end: " << script;
            child.Kill();
            break;
        }
    }
    ran.ended = child.Wait();
    return ran;
}

TEST(ChildProcess, LinesGoBothWaysAndTheEndIsPutInWords) {
    struct Case {
        const char* script;
        std::vector<std::string> input;
        std::vector<std::string> lines;
        const char* ended;
    };
    const std::vector<Case> cases = {
        {"read a; echo \"got $a\"; read b; echo \"then $b\"",
         {"one", "two"},
         {"got one", "then two"},
         ""},
        {"echo partial; exit 3", {}, {"partial"}, "exit status 3"},
        {"kill -SEGV $$", {}, {}, "signal 11 (Segmentation fault)"},
        {"kill -ABRT $$", {}, {}, "signal 6 (Aborted)"},
        // Arguments are passed as they are: no shell reads them again.
        {"printf '%s\\n' \"$0\"", {}, {"/bin/sh"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Ran ran = RunScript(c.script, c.input);
        EXPECT_EQ(ran.lines, c.lines);
        EXPECT_EQ(ran.ended, c.ended);
    }
}

TEST(ChildProcess, RunsInItsFolderInAGroupOfItsOwnWithNothingElseOfOurs) {
    test::TempDir dir;
    // A descriptor this process holds open without close-on-exec.
    const int ours = open("/dev/null", O_RDONLY);
    ASSERT_GE(ours, 3);
    const std::string fd = std::to_string(ours);
    const Ran ran = RunScript(
        "pwd -P; if [ -e /proc/self/fd/" + fd +
            " ]; then echo inherited; else echo closed; fi; "
            "set -- $(cut -d ')' -f 2 /proc/$$/stat); [ \"$3\" = $$ ] && echo leader || echo "
            "\"group $3 of $$\"",
        {}, dir.Path());
    close(ours);
    char real[4096];
    ASSERT_NE(realpath(dir.Path().c_str(), real), nullptr);
    EXPECT_EQ(ran.lines, (std::vector<std::string>{real, "closed", "leader"}));
}

TEST(ChildProcess, SignalsThisProcessIgnoresAreTheChildsDefaults) {
    // A program may ignore SIGPIPE or SIGINT; its helper must still end on them.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGINT, &ignore, &before);
    const Ran ran = RunScript("kill -INT $$; echo survived", {});
    sigaction(SIGINT, &before, nullptr);
    EXPECT_EQ(ran.lines, std::vector<std::string>{});
    EXPECT_EQ(ran.ended, "signal 2 (Interrupt)");
}

TEST(ChildProcess, AProgramThatIsNotThereIsNotStarted) {
    test::TempDir dir;
    ChildProcess child;
    std::string why;
    EXPECT_FALSE(child.Start({dir.File("no-such-helper")}, "/", why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(child.Running());
    // A folder that is not there: the child cannot start in it.
    EXPECT_FALSE(child.Start({"/bin/sh", "-c", "true"}, dir.File("gone"), why));
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, WritingToAChildThatEndedFailsWithoutSigpipe) {
    ChildProcess child;
    std::string why;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "exit 0"}, "/", why)) << why;
    ChildProcess* const children[] = {&child};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (child.Receive() && std::chrono::steady_clock::now() < deadline) {
        ChildProcess::WaitForAny(children, 100);
    }
    // SIGPIPE at its default would end this test program here.
    EXPECT_FALSE(child.WriteLine("anyone there?"));
    EXPECT_EQ(child.Wait(), "");
}

TEST(ChildProcess, FinishClosesItsInputAndItEndsByItself) {
    ChildProcess child;
    std::string why;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "while read a; do :; done; exit 4"}, "/", why))
        << why;
    ASSERT_TRUE(child.WriteLine("a job"));
    EXPECT_EQ(child.Finish(30000), "exit status 4");
    EXPECT_FALSE(child.Running());
}

// Whether process `pid` is gone (or only waits to be reaped).
bool Gone(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t close = stat.rfind(')');
    return stat.empty() || close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

TEST(ChildProcess, OneThatDoesNotEndIsEndedWithItsWholeGroup) {
    ChildProcess child;
    std::string why;
    // The helper starts a process of its own, then neither reads nor ends.
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "sleep 600 & echo $!; exec sleep 600"}, "/", why))
        << why;
    ChildProcess* const children[] = {&child};
    std::optional<std::string> pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pid && std::chrono::steady_clock::now() < deadline) {
        ChildProcess::WaitForAny(children, 100);
        child.Receive();
        pid = child.TakeLine();
    }
    ASSERT_TRUE(pid);
    EXPECT_FALSE(Gone(*pid));
    EXPECT_EQ(child.Finish(100), "signal 9 (Killed)");
    // The process it started went with it.
    while (!Gone(*pid) && std::chrono::steady_clock::now() < deadline) {
        usleep(20 * 1000);
    }
    EXPECT_TRUE(Gone(*pid));
}

TEST(ChildProcess, ALineLongerThanALineMayBeComesInPiecesHoweverItArrives) {
    const std::vector<std::string> expected = {std::string(4096, 'x'),
                                               std::string(5000 - 4096, 'x')};
    // All at once.
    EXPECT_EQ(RunScript("head -c 5000 /dev/zero | tr '\\0' x; echo", {}).lines, expected);
    // Its first 3,000 bytes taken in before the rest is written.
    ChildProcess child;
    std::string why;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c",
                             "head -c 3000 /dev/zero | tr '\\0' x; read go; "
                             "head -c 2000 /dev/zero | tr '\\0' x; echo"},
                            "/", why))
        << why;
    ChildProcess* const children[] = {&child};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> lines;
    bool asked = false;
    for (bool open = true; open && std::chrono::steady_clock::now() < deadline;) {
        ChildProcess::WaitForAny(children, 100);
        open = child.Receive();
        while (std::optional<std::string> line = child.TakeLine()) {
            lines.push_back(*line);
        }
        if (!asked) {
            // Nothing whole yet: the 3,000 bytes wait for the rest of their line.
            EXPECT_TRUE(lines.empty());
            asked = child.WriteLine("go");
        }
    }
    EXPECT_EQ(child.Wait(), "");
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace ovelle
