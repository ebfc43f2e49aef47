/*
 * Starts a program with posix_spawn, with its output and error sent to truncated files and this
 * process's environment, then waits for it; a failed start or an abnormal end becomes a gtest
 * failure and -1.
 */
#include "tests/support/core/Spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ovelle::test {

int RunAndWait(const std::vector<std::string>& words, const std::string& stdoutPath,
               const std::string& stderrPath) {
    // argv needs writable char* pointers, so the words are copied; the copy must live until
    // posix_spawn has returned, since argv points into it.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (auto& word : copy) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    // posix_spawn, unlike posix_spawnp, takes argv[0] as a path and does not search PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return -1;
    }
    int status = 0;
    // A child ended by a signal is not WIFEXITED, so it also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        ADD_FAILURE() << argv[0] << " did not exit normally";
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace ovelle::test
