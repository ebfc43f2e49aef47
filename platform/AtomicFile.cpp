#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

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

// The temporary file's descriptor as a sink. The first failed write is kept: nothing after
// it reaches the file, so the file can never hold the bytes around a gap.
class TempFileSink final : public ByteSink {
public:
    explicit TempFileSink(int fd) : m_fd(fd) {}

    bool Write(std::span<const std::uint8_t> bytes) override {
        if (m_error != 0) {
            return false;
        }
        if (!WriteAll(m_fd, bytes)) {
            m_error = errno != 0 ? errno : EIO;
            return false;
        }
        return true;
    }

    int Error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

// Closes and removes the temporary file unless it has been renamed into place, also when
// the producer throws.
class TempFile {
public:
    TempFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~TempFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        if (!m_kept) {
            unlink(m_path.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    // Closes the descriptor; the errno of a failure is left for the caller.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }
    void Keep() { m_kept = true; }

private:
    int m_fd;
    std::string m_path;
    bool m_kept = false;
};

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& why) {
    return WriteFileAtomicallyWith(
        path, [bytes](ByteSink& sink, std::string&) { return sink.Write(bytes); }, why);
}

bool WriteFileAtomicallyWith(const std::string& path, const FileProducer& produce,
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
    TempFile temp(fd, tempPath);
    auto fail = [&why](int err) {
        why = std::strerror(err);
        return false;
    };

    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    if (fchmod(temp.Fd(), mode) != 0) {
        return fail(errno);
    }
    TempFileSink sink(temp.Fd());
    std::string produceWhy;
    const bool produced = produce(sink, produceWhy);
    if (sink.Error() != 0) {
        return fail(sink.Error());
    }
    if (!produced) {
        why = produceWhy.empty() ? std::strerror(ECANCELED) : produceWhy;
        return false;
    }
    if (fsync(temp.Fd()) != 0) {
        return fail(errno);
    }
    if (!temp.Close()) {
        return fail(errno);
    }
    if (rename(temp.Path().c_str(), target.c_str()) != 0) {
        return fail(errno);
    }
    temp.Keep();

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
