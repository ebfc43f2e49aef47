/*
 * Resolves a book's media directory: one starting with '/' stands as it is, any other, empty
 * included, is appended to the directory part of the book's file.
 */
#include "media/core/BookMediaDir.h"

#include "model/Book.h"
#include "platform/PathParts.h"

namespace ovelle {

std::string BookMediaDir(const std::string& mediaDir, const std::string& bookFile) {
    if (!mediaDir.empty() && mediaDir.front() == '/') {
        return mediaDir;
    }
    return DirectoryPart(bookFile) + mediaDir;
}

MediaPath BookMediaPath(const MPT_Book& book, const std::string& storedName) {
    return MakeMediaPath(BookMediaDir(book.m_mediaDir, book.m_fileName), storedName);
}

}  // namespace ovelle
