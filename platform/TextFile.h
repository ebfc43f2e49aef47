#pragma once
// Text files as the program has always written them: "\n" in memory, CR LF on disk; a CR LF
// read back is one "\n"; lines come in pieces of at most 1022 bytes (a 1023-byte buffer).

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace ovelle {

// Appends `text` to `disk` as it is written to a text file: each "\n" as CR LF.
void AppendDiskText(std::string& disk, std::string_view text);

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

    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    // The next piece as fgets gives it in text mode: up to and including "\n", or at most
    // kBufferSize - 1 bytes; nullopt at the end of the file.
    std::optional<std::string> ReadPiece();
    void Close();

private:
    std::FILE* m_file = nullptr;
};

}  // namespace ovelle
