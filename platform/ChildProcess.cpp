/*
 * Runs a helper with one end of a socket pair as its standard input and output. Start spawns it
 * and keeps the other end, WriteLine sends lines, Receive drains whatever is waiting into
 * m_received without blocking, and TakeLine splits that buffer into lines. Wait reaps the child
 * and closes the socket; Finish half-closes it, drains output until it ends or time runs out, then
 * waits. m_pid above zero marks a started, unreaped child, and m_ended marks output that has
 * ended.
 */
#include "platform/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

// Passed to posix_spawn, so the helper gets this process's environment.
extern char** environ;

namespace ovelle {
namespace {

// The largest piece TakeLine hands back; the rest of a longer line follows as further pieces.
constexpr std::size_t kLongestLine = 4096;

// The signals a helper must meet at their defaults whatever this program does with them (a
// program that ignores SIGPIPE would pass that on).
constexpr int kDefaultSignals[] = {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD};

}  // namespace

// A child that called exit(3) gives "exit status 3"; a status neither exited nor signalled (a
// stopped child) gives "an unknown end".
std::string ExitInWords(int status) {
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        return code == 0 ? std::string() : "exit status " + std::to_string(code);
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        return "signal " + std::to_string(signal) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    return "an unknown end";
}

std::string ProgramBesideThisOne(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return name;
    }
    return (self.parent_path() / name).string();
}

// Kill comes first because Wait blocks in waitpid until the child is gone.
ChildProcess::~ChildProcess() {
    if (Running()) {
        Kill();
        Wait();
    }
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& folder,
                         std::string& why) {
    if (Running() || argv.empty()) {
        why = "it is already running";
        return false;
    }
    int sockets[2];
    // SOCK_CLOEXEC keeps both ends out of other programs; dup2 in the child gives fds 0 and 1
    // without that flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        why = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 1);
    // Nothing else of this program's (books, the review file, the display) goes with it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : kDefaultSignals) {
        sigaddset(&defaults, s);
    }
    // An empty mask unblocks whatever this process blocks; the default set resets the listed
    // handlers.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 makes a new group whose id is the child's pid, which Kill reaches as -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the child's end must go, or recv would never see end of stream after
    // the child exits.
    close(sockets[1]);
    if (spawned != 0) {
        close(sockets[0]);
        why = std::strerror(spawned);
        return false;
    }
    m_pid = pid;
    m_socket = sockets[0];
    m_received.clear();
    m_ended = false;
    return true;
}

bool ChildProcess::WriteLine(std::string_view line) {
    if (!Running() || m_ended) {
        return false;
    }
    std::string bytes(line);
    bytes += '\n';
    std::size_t done = 0;
    while (done < bytes.size()) {
        // With MSG_NOSIGNAL a dead reader gives EPIPE instead of SIGPIPE. The loop finishes
        // partial sends, and the blocking socket can stall here while the child does not read.
        const ssize_t n = send(m_socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ChildProcess::Receive() {
    if (!Running() || m_ended) {
        return false;
    }
    char buffer[4096];
    for (;;) {
        // MSG_DONTWAIT makes only this call non-blocking. A return of 0, the peer closing, or any
        // error other than EINTR or EAGAIN marks the output ended.
        const ssize_t n = recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            m_received.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        m_ended = true;
        return false;
    }
}

std::optional<std::string> ChildProcess::TakeLine() {
    const std::size_t end = m_received.find('\n');
    // A longer line comes in pieces, however its bytes arrived.
    if (end == std::string::npos ? m_received.size() >= kLongestLine : end > kLongestLine) {
        std::string piece = m_received.substr(0, kLongestLine);
        m_received.erase(0, kLongestLine);
        return piece;
    }
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string line = m_received.substr(0, end);
    m_received.erase(0, end + 1);
    return line;
}

void ChildProcess::Kill() {
    if (Running()) {
        // The whole group first, so the helper's own children die too, then the child itself by
        // pid.
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
    }
}

std::string ChildProcess::Wait() {
    if (!Running()) {
        return {};
    }
    int status = 0;
    // Only EINTR is retried; with any other failure status stays 0 and the result is empty.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    close(m_socket);
    m_socket = -1;
    return ExitInWords(status);
}

std::string ChildProcess::Finish(int timeoutMs) {
    if (!Running()) {
        return {};
    }
    // Only the writing half is closed: the child reads end of file while its output can still be
    // read here.
    shutdown(m_socket, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Its output ends when it exits.
    while (Receive()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            Kill();
            break;
        }
        pollfd p{m_socket, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    // Lines already received stay in m_received for TakeLine after this.
    return Wait();
}

void ChildProcess::WaitForAny(std::span<ChildProcess* const> children, int timeoutMs) {
    std::vector<pollfd> fds;
    for (const ChildProcess* c : children) {
        // A child whose output ended is left out, since its socket would wake poll at once.
        if (c != nullptr && c->Running() && !c->m_ended) {
            fds.push_back({c->m_socket, POLLIN, 0});
        }
    }
    if (fds.empty()) {
        return;
    }
    // A retry after EINTR starts the full timeoutMs again.
    while (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno == EINTR) {
    }
}

}  // namespace ovelle
