#pragma once
// A helper program run apart from this one, so that a fault in the libraries it runs on outside
// input ends the helper, not the learner's program: started by posix_spawn from an argument
// list (no shell), in a working folder of the caller's choosing, in a process group of its own,
// with every other descriptor closed and signals at their defaults. Its standard input and
// output are one socket to this process (writing to a helper that died raises no SIGPIPE here);
// its standard error is this process's. Lines go to it and come back from it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace ovelle {

class ChildProcess {
public:
    ChildProcess() = default;
    // A child still running is ended (SIGKILL to its group) and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // `argv[0]` is the program's path. False, with `why` in the user's words, when it cannot be
    // started (no such program, not executable, no resources).
    bool Start(const std::vector<std::string>& argv, const std::string& folder, std::string& why);
    bool Running() const { return m_pid > 0; }

    // Writes `line` and '\n'; false when the child no longer reads.
    bool WriteLine(std::string_view line);

    // Takes in what the child has written so far, without waiting; false once its output has
    // ended (it exited, or closed it).
    bool Receive();
    // The next whole line taken in, without its '\n'. A line longer than 4,096 bytes comes in
    // pieces of 4,096 bytes, however its bytes arrived.
    std::optional<std::string> TakeLine();

    // Ends the child at once: SIGKILL to its process group.
    void Kill();
    // Reaps the child (after its output ended, or Kill); how it ended (ExitInWords).
    std::string Wait();
    // Closes its input so it ends by itself; waits up to `timeoutMs`, then ends it (Kill).
    // Returns what Wait returns.
    std::string Finish(int timeoutMs);

    // Waits until one of `children` that is running has written something or ended, or
    // `timeoutMs` has passed.
    static void WaitForAny(std::span<ChildProcess* const> children, int timeoutMs);

private:
    pid_t m_pid = -1;
    int m_socket = -1;
    std::string m_received;
    bool m_ended = false;
};

// How a child that ended with wait status `status` ended, in the user's words: empty for exit
// status 0, else "exit status 3" or "signal 11 (Segmentation fault)".
std::string ExitInWords(int status);

// The path of the program `name` in the folder of the program running now (read from
// /proc/self/exe), where helper programs are installed beside it.
std::string ProgramBesideThisOne(const std::string& name);

}  // namespace ovelle
