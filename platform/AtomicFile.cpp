#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace ovelle {

namespace {

// Permission bits a newly created file gets (0666 less the umask), read without changing the
// process umask, which other threads may rely on.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return 0600;  // the safe choice when the umask cannot be learnt
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replacing a symbolic link would cut it off from the file it names; replace that file.
std::string ResolveLink(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (real != nullptr) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return path;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& why) {
    if (path.empty()) {
        why = std::strerror(ENOENT);
        return false;
    }
    const std::string target = ResolveLink(path);

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        why = std::strerror(EISDIR);
        return false;
    }

    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        why = std::strerror(EISDIR);
        return false;
    }
    // Leave room for the dot and the unique suffix within the longest name a directory holds.
    if (name.size() > NAME_MAX - 8) {
        name.resize(NAME_MAX - 8);
    }
    std::string tempPath =
        (slash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";

    const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    auto fail = [&](int err, bool open) {
        if (open) {
            close(fd);
        }
        unlink(tempPath.c_str());
        why = std::strerror(err);
        return false;
    };

    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    if (fchmod(fd, mode) != 0) {
        return fail(errno, true);
    }
    if (!WriteAll(fd, bytes)) {
        return fail(errno, true);
    }
    if (fsync(fd) != 0) {
        return fail(errno, true);
    }
    if (close(fd) != 0) {
        return fail(errno, false);
    }
    if (rename(tempPath.c_str(), target.c_str()) != 0) {
        return fail(errno, false);
    }

    // Make the rename itself durable. The new file is in place whatever happens here, so a
    // directory that cannot be synced (some file systems refuse) does not undo the save.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    why.clear();
    return true;
}

}  // namespace ovelle
