#pragma once
// A file system of a few pages mounted for one test, so that a full disk is a real one: the
// writes fail with ENOSPC where they fail for a user. Needs the right to mount (root); Active()
// tells whether the mount was made, and the test skips otherwise.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/support/core/TempDir.h"

namespace ovelle::test {

class TinyTmpfs {
public:
    explicit TinyTmpfs(const std::string& size = "64k") : m_path(m_dir.File("fs")) {
        if (mkdir(m_path.c_str(), 0755) == 0) {
            const std::string options = "size=" + size + ",mode=0755";
            m_mounted = mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        }
    }
    ~TinyTmpfs() {
        if (m_mounted) {
            umount2(m_path.c_str(), MNT_DETACH);
        }
    }
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;

    bool Active() const { return m_mounted; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    // Fills what room is left with a file of its own, so that the next write that needs a
    // new page fails.
    void Fill() const {
        const std::string filler = File(".filler");
        FILE* f = std::fopen(filler.c_str(), "ab");
        if (f == nullptr) {
            return;
        }
        static const char page[4096] = {};
        while (std::fwrite(page, 1, sizeof page, f) == sizeof page && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    // Remounts it read-only, as a CD or a share mounted so: every write fails with EROFS, for
    // root too. False when it could not be done.
    bool MakeReadOnly() const {
        return m_mounted &&
               mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Gives the room back.
    void Unfill() const { unlink(File(".filler").c_str()); }

private:
    TempDir m_dir;
    std::string m_path;
    bool m_mounted = false;
};

}  // namespace ovelle::test
