// Spaced review at the size of a learner's years: a 70,000-fact book in 100 chapters with a
// memory state for every fact and 1,000,000 logged answers. Opening the review (reading and
// matching every state), due counts for every chapter, the day's queue, and one answer
// written and committed, beside a reference: one row committed to a fresh SQLite file in the
// same mode (WAL, synchronous NORMAL). Targets: due counts under 50 ms, an answer under 5 ms
// median.
//
// Run: build/bench/memory_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "memory/DayMoment.h"
#include "memory/FactKey.h"
#include "memory/SpacedReview.h"
#include "model/Book.h"

namespace {

using ovelle::memory::Day;

constexpr int kChapters = 100;
constexpr int kFactsPerChapter = 700;
constexpr int kLogged = 1000000;
constexpr Day kToday = 20500;

// Copies SQLite's message before freeing it, since the message is SQLite-allocated and must not
// outlive the throw; "?" stands in when no message came back.
void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(why);
    }
}

// Owns a temporary directory holding the book's file path and its review file. Its destructor
// removes the directory and everything the benchmarks wrote there.
struct Shelf {
    std::string dir;
    std::string bookPath;
    std::unique_ptr<ovelle::MPT_Book> book = std::make_unique<ovelle::MPT_Book>();

    Shelf() {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern lives in a
        // writable std::string.
        std::string pattern = std::filesystem::temp_directory_path() / "ovelle-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary directory");
        }
        dir = pattern;
        bookPath = dir + "/Years.sdz";
        for (int c = 0; c < kChapters; ++c) {
            auto chapter = std::make_unique<ovelle::MPT_Chapter>();
            chapter->m_description = "Lesson " + std::to_string(c + 1);
            for (int f = 0; f < kFactsPerChapter; ++f) {
                ovelle::MPT_Fact fact;
                fact.m_question =
                    "la pregunta n\xC3\xBAmero " + std::to_string(c) + "." + std::to_string(f);
                fact.m_answer = "question number " + std::to_string(c) + "." + std::to_string(f);
                chapter->m_facts.push_back(std::move(fact));
            }
            book->m_chapters.push_back(std::move(chapter));
        }
        // Fill must come after the chapters are built, because both the review's Open and KeysOf
        // read the facts of the book.
        Fill();
    }
    ~Shelf() {
        std::error_code ec;
        // Uses the error_code overload so that a failed removal cannot throw out of a destructor.
        std::filesystem::remove_all(dir, ec);
    }

    // Every chapter included through the review itself; the states and the log written in
    // bulk with the keys the review knows facts by.
    void Fill() {
        {
            // The block ends the review before the file is opened directly. The INSERTs below
            // expect the facts and log tables in Years.review, and only this review touches that
            // file before them.
            ovelle::memory::OpenReport report;
            auto review = ovelle::memory::SpacedReview::Open(bookPath, *book, report);
            for (int c = 0; c < kChapters; ++c) {
                review->SetIncluded(c, true);
            }
        }
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/Years.review").c_str(), &db);
        // A single transaction around all 1,070,000 inserts; without it SQLite would commit each
        // row on its own.
        Exec(db, "BEGIN");
        sqlite3_stmt* fact = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO facts (id, key, occurrence, chapter_id, stability, "
                           "difficulty, last_day, due_day, last_rating, reviews, lapses) "
                           "VALUES (?, ?, 1, ?, ?, 5.5, ?, ?, 3, 14, 1)",
                           -1, &fact, nullptr);
        const auto keyed = ovelle::memory::KeysOf(*book);
        int id = 0;
        for (int c = 0; c < kChapters; ++c) {
            for (int f = 0; f < kFactsPerChapter; ++f) {
                // Ids run from 1 to 70,000 in chapter order, matching the factId that the log rows
                // below derive.
                ++id;
                const std::string& key =
                    keyed[static_cast<std::size_t>(c)].facts[static_cast<std::size_t>(f)].key;
                // Last reviews fall 1 to 60 days back and intervals run 1 to 90 days. For example,
                // id 1 gives last = kToday-2 and interval 2, so it is due today, while id 90 gives
                // last = kToday-31 and interval 1, so it is 30 days overdue.
                const Day last = kToday - 1 - (id % 60);
                const int interval = 1 + id % 90;  // about a sixth due today
                sqlite3_bind_int(fact, 1, id);
                // SQLITE_STATIC is enough because `key` refers into `keyed`, which outlives the
                // sqlite3_step that reads it.
                sqlite3_bind_blob(fact, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                sqlite3_bind_int(fact, 3, c + 1);
                sqlite3_bind_double(fact, 4, interval * 1.1);
                sqlite3_bind_int(fact, 5, last);
                sqlite3_bind_int(fact, 6, last + interval);
                sqlite3_step(fact);
                sqlite3_reset(fact);
            }
        }
        sqlite3_finalize(fact);
        sqlite3_stmt* log = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO log (time, day, chapter_id, chapter_number, fact_id, "
                           "fact_number, rating, verdict, elapsed_days, seconds, first, "
                           "stability, difficulty, due_day) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 3, 6, ?, 4.25, 5.5, ?)",
                           -1, &log, nullptr);
        for (int i = 0; i < kLogged; ++i) {
            // factId cycles through all 70,000 facts, so each fact gets 14 or 15 log rows, near
            // the fixed reviews = 14 above.
            const int factId = 1 + i % (kChapters * kFactsPerChapter);
            // Five hundred answers per day. With i reaching 999,999, the days span kToday-2000 to
            // kToday-1.
            const Day day = kToday - 2000 + i / 500;
            // Noon of that day in seconds: 43,200 is twelve hours.
            sqlite3_bind_int64(log, 1, std::int64_t{day} * 86400 + 43200);
            sqlite3_bind_int(log, 2, day);
            // Chapter ids and numbers are 1-based. For example, factId 700 lands in chapter 1 as
            // fact 700, and factId 701 lands in chapter 2 as fact 1.
            sqlite3_bind_int(log, 3, 1 + (factId - 1) / kFactsPerChapter);
            sqlite3_bind_int(log, 4, 1 + (factId - 1) / kFactsPerChapter);
            sqlite3_bind_int(log, 5, factId);
            sqlite3_bind_int(log, 6, 1 + (factId - 1) % kFactsPerChapter);
            sqlite3_bind_int(log, 7, 1 + i % 4);
            // Only the first pass over the 70,000 facts is marked as each fact's first answer.
            sqlite3_bind_int(log, 8, i < kChapters * kFactsPerChapter ? 1 : 0);
            sqlite3_bind_int(log, 9, day + 5);
            sqlite3_step(log);
            sqlite3_reset(log);
        }
        sqlite3_finalize(log);
        Exec(db, "COMMIT");
        sqlite3_close(db);
    }
};

Shelf& TheShelf() {
    // Built on first call and then shared by every benchmark. It is destroyed at program exit,
    // which removes the directory.
    static Shelf shelf;
    return shelf;
}

std::unique_ptr<ovelle::memory::SpacedReview> OpenReview() {
    ovelle::memory::OpenReport report;
    auto review = ovelle::memory::SpacedReview::Open(TheShelf().bookPath, *TheShelf().book, report);
    // Chapter 99 is the last one Fill included, so finding it included confirms that the bulk fill
    // opened cleanly.
    if (report.setAside || !report.message.empty() || !review->IsIncluded(99)) {
        throw std::runtime_error("the bench's review file did not open: " + report.message);
    }
    return review;
}

void BM_Open(benchmark::State& state) {
    // Touching the shelf before the loop keeps its million-row fill out of the first timed
    // iteration.
    TheShelf();
    for (auto _ : state) {
        auto review = OpenReview();
        benchmark::DoNotOptimize(review);
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// The part of opening that knows each fact by its normalised text.
void BM_KeysOfEveryFact(benchmark::State& state) {
    TheShelf();
    for (auto _ : state) {
        auto keys = ovelle::memory::KeysOf(*TheShelf().book);
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_KeysOfEveryFact)->Unit(benchmark::kMillisecond);

void BM_DueCountsEveryChapter(benchmark::State& state) {
    // Opened once outside the loop, so only the counting is timed.
    auto review = OpenReview();
    int due = 0;
    for (auto _ : state) {
        // Reset each iteration so the counter reports one day's total, not a sum across
        // iterations.
        due = 0;
        for (const auto& chapter : review->DueCounts(kToday)) {
            due += chapter.due;
        }
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = due;
}
BENCHMARK(BM_DueCountsEveryChapter)->Unit(benchmark::kMillisecond);

void BM_QueueOfTheDay(benchmark::State& state) {
    auto review = OpenReview();
    std::size_t size = 0;
    for (auto _ : state) {
        size = review->Queue(kToday).size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["queued"] = static_cast<double>(size);
}
BENCHMARK(BM_QueueOfTheDay)->Unit(benchmark::kMillisecond);

// Each iteration timed alone, so the median of single answers can be reported.
void ReportMedian(benchmark::State& state, std::vector<double>& times) {
    // Sorting gives the percentiles by index. With 2000 times, the median is element 1000 and p90
    // is element 1800; the emptiness check guards that indexing.
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2] * 1e3;
        state.counters["p90_ms"] = times[times.size() * 9 / 10] * 1e3;
    }
}

void BM_AnswerCommitted(benchmark::State& state) {
    auto review = OpenReview();
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        // Since 7i mod 700 equals 7*(i mod 100), the 2000 iterations cycle through 100 facts. For
        // example, i = 3 and i = 103 both answer chapter 3, fact 21.
        const ovelle::memory::FactRef fact{i % kChapters, (i * 7) % kFactsPerChapter};
        const auto start = std::chrono::steady_clock::now();
        review->Answer(fact, static_cast<ovelle::memory::Rating>(1 + i % 4),
                       ovelle::memory::Verdict::Right, 5, ovelle::memory::NoonOf(kToday));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // With UseManualTime, only the Answer call counts. Building the FactRef and storing the
        // time stay out of the figure.
        state.SetIterationTime(took.count());
        times.push_back(took.count());
        ++i;
    }
    ReportMedian(state, times);
}
// A fixed 2000 iterations gives the median and p90 the same sample size as the reference below.
BENCHMARK(BM_AnswerCommitted)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

// The reference: one small row committed to a fresh file, WAL with synchronous NORMAL.
void BM_ReferenceEmptySqliteCommit(benchmark::State& state) {
    // Placed in the shelf's directory so it is removed along with it. This means the reference
    // also pays for building the shelf, though before its loop.
    const std::string path = TheShelf().dir + "/reference.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // sqlite3_exec runs all three statements in one call; the table persists across runs only
    // within this directory.
    Exec(db,
         "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
         "CREATE TABLE IF NOT EXISTS t (x INTEGER)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (1)", -1, &insert, nullptr);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // BEGIN IMMEDIATE takes the write lock at the start, as a single answer's commit needs it.
        Exec(db, "BEGIN IMMEDIATE");
        sqlite3_step(insert);
        sqlite3_reset(insert);
        Exec(db, "COMMIT");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count());
    }
    // The statement is finalized before closing, so the connection has no statement left open when
    // it closes.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    ReportMedian(state, times);
}
BENCHMARK(BM_ReferenceEmptySqliteCommit)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
