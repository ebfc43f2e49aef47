/*
 * Reads a book's answer log from its review file into LogEntry values, in the order the rows were
 * added, and names ratings for display. ReadReviewLog finds the file through ReviewFileFor and
 * treats a missing or empty file as an empty log. It refuses any file that InspectReviewFile does
 * not call ours. Any DbError empties the list and reports the failure prefixed with the path.
 */
#include "memory/ReviewLog.h"

#include <filesystem>
#include <system_error>

#include "memory/ReviewDb.h"
#include "memory/ReviewFile.h"

namespace ovelle::memory {

const char* RatingName(Rating rating) {
    switch (rating) {
        case Rating::Again:
            return "again";
        case Rating::Hard:
            return "hard";
        case Rating::Good:
            return "good";
        case Rating::Easy:
            return "easy";
    }
    // Reached only for a value outside the four enumerators, such as one cast from a stored
    // number.
    return "?";
}

bool ReadReviewLog(const std::string& bookPath, std::vector<LogEntry>& entries,
                   std::string& error) {
    entries.clear();
    const std::string path = ReviewFileFor(bookPath);
    std::error_code ec;
    // The error_code form does not throw, and it returns false on error. An error while checking
    // therefore also reads as an empty log.
    if (!std::filesystem::exists(path, ec)) {
        return true;
    }
    try {
        // Read-write only so that a write-ahead log left by a killed program can be read.
        ReviewDb db(path, ReviewDb::Mode::ReadWrite);
        const FileKind kind = InspectReviewFile(db);
        if (kind == FileKind::Empty) {
            return true;
        }
        if (kind != FileKind::Ours) {
            error = path + " is not a spaced review file of this version of Ovelle";
            return false;
        }
        Statement rows(
            db.Handle(),
            "SELECT time, day, chapter_number, fact_number, rating, verdict, "
            "elapsed_days, seconds, stability, difficulty, due_day FROM log ORDER BY id");
        while (rows.Step()) {
            LogEntry& entry = entries.emplace_back();
            entry.time = rows.Int(0);
            entry.day = static_cast<Day>(rows.Int(1));
            entry.chapter = static_cast<int>(rows.Int(2));
            entry.fact = static_cast<int>(rows.Int(3));
            const std::int64_t rating = rows.Int(4);
            // A stored code outside 1..4, say 7, reads as Good rather than being cast into an
            // enumerator.
            entry.rating = rating >= 1 && rating <= 4 ? static_cast<Rating>(rating) : Rating::Good;
            const std::int64_t verdict = rows.Int(5);
            entry.verdict =
                verdict >= 0 && verdict <= 2 ? static_cast<Verdict>(verdict) : Verdict::None;
            entry.elapsedDays = static_cast<int>(rows.Int(6));
            entry.seconds = static_cast<int>(rows.Int(7));
            entry.state.stability = rows.Real(8);
            entry.state.difficulty = rows.Real(9);
            entry.dueDay = static_cast<Day>(rows.Int(10));
        }
        return true;
    } catch (const DbError& failure) {
        // Rows read before the failure are dropped, so a caller never sees a partial log.
        entries.clear();
        error = path + ": " + failure.what();
        return false;
    }
}

}  // namespace ovelle::memory
