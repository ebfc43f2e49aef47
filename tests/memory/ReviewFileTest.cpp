// The review file as a file: what is put aside and how it is said, what survives a killed
// program, that settings and answers are there when the book opens again, and that a file
// made before the log's index of day sums gains it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "memory/SpacedReview.h"
#include "tests/memory/ReviewBooks.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {
namespace {

using memory::OpenReport;
using memory::Rating;
using memory::SpacedReview;
using memory::Verdict;

std::unique_ptr<MPT_Book> Spanish() {
    return MakeBook({NumberedChapter("Words", 1, 10)});
}

void RunSql(const std::string& path, const std::string& sql) {
    ASSERT_EQ(ExecOnFile(path, sql), "");
}

// A review file with answers for `book`, closed (so its log is folded into it).
void AnsweredFile(const std::string& bookPath, const MPT_Book& book) {
    OpenReport report;
    auto review = SpacedReview::Open(bookPath, book, report);
    review->SetIncluded(0, true);
    review->Answer({0, 0}, Rating::Good, Verdict::Right, 4, memory::NoonOf(kDay0));
    review->Answer({0, 1}, Rating::Again, Verdict::Wrong, 9, memory::NoonOf(kDay0));
}

struct AsideCase {
    const char* name;
    std::function<void(const TempDir& dir, const std::string& reviewPath)> make;
    const char* reason;  // in the learner's message
};

const AsideCase kAsideCases[] = {
    {"not a database",
     [](const TempDir&, const std::string& path) { WriteAllBytes(path, PatternBytes(5000)); },
     "is damaged"},
    {"damaged inside",
     [](const TempDir& dir, const std::string& path) {
         AnsweredFile(dir.File("Spanish.sdz"), *Spanish());
         std::vector<std::uint8_t> bytes = ReadAllBytes(path);
         ASSERT_GT(bytes.size(), 4096u);
         // Page 1 past the header: the table of tables.
         for (std::size_t i = 100; i < 4096; ++i) {
             bytes[i] = static_cast<std::uint8_t>(i * 7);
         }
         WriteAllBytes(path, bytes);
     },
     "is damaged"},
    {"another program's database",
     [](const TempDir&, const std::string& path) {
         RunSql(path,
                "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                "INSERT INTO notes VALUES (1, 'hello');");
     },
     "was not written by Ovelle's spaced review"},
    {"another application's id",
     [](const TempDir&, const std::string& path) {
         RunSql(path, "PRAGMA application_id = 1234; CREATE TABLE facts (id INTEGER);");
     },
     "was not written by Ovelle's spaced review"},
    {"another version's layout",
     [](const TempDir& dir, const std::string& path) {
         AnsweredFile(dir.File("Spanish.sdz"), *Spanish());
         RunSql(path, "PRAGMA user_version = 2");
     },
     "was written by another version of Ovelle"},
    {"our layout with a table missing",
     [](const TempDir& dir, const std::string& path) {
         AnsweredFile(dir.File("Spanish.sdz"), *Spanish());
         RunSql(path, "DROP TABLE log");
     },
     "is damaged"},
    {"another book's history",
     [](const TempDir& dir, const std::string&) {
         auto other = MakeBook({NumberedChapter("Words", 100, 10)});
         AnsweredFile(dir.File("Spanish.sdz"), *other);
     },
     "holds none of this book's facts"},
};

class SetAside : public testing::TestWithParam<AsideCase> {};

TEST_P(SetAside, IsReportedByNameKeptWholeAndTheBookStartsAfresh) {
    const AsideCase& c = GetParam();
    TempDir dir;
    const std::string bookPath = dir.File("Spanish.sdz");
    const std::string reviewPath = dir.File("Spanish.review");
    c.make(dir, reviewPath);
    const std::vector<std::uint8_t> before = ReadAllBytes(reviewPath);
    auto book = Spanish();

    OpenReport report;
    auto review = SpacedReview::Open(bookPath, *book, report);
    ASSERT_TRUE(report.setAside) << report.message;
    EXPECT_EQ(report.setAsideAs, reviewPath + ".aside-1");
    EXPECT_NE(report.message.find(reviewPath), std::string::npos) << report.message;
    EXPECT_NE(report.message.find(report.setAsideAs), std::string::npos) << report.message;
    EXPECT_NE(report.message.find(c.reason), std::string::npos) << report.message;
    EXPECT_EQ(ReadAllBytes(report.setAsideAs), before);
    EXPECT_FALSE(FileExists(reviewPath));
    EXPECT_FALSE(review->IsIncluded(0));
    EXPECT_FALSE(review->Memory({0, 0}));

    // The book goes on with a new file, which opens again without a word.
    review->SetIncluded(0, true);
    review->Answer({0, 3}, Rating::Easy, Verdict::None, 2, memory::NoonOf(kDay0));
    review.reset();
    review = SpacedReview::Open(bookPath, *book, report);
    EXPECT_FALSE(report.setAside);
    EXPECT_EQ(report.message, "");
    EXPECT_TRUE(review->IsIncluded(0));
    EXPECT_EQ(review->Memory({0, 3})->reviews, 1);

    // A second bad file goes beside the first, which stays.
    review.reset();
    WriteAllBytes(reviewPath, PatternBytes(3000));
    review = SpacedReview::Open(bookPath, *book, report);
    EXPECT_EQ(report.setAsideAs, reviewPath + ".aside-2");
    EXPECT_EQ(ReadAllBytes(reviewPath + ".aside-1"), before);
}

INSTANTIATE_TEST_SUITE_P(Files, SetAside, testing::ValuesIn(kAsideCases),
                         [](const testing::TestParamInfo<AsideCase>& param) {
                             std::string name;
                             for (const char ch : std::string(param.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Not every file without matches is another book's: a file with only settings, and a book
// without facts, keep theirs.
TEST(SetAside, NotForAFileWithoutAnswersOrABookWithoutFacts) {
    TempDir dir;
    const std::string bookPath = dir.File("Spanish.sdz");
    OpenReport report;
    {
        auto book = Spanish();
        auto review = SpacedReview::Open(bookPath, *book, report);
        review->SetNewPerDay(7);
    }
    auto other = MakeBook({NumberedChapter("Words", 100, 3)});
    auto review = SpacedReview::Open(bookPath, *other, report);
    EXPECT_FALSE(report.setAside);
    EXPECT_EQ(review->NewPerDay(), 7);
    review.reset();

    AnsweredFile(bookPath, *other);
    auto empty = MakeBook({});
    review = SpacedReview::Open(bookPath, *empty, report);
    EXPECT_FALSE(report.setAside);
    review.reset();
    review = SpacedReview::Open(bookPath, *other, report);
    EXPECT_EQ(review->Memory({0, 0})->reviews, 1);
}

TEST(ReviewFile, NothingIsWrittenUntilTheFirstChange) {
    TempDir dir;
    auto book = Spanish();
    OpenReport report;
    auto review = SpacedReview::Open(dir.File("Spanish.sdz"), *book, report);
    EXPECT_EQ(review->DueCounts(kDay0).size(), 0u);
    EXPECT_EQ(review->Queue(kDay0).size(), 0u);
    EXPECT_FALSE(FileExists(dir.File("Spanish.review")));
    review->SetIncluded(0, true);
    EXPECT_TRUE(FileExists(dir.File("Spanish.review")));
}

// A new book has no place for a review file yet: nothing is written anywhere, and the learner
// is asked to save the book.
TEST(ReviewFile, ABookNeverSavedWritesNothing) {
    TempDir dir;
    const std::string before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto book = Spanish();
    OpenReport report;
    auto review = SpacedReview::Open("", *book, report);
    EXPECT_FALSE(report.setAside);
    EXPECT_THROW(review->SetIncluded(0, true), memory::ReviewFileError);
    EXPECT_THROW(review->Answer({0, 0}, Rating::Good, Verdict::None, 1, memory::NoonOf(kDay0)),
                 memory::ReviewFileError);
    EXPECT_FALSE(review->Memory({0, 0}));
    EXPECT_FALSE(review->IsIncluded(0));
    std::filesystem::current_path(before);
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{});
}

// A folder the review file cannot be made in: the answer is refused with the file's name,
// and nothing changes in memory.
TEST(ReviewFile, AnAnswerThatCannotBeWrittenIsRefusedWhole) {
    TempDir dir;
    auto book = Spanish();
    const std::string bookPath = dir.File("missing folder/Spanish.sdz");
    OpenReport report;
    auto review = SpacedReview::Open(bookPath, *book, report);
    try {
        review->Answer({0, 0}, Rating::Good, Verdict::None, 1, memory::NoonOf(kDay0));
        ADD_FAILURE() << "the answer was taken";
    } catch (const memory::ReviewFileError& failure) {
        EXPECT_NE(std::string(failure.what()).find(dir.File("missing folder/Spanish.review")),
                  std::string::npos)
            << failure.what();
    }
    EXPECT_FALSE(review->Memory({0, 0}));
    EXPECT_FALSE(review->UndoLast());
}

TEST(ReviewFile, SchemaNamesTheProgramAndUsesTheWriteAheadLog) {
    TempDir dir;
    AnsweredFile(dir.File("Spanish.sdz"), *Spanish());
    const std::string path = dir.File("Spanish.review");
    EXPECT_EQ(QueryFile(path, "PRAGMA application_id"), 0x4F565256);
    EXPECT_EQ(QueryFile(path, "PRAGMA user_version"), 1);
    EXPECT_EQ(QueryFile(path, "PRAGMA page_size"), 16384);
    EXPECT_EQ(QueryFile(path, "SELECT count(*) FROM log"), 2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

// A file written before the log had its index of day sums: it opens as it was, keeps its
// layout version (so it stays readable by the program that wrote it), and gains the index,
// which a new answer then keeps up to date.
TEST(ReviewFile, AFileWithoutTheDaySumsIndexGainsItWhenOpened) {
    TempDir dir;
    const std::string bookPath = dir.File("Spanish.sdz");
    const std::string path = dir.File("Spanish.review");
    auto book = Spanish();
    AnsweredFile(bookPath, *book);
    const std::string hasIndex =
        "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = 'log_day_sums'";
    EXPECT_EQ(QueryFile(path, hasIndex), 1);
    RunSql(path, "DROP INDEX log_day_sums");
    ASSERT_EQ(QueryFile(path, hasIndex), 0);

    OpenReport report;
    auto review = SpacedReview::Open(bookPath, *book, report);
    EXPECT_FALSE(report.setAside);
    EXPECT_EQ(report.message, "");
    EXPECT_EQ(QueryFile(path, hasIndex), 1);
    EXPECT_EQ(QueryFile(path, "PRAGMA user_version"), 1);
    ASSERT_TRUE(review->Memory({0, 1}));
    EXPECT_EQ(review->Memory({0, 1})->lastRating, Rating::Again);
    review->Answer({0, 2}, Rating::Easy, Verdict::Right, 7, memory::NoonOf(kDay0 + 1));
    review.reset();
    EXPECT_EQ(QueryFile(path, "SELECT sum(seconds) FROM log INDEXED BY log_day_sums WHERE day = " +
                                  std::to_string(kDay0 + 1)),
              7);
    EXPECT_EQ(QueryFileText(path, "PRAGMA integrity_check"), "ok");
}

TEST(ReviewFile, SettingsAndAnswersAreThereNextTime) {
    TempDir dir;
    const std::string bookPath = dir.File("Spanish.sdz");
    auto book = Spanish();
    OpenReport report;
    {
        auto review = SpacedReview::Open(bookPath, *book, report);
        review->SetDesiredRetention(0.85);
        review->SetNewPerDay(5);
        review->SetIncluded(0, true);
        review->Answer({0, 2}, Rating::Hard, Verdict::Wrong, 12, memory::NoonOf(kDay0));
    }
    auto review = SpacedReview::Open(bookPath, *book, report);
    EXPECT_DOUBLE_EQ(review->Settings().desiredRetention, 0.85);
    EXPECT_EQ(review->NewPerDay(), 5);
    const auto memory = review->Memory({0, 2});
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->lastRating, Rating::Hard);
    EXPECT_EQ(memory->lastDay, kDay0);
    const auto expected = memory::Schedule(std::nullopt, 0, review->Settings())[1];
    EXPECT_EQ(memory->dueDay, kDay0 + expected.intervalDays);
    EXPECT_DOUBLE_EQ(memory->state.stability, expected.state.stability);

    // Out of range settings are held to what the learner may choose.
    review->SetDesiredRetention(0.5);
    EXPECT_DOUBLE_EQ(review->Settings().desiredRetention, 0.70);
    review->SetDesiredRetention(0.99);
    EXPECT_DOUBLE_EQ(review->Settings().desiredRetention, 0.97);
}

// A program killed while it answers: the file opens, and every answer is either all there
// (log row and memory) or not at all; none that was acknowledged is lost.
TEST(ReviewFile, KilledDuringAnAnswerLosesAtMostThatAnswer) {
    TempDir dir;
    const std::string bookPath = dir.File("Spanish.sdz");
    auto book = Spanish();
    {
        OpenReport report;
        SpacedReview::Open(bookPath, *book, report)->SetIncluded(0, true);
    }
    for (int round = 0; round < 3; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            OpenReport report;
            auto review = SpacedReview::Open(bookPath, *book, report);
            for (int i = 0;; ++i) {
                review->Answer({0, i % 10}, static_cast<Rating>(1 + i % 4), Verdict::None, 1,
                               memory::NoonOf(kDay0 + i));
                const char done = 1;
                if (write(pipeEnds[1], &done, 1) != 1) {
                    _exit(3);
                }
            }
        }
        close(pipeEnds[1]);
        // Killed after a number of acknowledged answers that differs from round to round.
        const int acknowledged = 20 + round * 17;
        for (int i = 0; i < acknowledged; ++i) {
            char done = 0;
            ASSERT_EQ(read(pipeEnds[0], &done, 1), 1);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string path = dir.File("Spanish.review");
        OpenReport report;
        auto review = SpacedReview::Open(bookPath, *book, report);
        EXPECT_FALSE(report.setAside) << report.message;
        EXPECT_EQ(QueryFileText(path, "PRAGMA integrity_check"), "ok");
        const long long logged = QueryFile(path, "SELECT count(*) FROM log");
        EXPECT_GE(logged, acknowledged);
        // Each fact's count of reviews is its count of log rows, and its state is the state
        // after its last logged answer.
        int reviews = 0;
        for (int f = 0; f < 10; ++f) {
            const auto memory = review->Memory({0, f});
            const int count = memory ? memory->reviews : 0;
            reviews += count;
            EXPECT_EQ(count, QueryFile(path, "SELECT count(*) FROM log WHERE fact_number = " +
                                                 std::to_string(f + 1)));
            if (memory) {
                EXPECT_EQ(memory->dueDay,
                          QueryFile(path, "SELECT due_day FROM log WHERE fact_number = " +
                                              std::to_string(f + 1) + " ORDER BY id DESC LIMIT 1"));
            }
        }
        EXPECT_EQ(reviews, logged);
        // Start the next round from a file with no answers, as the first.
        review.reset();
        RunSql(path, "DELETE FROM log; DELETE FROM facts;");
    }
}

}  // namespace
}  // namespace ovelle::test
