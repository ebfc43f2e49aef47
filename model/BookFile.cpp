#include "model/BookFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/AtomicFile.h"

namespace ovelle {

namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Reads `n` bytes at most; returns how many came, or -1 on an error.
ssize_t ReadUpTo(int fd, std::uint8_t* data, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, data + got, n - got);
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

enum class Slurp { Ok, CannotOpen, TooLarge };

// The whole of a regular file. The buffer is not cleared first: every byte handed out has
// been read.
Slurp ReadWholeFile(const std::string& path, std::unique_ptr<std::uint8_t[]>& data,
                    std::size_t& size) {
    // Non-blocking, so that opening a named pipe does not wait for a writer; it is refused
    // below. Reads from a regular file are not affected.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        return Slurp::CannotOpen;
    }
    struct stat st {};
    // Only a regular file can be a learning file; a directory, a pipe or a device is not one.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Slurp::CannotOpen;
    }
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;  // room to see the end
    size = 0;
    try {
        data.reset(new std::uint8_t[capacity]);
        for (;;) {
            const ssize_t got = ReadUpTo(fd.Get(), data.get() + size, capacity - size);
            if (got < 0) {
                return Slurp::CannotOpen;
            }
            size += static_cast<std::size_t>(got);
            if (size < capacity) {
                return Slurp::Ok;
            }
            // The file grew while it was read: take the rest as well.
            std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[capacity * 2]);
            std::copy(data.get(), data.get() + size, bigger.get());
            data = std::move(bigger);
            capacity *= 2;
        }
    } catch (const std::bad_alloc&) {
        return Slurp::TooLarge;
    }
}

}  // namespace

LoadResult LoadBookFile(const std::string& path, MPT_Book& book, ReadError& error) {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    switch (ReadWholeFile(path, data, size)) {
        case Slurp::CannotOpen:
            return LoadResult::CannotOpen;
        case Slurp::TooLarge:
            book.Reset();
            error.what = "the file is too large to load";
            error.offset = 0;
            return LoadResult::BadFile;
        case Slurp::Ok:
            break;
    }
    if (!ReadBook(std::span<const std::uint8_t>(data.get(), size), book, error)) {
        return LoadResult::BadFile;
    }
    return LoadResult::Ok;
}

bool SaveBookFile(const std::string& path, const MPT_Book& book, std::string& why) {
    std::vector<std::uint8_t> bytes;
    try {
        WriteBook(book, bytes);
    } catch (const std::bad_alloc&) {
        why = "there is not enough memory to write the book";
        return false;
    }
    return WriteFileAtomically(path, bytes, why);
}

}  // namespace ovelle
