#pragma once
// Read errors for the fuzz targets: the input picks where the file being read breaks (a failed
// read there, or the file cut short there as if another program rewrote it), so that every
// reader of outside files is fuzzed on files that fail half-way too, not only on ones that read.

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/FileFaults.h"
#include "platform/Services.h"

namespace fuzz {

// The input as a file of its own, in memory, named by a path the readers open.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : m_fd(memfd_create("fuzz", MFD_CLOEXEC)) {
        std::size_t done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                std::fprintf(stderr, "fuzz: cannot write the input to a memory file\n");
                std::abort();
            }
            done += static_cast<std::size_t>(n);
        }
        if (m_fd < 0) {
            std::fprintf(stderr, "fuzz: memfd_create failed\n");
            std::abort();
        }
    }
    ~MemoryFile() { close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

class ReadFaults final : public ovelle::FileFaults {
public:
    // Installs itself as the file faults of the process, disarmed.
    ReadFaults() {
        ovelle::Services services;
        services.fileFaults = this;
        ovelle::InstallServices(services);
    }

    // Reads of `path` break at byte `at`: with `shrink` the file is cut there, else the read
    // that reaches it is cut short and the next fails with EIO.
    void Arm(std::string path, std::uint64_t at, bool shrink) {
        m_path = std::move(path);
        m_at = at;
        m_shrink = shrink;
        m_armed = true;
    }
    void Disarm() { m_armed = false; }

    int Fail(ovelle::FileStep, const std::string&) override { return 0; }

    int FailRead(const std::string& path, std::uint64_t offset, std::size_t& size) override {
        if (!m_armed || path != m_path || offset + size <= m_at) {
            return 0;
        }
        if (m_shrink) {
            m_armed = false;
            truncate(path.c_str(), static_cast<off_t>(m_at));
            return 0;
        }
        if (offset < m_at) {
            size = static_cast<std::size_t>(m_at - offset);
            return 0;
        }
        return EIO;
    }

private:
    std::string m_path;
    std::uint64_t m_at = 0;
    bool m_shrink = false;
    bool m_armed = false;
};

}  // namespace fuzz
