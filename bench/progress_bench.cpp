// The progress figures of a large book: 70,000 facts in 100 chapters, a review file with
// 60,000 states and 1,000,000 answers, and three years of activity log. "Figures" is all the
// screen and `ovelle-tool progress` wait for once the book is loaded: the review file read and
// its facts matched to the book's, the log read, everything counted, for a year of days and
// for 30. Beside it, its parts:
// the book's fact keys alone (the matching's own cost), the review file, the activity log, and
// the counting from what was read.
//
// Run: build/bench/progress_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/ProgressBenchBook.h"
#include "memory/FactKey.h"
#include "memory/ProgressFigures.h"

namespace ovelle {
namespace {

struct Fixture {
    MPT_Book book;
    bench::BenchFiles files;
    memory::Day today = memory::DayOf(std::time(nullptr));

    Fixture() {
        bench::FillBenchBook(book, "");
        files = bench::WriteBenchFiles(book, today);
        book.m_fileName = files.bookPath;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The screen asks for a year (its calendar); `ovelle-tool progress` for 30 days unless told.
void BM_Figures(benchmark::State& state) {
    Fixture& f = Shared();
    const int days = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const memory::ProgressFigures figures =
            memory::ReadProgress(f.files.bookPath, f.book, f.files.dataDir, f.today, days);
        benchmark::DoNotOptimize(figures.dueToday);
    }
    state.counters["days"] = days;
}
BENCHMARK(BM_Figures)->Arg(365)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_FactKeys(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(memory::KeysOf(f.book).size());
    }
}
BENCHMARK(BM_FactKeys)->Unit(benchmark::kMillisecond);

void BM_ReviewFile(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            memory::ReadReviewHistory(f.files.bookPath, f.book, f.today - 364, f.today)
                .days.size());
    }
}
BENCHMARK(BM_ReviewFile)->Unit(benchmark::kMillisecond);

void BM_ActivityLog(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string path = ActivityLogName(f.files.dataDir, f.book.m_owner);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            memory::ReadActivityLog(path, f.book.m_bookName).activities.size());
    }
}
BENCHMARK(BM_ActivityLog)->Unit(benchmark::kMillisecond);

void BM_Counting(benchmark::State& state) {
    Fixture& f = Shared();
    const memory::ReviewHistory review =
        memory::ReadReviewHistory(f.files.bookPath, f.book, f.today - 364, f.today);
    const memory::ActivityLogRead log = memory::ReadActivityLog(
        ActivityLogName(f.files.dataDir, f.book.m_owner), f.book.m_bookName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            memory::CountProgress(f.book, review, log.activities, f.today, 365).dueToday);
    }
}
BENCHMARK(BM_Counting)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovelle

BENCHMARK_MAIN();
