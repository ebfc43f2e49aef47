#pragma once
// A text file that is written whole or not at all: the text is collected in its disk form
// (CR LF line ends) and then replaces the file atomically, so a failed write never leaves a
// half-written file behind.

#include <string>
#include <string_view>

#include "textfiles/TextFileResult.h"

namespace ovelle {

class TextFileOut {
public:
    // Adds `text`; each "\n" becomes CR LF.
    void Write(std::string_view text);
    // The bytes as they will be on the disk.
    const std::string& DiskBytes() const { return m_disk; }
    // Replaces the file at `path` with the text; false with `why` filled when that failed.
    bool Commit(const std::string& path, std::string& why) const;

private:
    std::string m_disk;
};

// Writes `text` as the whole file at `path`, atomically; on failure the result carries
// `failure` (the program's message) and the system's reason.
TextFileResult WriteWholeTextFile(const std::string& path, std::string_view text,
                                  const std::string& failure);

}  // namespace ovelle
