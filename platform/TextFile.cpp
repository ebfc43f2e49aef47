/*
 * Writes and reads text files with CR LF on disk and "\n" in memory. AppendDiskText does the
 * translation for both the one-shot AppendWholeText and the buffered TextFileWriter.
 * TextFileReader reads through an OutsideFile into a 64 KiB buffer, folds CR LF back to "\n" byte
 * by byte, and hands out pieces of fgets size. Files are opened with O_NONBLOCK, which is cleared
 * straight after, and FileFaults hooks can make a write fail before it starts.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileFaults.h"

namespace ovelle {

namespace {

// Opens without blocking (a FIFO at the path must not hang the program), then makes the
// descriptor blocking again for ordinary use.
int OpenNonBlocking(const std::string& path, int flags) {
    // O_CLOEXEC keeps the descriptor out of child processes; if F_GETFL fails, the descriptor
    // stays non-blocking.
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
    // The reserve allows one extra CR per 16 bytes of text plus two, only as a size hint. A "\r\n"
    // already in `text` becomes CR CR LF.
    disk.reserve(disk.size() + text.size() + text.size() / 16 + 2);
    std::size_t start = 0;
    // "a\nb" appends "a", then CR LF, then the tail "b"; text without a newline is copied whole by
    // the final append.
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', start)) {
        disk.append(text.substr(start, end - start));
        disk += "\r\n";
        start = end + 1;
    }
    disk.append(text.substr(start));
}

bool AppendWholeText(const std::string& path, std::string_view text, bool create, std::string& why,
                     bool& opened) {
    opened = false;
    const int fd = OpenNonBlocking(path, O_WRONLY | O_APPEND | (create ? O_CREAT : 0));
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    opened = true;
    struct stat st {};
    // When fstat itself fails, `st` stays zeroed, so the reason given is ENODEV.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = std::strerror(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
        close(fd);
        return false;
    }
    std::string disk;
    AppendDiskText(disk, text);
    int err = 0;
    // The fault hook fails the write before any byte goes out, so nothing needs cutting back
    // afterwards.
    std::size_t done = 0;
    if (FileFaults* faults = InstalledFileFaults()) {
        err = faults->Fail(FileStep::Write, path);
    }
    // One call writes it all unless the disk fills; the next call then says why.
    while (err == 0 && done < disk.size()) {
        const ssize_t n = write(fd, disk.data() + done, disk.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The file is open for append, so its size from fstat is where this text began, and cutting
    // back to it removes a partial record. When nothing was written there is nothing to cut.
    if (err != 0 && done != 0 && ftruncate(fd, st.st_size) != 0) {
        why = std::string(std::strerror(err)) + "; the part written could not be removed";
        close(fd);
        return false;
    }
    // A failing close can still report a lost write, but it never replaces an earlier error.
    if (close(fd) != 0 && err == 0) {
        err = errno;
    }
    if (err != 0) {
        why = std::strerror(err);
        return false;
    }
    why.clear();
    return true;
}

TextFileWriter::~TextFileWriter() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool TextFileWriter::Open(const std::string& path, Mode mode) {
    // Reopening closes the previous file first and drops that close's result.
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
    // The stdio mode matches the open flags: "ab" for both append modes, so every fwrite goes to
    // the end.
    m_file = fdopen(fd, mode == Mode::CreateOrTruncate ? "wb" : "ab");
    if (m_file == nullptr) {
        close(fd);
        return false;
    }
    return true;
}

bool TextFileWriter::Write(const std::string& text) {
    // Once a write fails, m_failed stays set until the next Open, so later text cannot land after
    // a gap.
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
    // Cleared whatever fclose returned, since the stream is gone either way.
    m_file = nullptr;
    return ok;
}

TextFileReader::~TextFileReader() {
    Close();
}

bool TextFileReader::Open(const std::string& path) {
    Close();
    m_failed = false;
    m_error.clear();
    // Only regular files are text files; a directory opens but cannot be read.
    if (const int err = m_file.Open(path)) {
        m_error = std::strerror(err);
        return false;
    }
    // The read buffer is larger than a piece; Get cuts pieces from it one byte at a time.
    m_buffer.resize(64 * 1024);
    m_at = m_end = 0;
    m_atEnd = false;
    return true;
}

void TextFileReader::Fail(std::string why) {
    m_failed = true;
    m_error = std::move(why);
}

bool TextFileReader::Fill() {
    if (m_atEnd || m_failed || !m_file.IsOpen()) {
        return false;
    }
    const long n = m_file.Read(m_buffer.data(), m_buffer.size());
    if (n < 0) {
        Fail(std::strerror(errno));
        return false;
    }
    if (n == 0) {
        m_atEnd = true;
        // The end of the file is where it is compared with its state at open, so a changed file
        // turns a clean end into a failure.
        if (!m_file.Unchanged()) {
            Fail(kFileChangedWhileRead);
        }
        return false;
    }
    m_at = 0;
    m_end = static_cast<std::size_t>(n);
    return true;
}

int TextFileReader::Get() {
    if (m_at == m_end && !Fill()) {
        return -1;
    }
    // The cast makes bytes 0x80..0xFF come back as 128..255, keeping -1 free for the end.
    return static_cast<unsigned char>(m_buffer[m_at++]);
}

std::optional<std::string> TextFileReader::ReadPiece() {
    if (!m_file.IsOpen() || m_failed) {
        return std::nullopt;
    }
    std::string piece;
    // The limit is 1022 bytes; a CR LF pair adds only one byte, so a piece can end on "\n" at that
    // length.
    while (piece.size() < kBufferSize - 1) {
        int c = Get();
        if (c < 0) {
            break;
        }
        if (c == '\r') {
            // Look at the byte after the CR even when it lies beyond the current buffer.
            const int next = Get();
            if (next == '\n') {
                c = '\n';
            } else if (next >= 0) {
                // Get has just moved m_at forward within the current buffer (Fill resets it to 0
                // before the increment), so stepping back one byte re-reads it next time. A lone
                // CR is kept as itself.
                Unget();
            }
        }
        piece += static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    // What came before an error is not a piece of the file: it may end anywhere.
    if (piece.empty() || m_failed) {
        return std::nullopt;
    }
    return piece;
}

void TextFileReader::Close() {
    m_file.Close();
}

}  // namespace ovelle
