#pragma once
// Failures the file layer can be made to report, for tests of failed saves: a full disk, a
// folder the user may not write in, a file that may not be written. Running as root, the
// system would not refuse these, so the failure is injected where the call is made. The
// program installs none.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovelle {

// Each step is asked about with the path of the file being saved, never a temporary name.
enum class FileStep {
    CreateTemporary,  // the temporary file beside the target
    Write,            // writing new contents
    Flush,            // flushing them to the disk
    Rename,           // renaming the temporary file over the target
    OpenInPlace,      // opening an existing file to write it where it is
    KeepMode,         // giving the new file the old one's permission bits (fchmod)
};

class FileFaults {
public:
    virtual ~FileFaults() = default;
    // The errno value `step` on `path` fails with, or 0 to let it run.
    virtual int Fail(FileStep step, const std::string& path) = 0;
    // A read of up to `size` bytes at `offset` of the file at `path`: the errno it fails with,
    // or 0 to let it run. May lower `size` (not to 0), for the short read a failing disk gives
    // before its error.
    virtual int FailRead(const std::string& path, std::uint64_t offset, std::size_t& size) {
        (void)path;
        (void)offset;
        (void)size;
        return 0;
    }
};

// The installed FileFaults (Services::fileFaults), or nullptr; usable before the services are
// installed (ovelle-tool installs none).
FileFaults* InstalledFileFaults();

// One read(2) of at most `size` bytes from `fd`, which stands at `offset` of the file at `path`,
// as OutsideFile (the one reader of outside files) makes it, so the installed faults reach all:
// the bytes read, 0 at the end, -1 with errno set on a read error. EINTR is retried.
long ReadFileSome(int fd, const std::string& path, std::uint64_t offset, void* to,
                  std::size_t size);

// fsync(2) of `fd`, the file being saved at `path`, as every save makes it: the installed
// faults are asked (FileStep::Flush) as it happens, so a test sees it come before the rename
// that publishes the file. 0, or the errno it failed with.
int SyncFile(int fd, const std::string& path);

// True when the open file `fd` still has the size and modification time it had in `before`,
// and `consumed` bytes, all read, are its whole size: a file that shrank, grew or was rewritten
// while it was read must not pass for one that was read whole.
bool ReadWhole(int fd, const struct stat& before, std::uint64_t consumed);

// The words a reader gives when ReadWhole is false.
inline constexpr const char* kFileChangedWhileRead = "the file changed while it was read";

}  // namespace ovelle
