#pragma once
// The directory a book's multimedia files are looked up in. A book names it with a full path;
// a relative one (a book made to travel with its files, such as the sample book) is taken
// from the learning file's own folder rather than from wherever the program was started, and
// so is an empty one: the book's files are then beside it.

#include <string>

#include "media/core/MediaPath.h"

namespace ovelle {

class MPT_Book;

// `mediaDir` as stored in the book; `bookFile` the learning file's full path (may be empty
// for a book not yet saved, when a relative or empty directory stays as it is).
std::string BookMediaDir(const std::string& mediaDir, const std::string& bookFile);

// Where the program looks for the multimedia file `storedName` of a fact of `book`.
MediaPath BookMediaPath(const MPT_Book& book, const std::string& storedName);

}  // namespace ovelle
