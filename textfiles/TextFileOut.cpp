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
    const auto* data = reinterpret_cast<const std::uint8_t*>(m_disk.data());
    return WriteFileAtomically(path, std::span(data, m_disk.size()), why);
}

}  // namespace ovelle
