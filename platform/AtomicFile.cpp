#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileFaults.h"
#include "platform/PathParts.h"

namespace ovelle {

namespace {

// The errno a test made `step` fail with, or 0.
int Injected(FileStep step, const std::string& path) {
    FileFaults* faults = InstalledFileFaults();
    return faults != nullptr ? faults->Fail(step, path) : 0;
}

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

// The answers of a file system that has no permission bits to set, as opposed to a refusal.
bool CannotKeepModes(int err) {
    return err == ENOSYS || err == EOPNOTSUPP || err == EPERM;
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

// Six characters as mkstemp makes them.
std::string RandomSuffix() {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string suffix(6, 'X');
    for (char& c : suffix) {
        c = kChars[random() % (sizeof kChars - 1)];
    }
    return suffix;
}

// When this program started: a temporary file older than that cannot be one it is writing.
const std::time_t kProgramStart = std::time(nullptr);

bool IsTemporarySuffix(std::string_view suffix) {
    if (suffix.size() != 6) {
        return false;
    }
    for (const char c : suffix) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

// Removes the temporary files of this file (`namePrefix` + six characters in `dir`) that a save
// killed before it could rename or remove them left behind: only ordinary files older than
// this program that no process holds locked, as every save holds its own.
void RemoveStaleTemporaries(const std::string& dir, const std::string& namePrefix) {
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (!entryName.starts_with(namePrefix) ||
            !IsTemporarySuffix(entryName.substr(namePrefix.size()))) {
            continue;
        }
        const int fd =
            openat(dirfd(listing), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < kProgramStart &&
            flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dirfd(listing), entry->d_name, 0);
        }
        close(fd);
    }
    closedir(listing);
}

// A file's descriptor as a sink. The first failed write is kept: nothing after it reaches
// the file, so the file can never hold the bytes around a gap.
class FdSink final : public ByteSink {
public:
    FdSink(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    bool Write(std::span<const std::uint8_t> bytes) override {
        if (m_error != 0) {
            return false;
        }
        if (const int injected = Injected(FileStep::Write, m_path)) {
            m_error = injected;
            return false;
        }
        if (!WriteAll(m_fd, bytes)) {
            m_error = errno != 0 ? errno : EIO;
            return false;
        }
        m_written += bytes.size();
        return true;
    }

    int Error() const { return m_error; }
    std::uint64_t Written() const { return m_written; }

private:
    int m_fd;
    std::string m_path;
    int m_error = 0;
    std::uint64_t m_written = 0;
};

// Counts the bytes it is given and keeps none.
class CountingSink final : public ByteSink {
public:
    bool Write(std::span<const std::uint8_t> bytes) override {
        m_count += bytes.size();
        return true;
    }
    std::uint64_t Count() const { return m_count; }

private:
    std::uint64_t m_count = 0;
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
        if (!m_kept && !m_path.empty()) {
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
    // Gives an unnamed file (O_TMPFILE) a name beginning with `prefix`, locked as a named
    // temporary file is; false with errno set when it cannot be had.
    bool LinkAs(const std::string& prefix) {
        flock(m_fd, LOCK_EX | LOCK_NB);
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = prefix + RandomSuffix();
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_path = std::move(name);
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

private:
    int m_fd;
    std::string m_path;
    bool m_kept = false;
};

}  // namespace

std::string WhyReadOnly(const std::string& path) {
    const std::string target = ResolveLink(path);
    const std::string folder = DirectoryPart(target);
    const std::string dir = folder.empty() ? "." : folder;
    const bool folderWritable = access(dir.c_str(), W_OK) == 0;
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        return folderWritable || errno != ENOENT ? "" : kFolderReadOnly;
    }
    if (access(target.c_str(), W_OK) == 0) {
        return "";
    }
    return folderWritable && errno != EROFS ? kFileReadOnly : kFolderReadOnly;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& why) {
    return WriteFileAtomicallyWith(
        path, [bytes](ByteSink& sink, std::string&) { return sink.Write(bytes); }, why);
}

namespace {

// Gives the complete temporary file the name `target`, which nothing may have; errno set when
// it cannot.
bool PlaceNew(TempFile& temp, const std::string& target) {
    if (temp.Path().empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(temp.Fd());
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    if (renameat2(AT_FDCWD, temp.Path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace rename: a second name, which fails as well when the
    // name is taken, and the temporary one dropped.
    if (link(temp.Path().c_str(), target.c_str()) != 0) {
        return false;
    }
    unlink(temp.Path().c_str());
    return true;
}

// WriteFileAtomicallyWith, or with `replace` false WriteNewFileAtomicallyWith; `tempRefused`
// tells whether it failed because the temporary file could not be made for want of rights.
bool WriteAtomically(const std::string& path, const FileProducer& produce, std::string& why,
                     bool& tempRefused, bool replace = true) {
    tempRefused = false;
    if (path.empty()) {
        why = std::strerror(ENOENT);
        return false;
    }
    const std::string target = replace ? ResolveLink(path) : path;

    struct stat old {};
    const bool exists = (replace ? stat(target.c_str(), &old) : lstat(target.c_str(), &old)) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        why = std::strerror(EISDIR);
        return false;
    }
    if (exists && !replace) {
        why = std::strerror(EEXIST);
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
    const std::string prefix =
        (slash == std::string::npos ? std::string() : dir) + "." + name + ".";
    RemoveStaleTemporaries(dir, "." + name + ".");

    std::string tempPath;
    int fd = -1;
    if (const int injected = Injected(FileStep::CreateTemporary, target)) {
        errno = injected;
    } else {
        // Unnamed until it is complete: a save killed on the way leaves nothing behind.
        fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            // A file system without unnamed files: a named one, locked while it is written
            // so that a later save can tell one left by a killed save from one in use.
            tempPath = prefix + "XXXXXX";
            fd = mkostemp(tempPath.data(), O_CLOEXEC);
            if (fd >= 0) {
                flock(fd, LOCK_EX | LOCK_NB);
            }
        }
    }
    if (fd < 0) {
        tempRefused = errno == EACCES || errno == EPERM;
        why = tempRefused || errno == EROFS ? kFolderReadOnly : std::strerror(errno);
        return false;
    }
    TempFile temp(fd, tempPath);
    auto fail = [&why](int err) {
        why = std::strerror(err);
        return false;
    };

    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    const int injectedMode = Injected(FileStep::KeepMode, target);
    if (injectedMode != 0 || fchmod(temp.Fd(), mode) != 0) {
        const int err = injectedMode != 0 ? injectedMode : errno;
        // FAT and other file systems reached through FUSE keep no modes and say so; the
        // contents are what matters, as a plain copy there shows.
        if (!CannotKeepModes(err)) {
            return fail(err);
        }
    }
    FdSink sink(temp.Fd(), target);
    std::string produceWhy;
    const bool produced = produce(sink, produceWhy);
    if (sink.Error() != 0) {
        return fail(sink.Error());
    }
    if (!produced) {
        why = produceWhy.empty() ? std::strerror(ECANCELED) : produceWhy;
        return false;
    }
    if (const int err = SyncFile(temp.Fd(), target)) {
        return fail(err);
    }
    if (const int injected = Injected(FileStep::Rename, target)) {
        return fail(injected);
    }
    if (!replace) {
        if (!PlaceNew(temp, target)) {
            return fail(errno);
        }
    } else {
        if (temp.Path().empty() && !temp.LinkAs(prefix)) {
            return fail(errno);
        }
        if (rename(temp.Path().c_str(), target.c_str()) != 0) {
            return fail(errno);
        }
    }
    temp.Keep();
    // The rename has put the file in place; a failed close cannot take that back.
    temp.Close();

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

// Writes `bytes` at `offset`, whole; false with errno set.
bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The new contents going in place: their first `held` bytes are kept in memory, the rest
// written behind them, so that the file keeps its unreadable start until everything else is
// there.
class HoldingSink final : public ByteSink {
public:
    HoldingSink(int fd, std::string path, std::size_t held)
        : m_fd(fd), m_path(std::move(path)), m_heldSize(held) {}

    bool Write(std::span<const std::uint8_t> bytes) override {
        if (m_error != 0) {
            return false;
        }
        if (const int injected = Injected(FileStep::Write, m_path)) {
            m_error = injected;
            return false;
        }
        const std::size_t hold = std::min(bytes.size(), m_heldSize - m_held.size());
        m_held.insert(m_held.end(), bytes.begin(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(hold));
        const std::span<const std::uint8_t> rest = bytes.subspan(hold);
        if (!rest.empty() && !WriteAllAt(m_fd, rest, m_written + hold)) {
            m_error = errno != 0 ? errno : EIO;
            return false;
        }
        m_written += bytes.size();
        return true;
    }

    int Error() const { return m_error; }
    std::uint64_t Written() const { return m_written; }
    const std::vector<std::uint8_t>& Held() const { return m_held; }

private:
    int m_fd;
    std::string m_path;
    std::size_t m_heldSize;
    std::vector<std::uint8_t> m_held;
    int m_error = 0;
    std::uint64_t m_written = 0;
};

// Rewrites the existing regular file `target` from its first byte. The file first gets
// `unreadableStart` as its first bytes (made to reach the disk before anything else), then the
// new contents after them, and the new first bytes last: cut off anywhere before that, the
// file is one every reader refuses, never a mix of the new contents and the old that might
// pass for a book.
SaveOutcome WriteInPlace(const std::string& target, const FileProducer& produce,
                         std::span<const std::uint8_t> unreadableStart, std::string& why) {
    auto failed = [&why](int err, SaveOutcome outcome) {
        why = std::strerror(err);
        return outcome;
    };
    struct stat st {};
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return SaveOutcome::FailedUnchanged;  // nothing to write in place: keep the first reason
    }
    CountingSink counter;
    std::string produceWhy;
    if (!produce(counter, produceWhy)) {
        why = produceWhy.empty() ? std::strerror(ECANCELED) : produceWhy;
        return SaveOutcome::FailedUnchanged;
    }
    const std::uint64_t size = counter.Count();
    // Contents shorter than the unreadable start are written straight.
    const std::span<const std::uint8_t> marker =
        size >= unreadableStart.size() ? unreadableStart : std::span<const std::uint8_t>();

    int fd = -1;
    if (const int injected = Injected(FileStep::OpenInPlace, target)) {
        errno = injected;
    } else {
        fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            return SaveOutcome::FailedUnchanged;  // the folder's being read-only says it
        }
        return failed(errno, SaveOutcome::FailedUnchanged);
    }
    TempFile file(fd, target);
    file.Keep();
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return failed(EINVAL, SaveOutcome::FailedUnchanged);
    }
    if (size > static_cast<std::uint64_t>(opened.st_size)) {
        // A full disk must fail here, before an old byte is overwritten. File systems that
        // cannot reserve room are written without.
        // A file size limit of the process would stop the writes half-way just the same.
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            size > limit.rlim_cur) {
            return failed(EFBIG, SaveOutcome::FailedUnchanged);
        }
        // The file keeps its length meanwhile: cut off here, it is the old file still.
        if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS) {
            const int err = errno;
            if (ftruncate(fd, opened.st_size) != 0) {
                return failed(err, SaveOutcome::FailedPartWritten);
            }
            return failed(err, SaveOutcome::FailedUnchanged);
        }
    }
    if (!marker.empty()) {
        if (const int injected = Injected(FileStep::Write, target)) {
            return failed(injected, SaveOutcome::FailedUnchanged);
        }
        if (!WriteAllAt(fd, marker, 0)) {
            return failed(errno, SaveOutcome::FailedPartWritten);
        }
        if (fdatasync(fd) != 0) {
            return failed(errno, SaveOutcome::FailedPartWritten);
        }
    }
    HoldingSink sink(fd, target, marker.size());
    produceWhy.clear();
    const bool produced = produce(sink, produceWhy);
    if (sink.Error() != 0) {
        return failed(sink.Error(), SaveOutcome::FailedPartWritten);
    }
    if (!produced || sink.Written() != size) {
        why = produceWhy.empty() ? std::strerror(ECANCELED) : produceWhy;
        return SaveOutcome::FailedPartWritten;
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        return failed(errno, SaveOutcome::FailedPartWritten);
    }
    if (const int err = SyncFile(fd, target)) {
        return failed(err, SaveOutcome::FailedPartWritten);
    }
    if (!marker.empty()) {
        if (const int injected = Injected(FileStep::Write, target)) {
            return failed(injected, SaveOutcome::FailedPartWritten);
        }
        if (!WriteAllAt(fd, sink.Held(), 0) || fsync(fd) != 0) {
            return failed(errno, SaveOutcome::FailedPartWritten);
        }
    }
    if (!file.Close()) {
        return failed(errno, SaveOutcome::FailedPartWritten);
    }
    why.clear();
    return SaveOutcome::WrittenInPlace;
}

}  // namespace

bool WriteFileAtomicallyWith(const std::string& path, const FileProducer& produce,
                             std::string& why) {
    bool tempRefused = false;
    return WriteAtomically(path, produce, why, tempRefused);
}

bool WriteNewFileAtomicallyWith(const std::string& path, const FileProducer& produce,
                                std::string& why) {
    bool tempRefused = false;
    return WriteAtomically(path, produce, why, tempRefused, false);
}

SaveOutcome WriteFileAtomicallyOrInPlaceWith(const std::string& path, const FileProducer& produce,
                                             std::string& why,
                                             std::span<const std::uint8_t> unreadableStart) {
    bool tempRefused = false;
    if (WriteAtomically(path, produce, why, tempRefused)) {
        return SaveOutcome::Replaced;
    }
    if (!tempRefused) {
        return SaveOutcome::FailedUnchanged;
    }
    return WriteInPlace(ResolveLink(path), produce, unreadableStart, why);
}

}  // namespace ovelle
