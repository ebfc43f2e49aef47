#pragma once
// The activity log's lines of one book, for the progress figures: which activity, when it
// ended and how many whole minutes it took. A line reads
//   "BOOK","CHAPTER",Learn,YY/MM/DD,2026/03/15,HH:MM,14:05,12,minutes,25,facts
// and its names are written unescaped, so a line is read from its end: the nine fields after
// the chapter never hold a comma. The log is the owner's (lines do not name the owner: owners
// whose first 8 characters agree share one file, and their books are told apart by name).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "memory/Day.h"

namespace ovelle::memory {

enum class LoggedKind { Learn, CplTest, Review, Edit };

struct LoggedActivity {
    LoggedKind kind = LoggedKind::Learn;
    std::int64_t end = 0;  // seconds since 1970, the local minute the line names
    int minutes = 0;
};

// The activity of one line when it belongs to the book named `bookName` (its bytes as stored)
// and is one of Learn, CPLTest, Review or Edit with a real date and at least one minute; false
// for any other line (another book's, spaced review's own "SpacedReview", a damaged one).
bool ParseActivityLine(std::string_view line, std::string_view bookName, LoggedActivity& out);

struct ActivityLogRead {
    bool read = false;    // the file was there and read to its end
    std::string problem;  // why it could not be read ("" when it was, or is simply not there)
    std::vector<LoggedActivity> activities;
};

// Every line of `bookName` in the log file at `path`. A missing file is no problem: nothing
// was logged yet.
ActivityLogRead ReadActivityLog(const std::string& path, std::string_view bookName);

// Seconds of the span from `start` to `end` (seconds since 1970) that fall on each local day,
// day by day in order; an activity over midnight counts on both days.
struct DaySeconds {
    Day day = 0;
    std::int64_t seconds = 0;
};
std::vector<DaySeconds> SplitByLocalDay(std::int64_t start, std::int64_t end);

}  // namespace ovelle::memory
