// Why a file may not be replaced, as a user without special rights meets it: the file's own
// rights, its folder's, and a link's target rather than the link. Root may write anything, so
// the table runs in a child process that has become the unprivileged user "nobody".

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

namespace fs = std::filesystem;
using test::BytesOf;
using test::TempDir;
using test::WriteAllBytes;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The answers for `paths` in a child process that has dropped root's rights (the test's own
// process when it has none); nullopt when rights cannot be dropped here.
std::optional<std::vector<std::string>> AnswersAsUser(const std::vector<std::string>& paths) {
    const bool root = geteuid() == 0;
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        if (root && (setgroups(0, nullptr) != 0 || setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
                     setresuid(kNobody, kNobody, kNobody) != 0)) {
            _exit(3);
        }
        std::string out;
        for (const std::string& path : paths) {
            out += WhyReadOnly(path) + '\n';
        }
        const bool written = write(fds[1], out.data(), out.size()) == ssize_t(out.size());
        _exit(written ? 0 : 4);
    }
    close(fds[1]);
    std::string all;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        all.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> answers;
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1) {
        answers.push_back(all.substr(start, end - start));
    }
    return answers;
}

TEST(WhyReadOnly, SaysWhatStandsInTheUsersWay) {
    TempDir dir;
    const std::string open = dir.File("open");  // a folder the user may write
    const std::string shut = dir.File("shut");  // one the user may not
    fs::create_directories(open);
    fs::create_directories(shut);
    WriteAllBytes(open + "/free.sdz", BytesOf("book"));
    WriteAllBytes(open + "/locked.sdz", BytesOf("book"));
    WriteAllBytes(shut + "/free.sdz", BytesOf("book"));
    WriteAllBytes(shut + "/locked.sdz", BytesOf("book"));
    fs::create_symlink(open + "/locked.sdz", open + "/link to locked.sdz");
    fs::create_symlink(open + "/locked.sdz", shut + "/link to locked.sdz");
    fs::create_symlink(open + "/free.sdz", shut + "/link to free.sdz");
    fs::create_symlink(shut + "/locked.sdz", open + "/link into shut.sdz");
    const auto owned = [](const std::string& path, mode_t mode) {
        if (geteuid() == 0) {
            ASSERT_EQ(lchown(path.c_str(), kNobody, kNoGroup), 0) << path;
        }
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    };
    owned(dir.Path(), 0755);
    owned(open, 0755);
    owned(open + "/free.sdz", 0644);
    owned(open + "/locked.sdz", 0444);
    owned(shut + "/free.sdz", 0644);
    owned(shut + "/locked.sdz", 0444);
    owned(shut, 0555);

    struct Row {
        std::string path;
        std::string why;
    };
    const std::vector<Row> rows = {
        {open + "/free.sdz", ""},
        {open + "/locked.sdz", kFileReadOnly},
        {open + "/new.sdz", ""},
        // A file the user may write in a folder they may not: rewritten where it is.
        {shut + "/free.sdz", ""},
        {shut + "/locked.sdz", kFolderReadOnly},
        {shut + "/new.sdz", kFolderReadOnly},
        // A link is judged by the file it leads to and that file's folder.
        {open + "/link to locked.sdz", kFileReadOnly},
        {shut + "/link to locked.sdz", kFileReadOnly},
        {shut + "/link to free.sdz", ""},
        {open + "/link into shut.sdz", kFolderReadOnly},
    };
    std::vector<std::string> paths;
    for (const Row& row : rows) {
        paths.push_back(row.path);
    }
    const auto answers = AnswersAsUser(paths);
    if (!answers) {
        GTEST_SKIP() << "cannot become an unprivileged user here";
    }
    ASSERT_EQ(answers->size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ((*answers)[i], rows[i].why) << rows[i].path;
    }
    chmod(shut.c_str(), 0755);  // so the folder can be removed
}

}  // namespace
}  // namespace ovelle
