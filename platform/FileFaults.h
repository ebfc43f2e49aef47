#pragma once
// Failures the file layer can be made to report, for tests of failed saves: a full disk, a
// folder the user may not write in, a file that may not be written. Running as root, the
// system would not refuse these, so the failure is injected where the call is made. The
// program installs none.

#include <string>

namespace ovelle {

// Each step is asked about with the path of the file being saved, never a temporary name.
enum class FileStep {
    CreateTemporary,  // the temporary file beside the target
    Write,            // writing new contents
    Flush,            // flushing them to the disk
    Rename,           // renaming the temporary file over the target
    OpenInPlace,      // opening an existing file to write it where it is
};

class FileFaults {
public:
    virtual ~FileFaults() = default;
    // The errno value `step` on `path` fails with, or 0 to let it run.
    virtual int Fail(FileStep step, const std::string& path) = 0;
};

// The installed FileFaults (Services::fileFaults), or nullptr; usable before the services are
// installed (ovelle-tool installs none).
FileFaults* InstalledFileFaults();

}  // namespace ovelle
