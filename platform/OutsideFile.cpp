/*
 * Reads one outside file through a descriptor that Open keeps only after fstat shows an ordinary
 * file within the ceiling. Read passes its offset to ReadFileSome so the installed read faults see
 * each read, and advances the offset by what came back. ReadFull loops over Read, and ReadAll
 * sizes its buffer by the size recorded at open and then asks Unchanged, which compares the
 * descriptor's current state with that record. The moves hand the descriptor over and leave -1
 * behind, so only one object ever closes it.
 */
#include "platform/OutsideFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/FileFaults.h"

namespace ovelle {

OutsideFile::~OutsideFile() {
    Close();
}

// The source keeps -1, so its destructor does not close the descriptor now owned here.
OutsideFile::OutsideFile(OutsideFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_opened(other.m_opened),
      m_offset(other.m_offset),
      m_changed(other.m_changed) {}

OutsideFile& OutsideFile::operator=(OutsideFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held before the move is closed first, or it would be leaked.
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_opened = other.m_opened;
        m_offset = other.m_offset;
        m_changed = other.m_changed;
    }
    return *this;
}

void OutsideFile::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

// Afterwards Close and the destructor leave the descriptor alone.
int OutsideFile::Release() {
    return std::exchange(m_fd, -1);
}

int OutsideFile::Open(const std::string& path, std::uint64_t maxBytes) {
    // Path, offset and change flag are reset before opening, so a failed Open does not report on
    // the earlier file.
    Close();
    m_path = path;
    m_offset = 0;
    m_changed = false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return err;
    }
    int refused = 0;
    if (!S_ISREG(st.st_mode)) {
        // A FIFO or character device gives ENODEV.
        refused = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        refused = EFBIG;
    }
    if (refused != 0) {
        close(fd);
        m_opened = st;  // the size, for the caller's message
        return refused;
    }
    // An ordinary file: reads block as usual again.
    if (const int fl = fcntl(fd, F_GETFL); fl >= 0) {
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    m_fd = fd;
    m_opened = st;
    return 0;
}

long OutsideFile::Read(void* to, std::size_t size) {
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    const long n = ReadFileSome(m_fd, m_path, m_offset, to, size);
    if (n > 0) {
        m_offset += static_cast<std::uint64_t>(n);
    }
    return n;
}

long OutsideFile::ReadFull(void* to, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const long n = Read(static_cast<char*>(to) + got, size - got);
        if (n < 0) {
            return -1;
        }
        // End of file before `size`: the short count is returned, not an error.
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

bool OutsideFile::ReadAll(std::string& bytes) {
    // Sized by the size at open: a file that grew leaves bytes unread, which the Unchanged check
    // then reports.
    const std::uint64_t rest = Size() > m_offset ? Size() - m_offset : 0;
    bytes.assign(static_cast<std::size_t>(rest), '\0');
    const long got = ReadFull(bytes.data(), bytes.size());
    if (got < 0) {
        return false;
    }
    // A file that shrank gives a short read; the string is cut to it before the check fails it.
    bytes.resize(static_cast<std::size_t>(got));
    if (!Unchanged()) {
        errno = EIO;
        return false;
    }
    return true;
}

// The result is also kept in m_changed so ChangedWhileRead tells the last outcome; a closed file
// never counts as unchanged.
bool OutsideFile::Unchanged() const {
    const bool whole = m_fd >= 0 && ReadWhole(m_fd, m_opened, m_offset);
    m_changed = !whole;
    return whole;
}

}  // namespace ovelle
