#pragma once
// Learning files on disk: whole-file reads, and saves that replace the file atomically so a
// failed save leaves the previous file whole.

#include <string>

#include "model/Archive.h"
#include "model/Book.h"
#include "platform/AtomicFile.h"

namespace ovelle {

enum class LoadResult { Ok, CannotOpen, BadFile };

// Reads the learning file at `path` into `book` (resetting it first). On BadFile `error` says
// what was wrong and `book` is left as Reset leaves it; on CannotOpen `book` is untouched.
LoadResult LoadBookFile(const std::string& path, MPT_Book& book, ReadError& error);

// Writes `book` to `path` through a temporary file beside it, flushed and renamed over the
// old one. Returns false (the old file unchanged) when any step fails; `why` says which.
bool SaveBookFile(const std::string& path, const MPT_Book& book, std::string& why);

// SaveBookFile for the learning file the user works on: when its folder refuses the temporary
// file but the file may be written, it is rewritten in place (its backup holds the previous
// version). See WriteFileAtomicallyOrInPlaceWith.
SaveOutcome SaveBookFileOrInPlace(const std::string& path, const MPT_Book& book, std::string& why);

}  // namespace ovelle
