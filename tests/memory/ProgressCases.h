#pragma once
// Small histories for the progress figures, each with the figures it must give: answers given
// through spaced review itself at chosen local times (in the case's time zone), and activity
// log lines as the program writes them. Shared by the figures' test and ovelle-tool's, so the
// tool is held to the same table.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "memory/SpacedReview.h"
#include "model/Book.h"
#include "model/LogActivity.h"
#include "tests/memory/ReviewBooks.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {

struct GivenAnswer {
    int chapter;
    int fact;
    memory::Rating rating;
    const char* when;  // local "YYYY-MM-DD HH:MM:SS"; answered in this order
    int seconds;
};

// One line of a day's figures: "2026-03-29 right 2 wrong 0 learn 5420 edit 1800".
struct ProgressCase {
    const char* name;
    const char* tz;
    std::vector<GivenAnswer> answers;
    std::vector<std::string> ownerLog;  // lines of the owner's activity log, without CR LF
    std::vector<std::string> otherLog;  // lines of another owner's log, which must not count
    bool logging;
    const char* today;
    int days;
    std::vector<std::string> expected;
    int currentStreak;
    int longestStreak;
};

inline constexpr const char* kCaseBook = "Spanish";
inline constexpr const char* kCaseOwner = "Sam Learner";
inline constexpr const char* kOtherOwner = "Other Owner";

// A line as LogActivity writes it for the book `book`, ending at local `date` ("2026/03/29")
// and `time` ("03:30").
inline std::string LogLine(const std::string& book, const std::string& activity,
                           const std::string& date, const std::string& time, int minutes) {
    return "\"" + book + "\",\"Animals\"," + activity + ",YY/MM/DD," + date + ",HH:MM," + time +
           "," + std::to_string(minutes) + ",minutes,4,facts";
}

inline const std::vector<ProgressCase>& ProgressCases() {
    using memory::Rating;
    static const std::vector<ProgressCase> cases = {
        {"AnswersAndAnActivityOverLocalMidnight",
         "Europe/Berlin",
         {{0, 0, Rating::Good, "2026-01-14 23:59:50", 20},
          {0, 1, Rating::Again, "2026-01-15 00:00:10", 5}},
         // Thirty minutes up to 00:10: twenty of them on the day before.
         {LogLine(kCaseBook, "Learn", "2026/01/15", "00:10", 30)},
         {},
         true,
         "2026-01-15",
         3,
         {"2026-01-13 right 0 wrong 0 learn 0 edit 0",
          "2026-01-14 right 1 wrong 0 learn 1220 edit 0",
          "2026-01-15 right 0 wrong 1 learn 605 edit 0"},
         2,
         2},
        {"ClocksGoForwardADayOf23Hours",
         "Europe/Berlin",
         {{0, 0, Rating::Good, "2026-03-29 00:30:00", 10},
          {0, 1, Rating::Hard, "2026-03-29 23:30:00", 10}},
         // 90 minutes up to 03:30 summer time began at 01:00 winter time; the hour from 02:00
         // never was. An hour of editing up to 00:30 is half on each day.
         {LogLine(kCaseBook, "Review", "2026/03/29", "03:30", 90),
          LogLine(kCaseBook, "Edit", "2026/03/30", "00:30", 60)},
         {},
         true,
         "2026-03-30",
         3,
         {"2026-03-28 right 0 wrong 0 learn 0 edit 0",
          "2026-03-29 right 2 wrong 0 learn 5420 edit 1800",
          "2026-03-30 right 0 wrong 0 learn 0 edit 1800"},
         1,
         1},
        {"ClocksGoBackADayOf25Hours",
         "Europe/Berlin",
         {{0, 0, Rating::Easy, "2026-10-25 00:15:00", 4},
          {0, 1, Rating::Again, "2026-10-25 23:45:00", 6}},
         // Two hours up to 01:00 began at 23:00 the day before.
         {LogLine(kCaseBook, "CPLTest", "2026/10/26", "01:00", 120)},
         {},
         true,
         "2026-10-26",
         2,
         {"2026-10-25 right 1 wrong 1 learn 3610 edit 0",
          "2026-10-26 right 0 wrong 0 learn 3600 edit 0"},
         2,
         2},
        {"AClockSetBackCountsEachAnswerOnItsOwnDay",
         "UTC",
         {{0, 0, Rating::Good, "2026-05-10 09:00:00", 3},
          {0, 1, Rating::Good, "2026-05-12 09:00:00", 3},
          // Set back: these come after in the log, with earlier times.
          {0, 2, Rating::Again, "2026-05-11 08:00:00", 3},
          {0, 3, Rating::Good, "2026-05-09 08:00:00", 3},
          // Set ahead once: a day after today counts neither in the days nor the streaks.
          {1, 0, Rating::Good, "2026-05-20 08:00:00", 3}},
         {},
         {},
         true,
         "2026-05-12",
         5,
         {"2026-05-08 right 0 wrong 0 learn 0 edit 0", "2026-05-09 right 1 wrong 0 learn 3 edit 0",
          "2026-05-10 right 1 wrong 0 learn 3 edit 0", "2026-05-11 right 0 wrong 1 learn 3 edit 0",
          "2026-05-12 right 1 wrong 0 learn 3 edit 0"},
         4,
         4},
        {"OnlyThisBooksLinesOfThisOwnersLog",
         "UTC",
         {},
         {LogLine(kCaseBook, "Learn", "2026/06/02", "10:00", 10),
          LogLine("French", "Learn", "2026/06/02", "11:00", 20),
          LogLine("Spanish 2", "Learn", "2026/06/02", "12:00", 40),
          // Spaced review's own time comes from its answers, never also from the log.
          LogLine(kCaseBook, "SpacedReview", "2026/06/02", "13:00", 15),
          "\"Spanish\",\"Animals\",Learn,YY/MM/DD,2026/06/02,HH:MM,25:00,5,minutes,4,facts",
          "a line that is no activity at all",
          LogLine(kCaseBook, "Edit", "2026/06/01", "09:00", 3)},
         {LogLine(kCaseBook, "Learn", "2026/06/02", "09:00", 30)},
         true,
         "2026-06-02",
         2,
         {"2026-06-01 right 0 wrong 0 learn 0 edit 180",
          "2026-06-02 right 0 wrong 0 learn 600 edit 0"},
         1,
         1},
        {"LoggingOffLeavesTheLogOut",
         "UTC",
         {{0, 0, Rating::Good, "2026-06-02 08:00:00", 7}},
         {LogLine(kCaseBook, "Learn", "2026/06/01", "10:00", 10)},
         {},
         false,
         "2026-06-03",
         3,
         {"2026-06-01 right 0 wrong 0 learn 0 edit 0", "2026-06-02 right 1 wrong 0 learn 7 edit 0",
          "2026-06-03 right 0 wrong 0 learn 0 edit 0"},
         1,
         1},
        {"NoReviewFile",
         "UTC",
         {},
         {LogLine(kCaseBook, "Learn", "2026/06/01", "10:00", 10),
          LogLine(kCaseBook, "Learn", "2026/05/30", "10:00", 10),
          LogLine(kCaseBook, "Learn", "2026/05/31", "10:00", 10)},
         {},
         true,
         "2026-06-02",
         2,
         {"2026-06-01 right 0 wrong 0 learn 600 edit 0",
          "2026-06-02 right 0 wrong 0 learn 0 edit 0"},
         3,
         3},
    };
    return cases;
}

// Seconds since 1970 of a local "YYYY-MM-DD HH:MM:SS" in the zone now in force (the earlier of
// two when the clocks go back).
inline std::int64_t LocalSeconds(const std::string& text) {
    std::tm local{};
    local.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    local.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    local.tm_mday = std::stoi(text.substr(8, 2));
    local.tm_hour = std::stoi(text.substr(11, 2));
    local.tm_min = std::stoi(text.substr(14, 2));
    local.tm_sec = std::stoi(text.substr(17, 2));
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

// The book of every case: Animals (mastered) and Numbers take part in spaced review, Colours
// does not.
inline std::unique_ptr<MPT_Book> CaseBook(const std::string& path, bool logging) {
    auto book = MakeBook(
        {{"Animals",
          {{"perro", "dog"}, {"gato", "cat"}, {"ni\xC3\xB1o", "child"}, {"p\xC3\xA1jaro", "bird"}}},
         {"Numbers", {{"uno", "one"}, {"dos", "two"}, {"tres", "three"}}},
         {"Colours", {{"rojo", "red"}, {"azul", "blue"}}}});
    book->m_bookName = kCaseBook;
    book->m_owner = kCaseOwner;
    book->m_logging = logging ? 1 : 0;
    book->m_fileName = path;
    book->m_chapters[0]->m_mastered = 1;
    return book;
}

// Writes the case's review file (when it has answers) and logs into `dataDir` (ending in '/')
// for the book at `bookPath`. The case's time zone must be in force.
inline void WriteCase(const ProgressCase& c, const MPT_Book& book, const std::string& bookPath,
                      const std::string& dataDir) {
    if (!c.answers.empty()) {
        memory::OpenReport report;
        auto review = memory::SpacedReview::Open(bookPath, book, report);
        review->SetIncluded(0, true);
        review->SetIncluded(1, true);
        for (const GivenAnswer& a : c.answers) {
            review->Answer({a.chapter, a.fact}, a.rating, memory::Verdict::None, a.seconds,
                           LocalSeconds(a.when));
        }
    }
    const auto write = [](const std::string& path, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        WriteAllBytes(path, BytesOf(text));
    };
    write(ActivityLogName(dataDir, kCaseOwner), c.ownerLog);
    write(ActivityLogName(dataDir, kOtherOwner), c.otherLog);
}

}  // namespace ovelle::test
