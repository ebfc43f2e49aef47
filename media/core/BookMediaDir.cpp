#include "media/core/BookMediaDir.h"

#include "platform/PathParts.h"

namespace ovelle {

std::string BookMediaDir(const std::string& mediaDir, const std::string& bookFile) {
    if (!mediaDir.empty() && mediaDir.front() == '/') {
        return mediaDir;
    }
    return DirectoryPart(bookFile) + mediaDir;
}

}  // namespace ovelle
