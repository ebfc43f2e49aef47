#pragma once
// The log of a book's answers as the review file holds it, in the order they were given, for
// reading elsewhere (ovelle-tool review-log) and for scheduling the history again.

#include <cstdint>
#include <string>
#include <vector>

#include "memory/Day.h"
#include "memory/Fsrs.h"
#include "memory/SpacedReview.h"

namespace ovelle::memory {

struct LogEntry {
    std::int64_t time = 0;  // seconds since 1970
    Day day = 0;
    int chapter = 0;  // counted from 1, as the book was when the answer was given
    int fact = 0;     // counted from 1 in its chapter
    Rating rating = Rating::Good;
    Verdict verdict = Verdict::None;
    int elapsedDays = 0;
    int seconds = 0;
    MemoryState state;  // after the answer
    Day dueDay = 0;
};

// Reads the log of `bookPath`'s review file, changing nothing in it (a missing file has an
// empty log). False, with `error` the reason, when the file cannot be read or is not a
// review file.
bool ReadReviewLog(const std::string& bookPath, std::vector<LogEntry>& entries, std::string& error);

const char* RatingName(Rating rating);  // "again", "hard", "good", "easy"

}  // namespace ovelle::memory
