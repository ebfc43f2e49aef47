#pragma once
// Text files as the program has always written them: "\n" in memory, CR LF on disk; a CR LF
// read back is one "\n"; lines come in pieces of at most 1022 bytes (a 1023-byte buffer).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/OutsideFile.h"

namespace ovelle {

// Appends `text` to `disk` as it is written to a text file: each "\n" as CR LF.
void AppendDiskText(std::string& disk, std::string_view text);

// Appends `text` (each "\n" as CR LF) to the file at `path` whole or not at all: in one write,
// and when that fails part-way (a full disk) the file is cut back to its length before, so no
// half record is ever left for the next append to follow. `create` makes a missing file. False
// with `why` in the system's words, and `opened` telling whether the file had been opened.
bool AppendWholeText(const std::string& path, std::string_view text, bool create, std::string& why,
                     bool& opened);

class TextFileWriter {
public:
    enum class Mode {
        CreateOrTruncate,
        AppendExisting,  // fails when the file does not exist
        CreateOrAppend,
    };
    TextFileWriter() = default;
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    bool Open(const std::string& path, Mode mode);
    bool IsOpen() const { return m_file != nullptr; }
    // Writes `text`, each "\n" as CR LF. Returns false once any write has failed.
    bool Write(const std::string& text);
    // Flushes and closes; false when anything written did not reach the file.
    bool Close();

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

class TextFileReader {
public:
    static constexpr std::size_t kBufferSize = 1023;
    TextFileReader() = default;
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // False, with Error() saying why, when the file cannot be opened or is no regular file.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file.IsOpen(); }
    // The next piece as fgets gives it in text mode: up to and including "\n", or at most
    // kBufferSize - 1 bytes; nullopt at the end of the file, and from a read error on (a
    // piece is never cut short by one). Failed() tells the two apart.
    std::optional<std::string> ReadPiece();
    // True once reading met an error, or found at the end that the file had changed since it
    // was opened (shrunk, grown or rewritten): what was read is then not the file.
    bool Failed() const { return m_failed; }
    // Why opening or reading failed, in the system's words.
    const std::string& Error() const { return m_error; }
    void Close();

private:
    // Next byte, or -1 at the end or on an error.
    int Get();
    void Unget() { --m_at; }
    bool Fill();
    void Fail(std::string why);

    OutsideFile m_file;
    std::string m_buffer;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace ovelle
