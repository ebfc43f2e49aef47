/*
 * Collects a text file's disk bytes through AppendDiskText and hands them whole to
 * WriteFileAtomically; WriteWholeTextFile wraps one write and commit into a TextFileResult.
 */
#include "textfiles/TextFileOut.h"

#include <cstdint>
#include <span>

#include "platform/AtomicFile.h"
#include "platform/TextFile.h"

namespace ovelle {

void TextFileOut::Write(std::string_view text) {
    AppendDiskText(m_disk, text);
}

bool TextFileOut::Commit(const std::string& path, std::string& why) const {
    // The same bytes viewed as unsigned, with no copy, for the span the atomic writer takes.
    const auto* data = reinterpret_cast<const std::uint8_t*>(m_disk.data());
    return WriteFileAtomically(path, std::span(data, m_disk.size()), why);
}

TextFileResult WriteWholeTextFile(const std::string& path, std::string_view text,
                                  const std::string& failure) {
    TextFileOut out;
    out.Write(text);
    std::string why;
    if (!out.Commit(path, why)) {
        return TextFileResult::Failed(failure, why);
    }
    return {};
}

}  // namespace ovelle
