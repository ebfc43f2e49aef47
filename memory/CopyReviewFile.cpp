// Save As: the book's review file goes with it, as one consistent copy written through the
// atomic writer, so the new name never has half a file beside it.

#include <filesystem>
#include <span>
#include <system_error>

#include "memory/PathExists.h"
#include "memory/ReviewDb.h"
#include "memory/ReviewFile.h"
#include "memory/SpacedReview.h"
#include "platform/AtomicFile.h"

namespace ovelle::memory {

namespace {

// The file as one image, whatever is still in its write-ahead log.
std::vector<std::uint8_t> Snapshot(ReviewDb& source) {
    ReviewDb copy("", ReviewDb::Mode::Memory);
    sqlite3_backup* backup = sqlite3_backup_init(copy.Handle(), "main", source.Handle(), "main");
    if (backup == nullptr) {
        Check(copy.Handle(), sqlite3_errcode(copy.Handle()));
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        Check(source.Handle(), stepped);
    }
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(copy.Handle(), "main", &size, 0);
    if (bytes == nullptr) {
        throw DbError(SQLITE_NOMEM, "the copy does not fit in memory");
    }
    std::vector<std::uint8_t> image(bytes, bytes + size);
    sqlite3_free(bytes);
    return image;
}

// Folds the target's write-ahead log into it and closes it, so no log of the old file is left
// to be read into the new one.
bool Quiesce(const std::string& path, std::string& error) {
    if (PathExists(path)) {
        try {
            ReviewDb old(path, ReviewDb::Mode::ReadWrite);
            old.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const DbError&) {
            // Not a database: it has no log of ours.
        }
    }
    if (PathExists(path + "-wal")) {
        error = "the spaced review file " + path + " is in use";
        return false;
    }
    return true;
}

}  // namespace

bool CopyReviewFile(const std::string& fromBookPath, const std::string& toBookPath,
                    std::string& error) {
    const std::string from = fromBookPath.empty() ? "" : ReviewFileFor(fromBookPath);
    const std::string to = ReviewFileFor(toBookPath);
    if (from == to) {
        return true;
    }
    std::vector<std::uint8_t> image;
    if (!fromBookPath.empty() && PathExists(from)) {
        try {
            ReviewDb source(from, ReviewDb::Mode::ReadWrite);
            if (InspectReviewFile(source) == FileKind::Ours) {
                image = Snapshot(source);
            }
        } catch (const DbError&) {
            // A damaged file stays where it is, to be reported when its book opens.
        }
    }
    if (image.empty()) {
        // The new book has no history; one left there by another book is not its own.
        if (PathExists(to) && SetAside(to, error).empty()) {
            error = "the spaced review file " + to + " could not be put aside: " + error;
            return false;
        }
        return true;
    }
    if (!Quiesce(to, error)) {
        return false;
    }
    std::string why;
    if (!WriteFileAtomically(to, std::span<const std::uint8_t>(image), why)) {
        error = "the spaced review file " + to + " could not be written: " + why;
        return false;
    }
    return true;
}

}  // namespace ovelle::memory
