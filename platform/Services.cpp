/*
 * Holds the program's one set of services in a function-local static, which InstallServices
 * overwrites and Svc hands out. It also routes low-level file steps through that set: SyncFile and
 * ReadFileSome first ask an installed FileFaults whether to fail or shorten the step, then make
 * the real system call. ReadWhole checks after a read that the file kept its size and modification
 * time, and DefaultDataDir builds and creates the per-user data directory.
 */
#include "platform/Services.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "platform/FileFaults.h"
#include "platform/UserDirs.h"

namespace ovelle {

namespace {

// The flag lets Svc tell an installed set from the default-constructed one, whose pointers are all
// null.
struct Installed {
    Services services;
    bool done = false;
};

// Built on first call, so code running during static initialisation elsewhere still finds it.
Installed& TheServices() {
    static Installed installed;
    return installed;
}

}  // namespace

const Services& Svc() {
    // Using a service before start-up installed them is a programming error; release builds
    // get the empty set rather than undefined behaviour.
    assert(TheServices().done && "Svc() used before InstallServices()");
    return TheServices().services;
}

void InstallServices(const Services& services) {
    Installed& installed = TheServices();
    installed.services = services;
    installed.done = true;
}

// Unlike Svc this asserts nothing: before installation it yields the default null, so file code
// runs without faults.
FileFaults* InstalledFileFaults() {
    return TheServices().services.fileFaults;
}

int SyncFile(int fd, const std::string& path) {
    if (FileFaults* faults = InstalledFileFaults()) {
        if (const int err = faults->Fail(FileStep::Flush, path)) {
            return err;
        }
    }
    // Returns 0 or the errno of fsync, so callers get an error code from either the fault hook or
    // the real call.
    return fsync(fd) == 0 ? 0 : errno;
}

long ReadFileSome(int fd, const std::string& path, std::uint64_t offset, void* to,
                  std::size_t size) {
    if (FileFaults* faults = InstalledFileFaults()) {
        std::size_t allowed = size;
        if (const int err = faults->FailRead(path, offset, allowed)) {
            errno = err;
            return -1;
        }
        // An allowance of 0, or one not below `size`, leaves the read as asked; size 4096 with
        // allowed 100 reads at most 100 bytes.
        if (allowed != 0 && allowed < size) {
            size = allowed;
        }
    }
    for (;;) {
        const ssize_t n = read(fd, to, size);
        // A signal that arrives before any byte is read retries the read rather than reporting
        // EINTR.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return static_cast<long>(n);
    }
}

bool ReadWhole(int fd, const struct stat& before, std::uint64_t consumed) {
    struct stat now {};
    if (fstat(fd, &now) != 0) {
        return false;
    }
    // Equal size and modification time, plus having consumed exactly the size seen before, count
    // as an unchanged whole read; a failing fstat counts as changed.
    return now.st_size == before.st_size && now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
           consumed == static_cast<std::uint64_t>(before.st_size);
}

std::string DefaultDataDir() {
    const std::string dir = XdgBaseDirectory("XDG_DATA_HOME", ".local/share") + "/ovelle";
    std::string why;
    // A directory that cannot be made is reported later, when a log cannot be opened in it.
    MakeDirectories(dir, why);
    return dir + "/";
}

}  // namespace ovelle
