// ovelle-tool review, review-log and due: answers land in the review file beside the book and
// never in the book, the log reads back with the scheduler's figures, due counts per included
// chapter, and the exit codes of wrong command lines and of what the book lacks.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "memory/Day.h"
#include "memory/Fsrs.h"
#include "model/BookFile.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using test::RunInProcess;
using test::TempDir;

// A temporary folder holding the Capitals book; the review file's path is known but never created
// here, so tests can check whether a command wrote it.
struct Shelf {
    TempDir dir;
    std::string book = dir.File("Capitals.sdz");
    std::string review = dir.File("Capitals.review");

    Shelf() {
        MPT_Book capitals;
        test::FillCapitalsBook(capitals);
        std::string why;
        EXPECT_TRUE(SaveBookFile(book, capitals, why)) << why;
    }
};

// Splits at each separator, and a trailing separator adds no empty part: "a\nb\n" gives {"a",
// "b"}, and "" gives nothing.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

TEST(ToolReview, WritesTheReviewFileOnlyAndIncludesTheChapter) {
    Shelf s;
    // Kept to prove that the book's bytes are left untouched.
    const std::vector<std::uint8_t> before = test::ReadAllBytes(s.book);
    const auto run = RunInProcess({"review", s.book, "--chapter", "3", "--fact", "2", "--rating",
                                   "good", "--date", "2024-10-04"});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    // The scheduler's outcome for a first answer; index 2 is the one this test pairs with "good".
    const auto good = memory::Schedule(std::nullopt, 0, {})[2];
    // The tool prints the next due day, which is --date plus the outcome's interval.
    EXPECT_EQ(run.out,
              "due " + memory::DayText(*memory::ParseDay("2024-10-04") + good.intervalDays) + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::ReadAllBytes(s.book), before);
    // Only the review file is added beside the book.
    EXPECT_EQ(test::DirectoryEntries(s.dir.Path()),
              (std::vector<std::string>{"Capitals.review", "Capitals.sdz"}));
    const auto due = RunInProcess({"due", s.book, "--date", "2024-10-04"});
    ASSERT_EQ(due.code, kToolOk) << due.err;
    // Chapter 3 counts for due once it has an answer.
    EXPECT_EQ(due.out, "3\t0\t1\tVerbs\n");
}

TEST(ToolReview, TheLogHoldsEveryAnswerWithTheStateAfterIt) {
    Shelf s;
    struct Given {
        const char* chapter;
        const char* fact;
        const char* rating;
        const char* date;
    };
    // Fact 2 of chapter 1 is answered three times, on the 4th, 5th and 20th, with one answer to
    // chapter 3 in between.
    const Given given[] = {{"1", "2", "again", "2024-10-04"},
                           {"1", "2", "good", "2024-10-05"},
                           {"3", "1", "easy", "2024-10-05"},
                           {"1", "2", "hard", "2024-10-20"}};
    for (const Given& g : given) {
        const auto run = RunInProcess({"review", s.book, "--chapter", g.chapter, "--fact", g.fact,
                                       "--rating", g.rating, "--date", g.date});
        ASSERT_EQ(run.code, kToolOk) << run.err;
    }
    const auto log = RunInProcess({"review-log", s.book});
    ASSERT_EQ(log.code, kToolOk) << log.err;
    const std::vector<std::string> lines = Split(log.out, '\n');
    ASSERT_EQ(lines.size(), 5u) << log.out;
    const std::vector<std::string> header = Split(lines[0], ',');
    // Finds a column by its header name, so this test doesn't fix the log's column order.
    auto column = [&](const std::string& name) {
        const auto found = std::find(header.begin(), header.end(), name);
        EXPECT_NE(found, header.end()) << name;
        return static_cast<std::size_t>(found - header.begin());
    };
    // The scheduler's own figures for the fact answered three times, and for the other one.
    const memory::FsrsSettings settings;
    // Schedule takes the previous state and the days since the last answer: 0 for a first answer,
    // 1 from 10-04 to 10-05, and 15 from 10-05 to 10-20. Indices 0 to 3 match again, hard, good
    // and easy as given.
    const auto first = memory::Schedule(std::nullopt, 0, settings)[0];
    const auto second = memory::Schedule(first.state, 1, settings)[2];
    const auto third = memory::Schedule(second.state, 15, settings)[1];
    const auto other = memory::Schedule(std::nullopt, 0, settings)[3];
    // Listed in the log's row order, which is the order given, so the chapter 3 answer comes
    // third.
    const memory::Outcome expected[] = {first, second, other, third};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::vector<std::string> row = Split(lines[i + 1], ',');
        ASSERT_EQ(row.size(), header.size()) << lines[i + 1];
        EXPECT_EQ(row[column("date")], given[i].date);
        EXPECT_EQ(row[column("chapter")], given[i].chapter);
        EXPECT_EQ(row[column("fact")], given[i].fact);
        EXPECT_EQ(row[column("rating")], given[i].rating);
        const double stability = std::stod(row[column("stability")]);
        const double difficulty = std::stod(row[column("difficulty")]);
        // The log holds these as text, so they are compared within a relative 1e-6.
        EXPECT_NEAR(stability, expected[i].state.stability, 1e-6 * expected[i].state.stability);
        EXPECT_NEAR(difficulty, expected[i].state.difficulty, 1e-6 * expected[i].state.difficulty);
        EXPECT_EQ(row[column("due")],
                  memory::DayText(*memory::ParseDay(given[i].date) + expected[i].intervalDays));
    }
    // Due on the day the missed fact's next review falls, not the day before.
    const std::string dueDay = Split(lines[4], ',')[column("due")];
    const auto dueThen = RunInProcess({"due", s.book, "--date", dueDay});
    EXPECT_EQ(Split(dueThen.out, '\n').at(0), "1\t1\t2\tEurope");
    const auto dayBefore =
        RunInProcess({"due", s.book, "--date", memory::DayText(*memory::ParseDay(dueDay) - 1)});
    // The second column goes from 0 to 1 exactly on dueDay.
    EXPECT_EQ(Split(dayBefore.out, '\n').at(0), "1\t0\t2\tEurope");
}

TEST(ToolReview, ABookWithoutAHistoryHasAnEmptyLogAndNothingDue) {
    Shelf s;
    const auto log = RunInProcess({"review-log", s.book});
    EXPECT_EQ(log.code, kToolOk) << log.err;
    // Only the header line remains.
    EXPECT_EQ(Split(log.out, '\n').size(), 1u);
    const auto due = RunInProcess({"due", s.book});
    EXPECT_EQ(due.code, kToolOk) << due.err;
    EXPECT_EQ(due.out, "");
    // Reading a history that isn't there creates no review file.
    EXPECT_FALSE(test::FileExists(s.review));
}

TEST(ToolReview, ADamagedReviewFileIsReportedAndPutAside) {
    Shelf s;
    // Bytes that aren't a review file.
    test::WriteAllBytes(s.review, test::PatternBytes(2000));
    const auto log = RunInProcess({"review-log", s.book});
    // review-log fails, names the file, and leaves it in place, since due below still finds it.
    EXPECT_EQ(log.code, kToolFailed);
    EXPECT_NE(log.err.find(s.review), std::string::npos) << log.err;
    // due still succeeds, moving the damaged file to the ".aside-1" name and saying so on standard
    // error.
    const auto due = RunInProcess({"due", s.book});
    EXPECT_EQ(due.code, kToolOk);
    EXPECT_NE(due.err.find(s.review + ".aside-1"), std::string::npos) << due.err;
    EXPECT_TRUE(test::FileExists(s.review + ".aside-1"));
}

// 2: the command line is wrong; 1: the book lacks what was asked for. Neither writes anything.
TEST(ToolReview, ExitCodes) {
    Shelf s;
    const std::vector<std::uint8_t> before = test::ReadAllBytes(s.book);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // Usage errors are a missing option, a rating not in lower case, a chapter that isn't a number
    // from 1, and a day that doesn't exist; failures are a chapter or fact beyond the book's
    // counts, or a book that isn't there.
    const Case cases[] = {
        {{"review", s.book, "--fact", "1", "--rating", "good"}, kToolUsage, "--chapter is needed"},
        {{"review", s.book, "--chapter", "1", "--rating", "good"}, kToolUsage, "--fact is needed"},
        {{"review", s.book, "--chapter", "1", "--fact", "1"}, kToolUsage, "--rating is needed"},
        {{"review", s.book, "--chapter", "1", "--fact", "1", "--rating", "Good"},
         kToolUsage,
         "again, hard, good or easy"},
        {{"review", s.book, "--chapter", "one", "--fact", "1", "--rating", "good"},
         kToolUsage,
         "counted from 1"},
        {{"review", s.book, "--chapter", "0", "--fact", "1", "--rating", "good"},
         kToolUsage,
         "counted from 1"},
        {{"review", s.book, "--chapter", "1", "--fact", "1", "--rating", "good", "--date",
          "2024-02-30"},
         kToolUsage,
         "YYYY-MM-DD"},
        {{"due", s.book, "--date", "4.10.2024"}, kToolUsage, "YYYY-MM-DD"},
        {{"review", s.book, "--chapter", "4", "--fact", "1", "--rating", "good"},
         kToolFailed,
         "the book has 3 chapters"},
        {{"review", s.book, "--chapter", "2", "--fact", "1", "--rating", "good"},
         kToolFailed,
         "chapter 2 has 0 facts"},
        {{"review", s.book, "--chapter", "1", "--fact", "4", "--rating", "good"},
         kToolFailed,
         "chapter 1 has 3 facts"},
        {{"review", s.dir.File("none.sdz"), "--chapter", "1", "--fact", "1", "--rating", "good"},
         kToolFailed,
         "none.sdz"},
        {{"review-log", s.dir.File("none.sdz")}, kToolFailed, "none.sdz"},
    };
    for (const Case& c : cases) {
        const auto run = RunInProcess(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // No case prints anything on standard output.
        EXPECT_EQ(run.out, "");
    }
    // After every case the book is unchanged and no review file exists.
    EXPECT_EQ(test::ReadAllBytes(s.book), before);
    EXPECT_FALSE(test::FileExists(s.review));
    // The options a review needs are shown as needed.
    const auto help = RunInProcess({"review", "--help"});
    EXPECT_NE(help.out.find("review BOOK.sdz --chapter N --fact M --rating again|hard|good|easy "
                            "[--date YYYY-MM-DD]"),
              std::string::npos)
        << help.out;
}

}  // namespace
}  // namespace ovelle
