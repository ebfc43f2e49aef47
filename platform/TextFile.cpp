#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovelle {

namespace {

// Opens without blocking (a FIFO at the path must not hang the program), then makes the
// descriptor blocking again for ordinary use.
int OpenNonBlocking(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const int fl = fcntl(fd, F_GETFL);
        if (fl >= 0) {
            fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
        }
    }
    return fd;
}

}  // namespace

void AppendDiskText(std::string& disk, std::string_view text) {
    disk.reserve(disk.size() + text.size() + text.size() / 16 + 2);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', start)) {
        disk.append(text.substr(start, end - start));
        disk += "\r\n";
        start = end + 1;
    }
    disk.append(text.substr(start));
}

TextFileWriter::~TextFileWriter() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool TextFileWriter::Open(const std::string& path, Mode mode) {
    if (m_file != nullptr) {
        Close();
    }
    m_failed = false;
    int flags = O_WRONLY;
    switch (mode) {
        case Mode::CreateOrTruncate:
            flags |= O_CREAT | O_TRUNC;
            break;
        case Mode::AppendExisting:
            flags |= O_APPEND;
            break;
        case Mode::CreateOrAppend:
            flags |= O_CREAT | O_APPEND;
            break;
    }
    const int fd = OpenNonBlocking(path, flags);
    if (fd < 0) {
        return false;
    }
    m_file = fdopen(fd, mode == Mode::CreateOrTruncate ? "wb" : "ab");
    if (m_file == nullptr) {
        close(fd);
        return false;
    }
    return true;
}

bool TextFileWriter::Write(const std::string& text) {
    if (m_file == nullptr || m_failed) {
        return false;
    }
    std::string onDisk;
    AppendDiskText(onDisk, text);
    if (std::fwrite(onDisk.data(), 1, onDisk.size(), m_file) != onDisk.size()) {
        m_failed = true;
    }
    return !m_failed;
}

bool TextFileWriter::Close() {
    if (m_file == nullptr) {
        return false;
    }
    bool ok = !m_failed;
    // Buffered bytes meet a full disk only here.
    if (std::fflush(m_file) != 0) {
        ok = false;
    }
    if (std::fclose(m_file) != 0) {
        ok = false;
    }
    m_file = nullptr;
    return ok;
}

TextFileReader::~TextFileReader() {
    Close();
}

bool TextFileReader::Open(const std::string& path) {
    Close();
    const int fd = OpenNonBlocking(path, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    // Only regular files are text files; a directory opens but cannot be read.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    m_file = fdopen(fd, "rb");
    if (m_file == nullptr) {
        close(fd);
        return false;
    }
    return true;
}

std::optional<std::string> TextFileReader::ReadPiece() {
    if (m_file == nullptr) {
        return std::nullopt;
    }
    std::string piece;
    while (piece.size() < kBufferSize - 1) {
        int c = getc_unlocked(m_file);
        if (c == EOF) {
            break;  // end of file, or a read error, which ends the file just the same
        }
        if (c == '\r') {
            // Look at the byte after the CR even when it lies beyond the current buffer.
            const int next = getc_unlocked(m_file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, m_file);
            }
        }
        piece += static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    if (piece.empty()) {
        return std::nullopt;
    }
    return piece;
}

void TextFileReader::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

}  // namespace ovelle
