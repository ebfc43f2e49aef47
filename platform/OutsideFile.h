#pragma once
// The one way the program reads a file that comes from outside it (a learning file, a text
// file, a deck, a picture or sound, the settings). Opening never blocks, so a FIFO named as a
// file cannot hang the program; only an ordinary file is taken, a folder, FIFO or device is
// refused; a file larger than the ceiling the caller names is refused before a byte is read;
// every read goes through the FileFaults read hook (so the tests' faults reach every reader);
// and Unchanged says whether what was read is the whole file as it was when opened.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace ovelle {

class OutsideFile {
public:
    static constexpr std::uint64_t kNoCeiling = std::numeric_limits<std::uint64_t>::max();

    OutsideFile() = default;
    ~OutsideFile();
    OutsideFile(OutsideFile&& other) noexcept;
    OutsideFile& operator=(OutsideFile&& other) noexcept;
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;

    // 0 when open, else the errno: the open's own, EISDIR for a folder, ENODEV for anything
    // else that is not an ordinary file, EFBIG for one larger than `maxBytes`.
    int Open(const std::string& path, std::uint64_t maxBytes = kNoCeiling);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // At most `size` next bytes: how many, 0 at the end, -1 with errno set on a read error.
    long Read(void* to, std::size_t size);
    // As Read, until `size` bytes or the end: how many, or -1 with errno set.
    long ReadFull(void* to, std::size_t size);
    // The rest of the file into `bytes`, and the check that it did not change while it was
    // read: false with errno set (EIO with the file changed; ChangedWhileRead then says so).
    bool ReadAll(std::string& bytes);

    // True when all that was read is the whole file, whose size and time are as when opened.
    bool Unchanged() const;
    bool ChangedWhileRead() const { return m_changed; }

    // The file's size when opened; bytes read so far.
    std::uint64_t Size() const { return static_cast<std::uint64_t>(m_opened.st_size); }
    std::uint64_t Offset() const { return m_offset; }
    const struct stat& Opened() const { return m_opened; }
    const std::string& Path() const { return m_path; }
    // For a library that reads the file itself (a zip reader, a player): its reads miss the
    // hook. Release hands the descriptor over, to be closed by the taker.
    int Descriptor() const { return m_fd; }
    int Release();

private:
    int m_fd = -1;
    std::string m_path;
    struct stat m_opened {};
    std::uint64_t m_offset = 0;
    mutable bool m_changed = false;
};

}  // namespace ovelle
