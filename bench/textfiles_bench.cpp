// Text file speed: importing a fact text file of 100,000 facts and exporting it back, each
// beside reading and writing the same bytes as a plain file, and importing 25,000 to 200,000
// facts to show the growth; searching a book of a million facts for a word that is not there,
// beside a plain memmem scan of the same strings.

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/Book.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"
#include "textfiles/BookSearch.h"
#include "textfiles/FactText.h"

namespace ovelle {
namespace {

// Joins the three parts, e.g. Numbered("pic", 30, ".bmp") gives "pic30.bmp".
std::string Numbered(const char* prefix, int n, const char* suffix) {
    return prefix + std::to_string(n) + suffix;
}

// Questions of about 30 characters, answers of about 20, one example picture in ten facts.
void FillChapter(MPT_Chapter& chapter, int facts, int first) {
    // The facts are added after any the chapter already holds, so the reservation counts both.
    chapter.m_facts.reserve(chapter.m_facts.size() + static_cast<std::size_t>(facts));
    for (int n = first; n < first + facts; ++n) {
        MPT_Fact& fact = chapter.m_facts.emplace_back();
        fact.m_question = Numbered("What is the word number ", n, "?");
        fact.m_answer = Numbered("The answer is ", n, "");
        // Every tenth number gets an example picture; n % 10000 makes names repeat across the
        // book, e.g. facts 30 and 10030 both use "pic30.bmp".
        if (n % 10 == 0) {
            fact.m_example = Numbered("pic", n % 10000, ".bmp");
        }
    }
}

// Everything the benchmarks read. RunAll builds it once, before any benchmark runs, and the
// benchmarks reach it through g_files.
struct Files {
    std::string dir;
    std::map<int, std::string> textFile;  // facts -> fact text file
    // Size in bytes of each fact text file on disk, used for the bytes-per-second figures.
    std::map<int, std::size_t> textBytes;
    // The one file that Export and PlainAtomicWrite overwrite on every iteration.
    std::string writePath;
    MPT_Chapter chapter;  // the 100,000 facts
    MPT_Book book;        // a million facts in 1,000 chapters
    // Sum of the question and answer lengths over the whole book: the bytes a search looks
    // through, used for throughput.
    std::size_t searchedBytes = 0;
};

// Points at RunAll's local Files while benchmarks run and is null before that.
Files* g_files = nullptr;

constexpr int kFacts = 100000;

// The baseline for Import: raw read() calls in 64 KiB pieces. True only when the loop ended at end
// of file (n == 0); a read error (n < 0) returns false.
bool ReadPlain(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes.clear();
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return n == 0;
}

// range(0) is the fact count set by Arg. The import must give back exactly that many facts, or the
// run is reported as an error instead of being timed.
void Import(benchmark::State& state) {
    const int facts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<MPT_Chapter> chapter;
        if (!ImportChapterFile(g_files->textFile[facts], chapter).Ok() ||
            chapter->m_facts.size() != static_cast<std::size_t>(facts)) {
            state.SkipWithError("import failed");
            return;
        }
        // Keeps the compiler from dropping the import's result as unused.
        benchmark::DoNotOptimize(chapter->m_facts.data());
    }
    // Throughput counts the disk file's bytes, so Import and PlainRead figures compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(g_files->textBytes[facts]));
    state.counters["facts"] = facts;
}

void PlainRead(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        if (!ReadPlain(g_files->textFile[kFacts], bytes)) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(g_files->textBytes[kFacts]));
}

// Each iteration formats the 100,000-fact chapter and then writes it, so formatting is timed along
// with writing.
void Export(benchmark::State& state) {
    for (auto _ : state) {
        if (!WriteFactTextFile(g_files->writePath, FormatFactText(g_files->chapter)).Ok()) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(g_files->textBytes[kFacts]));
}

// The same bytes, already in their disk form, replacing the file the same atomic way.
void PlainAtomicWrite(benchmark::State& state) {
    std::string bytes;
    // Read once, before timing starts, so only the atomic write is measured.
    ReadPlain(g_files->textFile[kFacts], bytes);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (auto _ : state) {
        std::string why;
        if (!WriteFileAtomically(g_files->writePath, std::span(data, bytes.size()), why)) {
            state.SkipWithError("write failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

// An ASCII word is a plain byte scan; an accented one is looked for in both stored forms.
constexpr std::string_view kAsciiWord = "xylophone";
// Written as two adjacent literals so the hex escape ends before the next letters; otherwise the
// escape would take in the following 'f' as another hex digit.
constexpr std::string_view kAccentedWord =
    "xil\xC3\xB3"
    "fono";

// Neither word is in the book, so any hit marks the run as an error; each timed search therefore
// looks through every fact.
void Search(benchmark::State& state, std::string_view word) {
    for (auto _ : state) {
        const auto found = SearchBook(g_files->book, word);
        if (!found.empty()) {
            state.SkipWithError("found what is not there");
            return;
        }
        benchmark::DoNotOptimize(found.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(g_files->searchedBytes));
}

// The baseline: one memmem over each question and each answer, the same strings counted in
// searchedBytes, with no second form of the word.
void PlainMemmemScan(benchmark::State& state, std::string_view kWord) {
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const auto& chapter : g_files->book.m_chapters) {
            for (const MPT_Fact& fact : chapter->m_facts) {
                hits += memmem(fact.m_question.data(), fact.m_question.size(), kWord.data(),
                               kWord.size()) != nullptr;
                hits += memmem(fact.m_answer.data(), fact.m_answer.size(), kWord.data(),
                               kWord.size()) != nullptr;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(g_files->searchedBytes));
}

// A console reporter that also keeps the per-iteration times of successful runs by benchmark name,
// so that RunAll can print ratios once every run has finished.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Failed runs and aggregate rows are skipped; if a benchmark is repeated, its last
            // iteration run overwrites the earlier ones.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                // The adjusted times are in the run's time unit, and dividing by the multiplier
                // gives seconds, e.g. 150 in milliseconds with a multiplier of 1000 gives 0.15 s.
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_seconds[run.benchmark_name()] = {run.GetAdjustedRealTime() / unit,
                                                   run.GetAdjustedCPUTime() / unit};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Wall and processor seconds of one iteration. On a shared machine the processor time is
    // the steadier figure.
    struct Times {
        double wall;
        double cpu;
    };
    // Empty for a name that never ran or only failed; PrintRatio reports that as not measured.
    std::optional<Times> Seconds(const std::string& name) const {
        const auto found = m_seconds.find(name);
        return found == m_seconds.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, Times> m_seconds;
};

// Prints ours against plain: wall time in milliseconds and as a ratio, then processor time the
// same way, followed by the goal text.
void PrintRatio(const CollectingReporter& reporter, const char* what, const std::string& ours,
                const std::string& plain, const char* goal) {
    const auto a = reporter.Seconds(ours);
    const auto b = reporter.Seconds(plain);
    // Guards the divisions. A missing run or a zero baseline prints a hint instead, e.g. when a
    // --benchmark_filter left one side out.
    if (!a || !b || b->wall <= 0 || b->cpu <= 0) {
        std::printf("%s: not measured (run both %s and %s)\n", what, ours.c_str(), plain.c_str());
        return;
    }
    std::printf("%s: %.1f ms, %.2f x the plain %.1f ms; processor time %.1f ms, %.2f x (%s)\n",
                what, a->wall * 1e3, a->wall / b->wall, b->wall * 1e3, a->cpu * 1e3,
                a->cpu / b->cpu, goal);
}

// Initialize comes first so Google Benchmark takes its own flags out of argv before any input is
// built.
int RunAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Files files;
    char dirTemplate[] = "/tmp/ovelle-textfiles-bench-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary directory\n");
        return 1;
    }
    files.dir = dirTemplate;
    files.writePath = files.dir + "/written.txt";
    files.chapter.m_description = "A hundred thousand facts";
    FillChapter(files.chapter, kFacts, 0);
    // Files of 25,000 to 200,000 facts give the growth figure; the 100,000-fact one also serves
    // PlainRead, PlainAtomicWrite and the byte counts of Export.
    for (const int facts : {25000, 50000, 100000, 200000}) {
        MPT_Chapter chapter;
        chapter.m_description = "Facts";
        FillChapter(chapter, facts, 0);
        std::string disk;
        // disk holds the text in its on-disk form, and its size is what textBytes records.
        AppendDiskText(disk, FormatFactText(chapter));
        files.textFile[facts] = files.dir + "/" + std::to_string(facts) + ".txt";
        files.textBytes[facts] = disk.size();
        std::string why;
        const auto* data = reinterpret_cast<const std::uint8_t*>(disk.data());
        if (!WriteFileAtomically(files.textFile[facts], std::span(data, disk.size()), why)) {
            std::fprintf(stderr, "cannot write the fact text file: %s\n", why.c_str());
            return 1;
        }
    }
    // 1,000 chapters of 1,000 facts, each numbered on from c * 1000, so the book's questions run
    // from 0 to 999,999 with no repeats.
    for (int c = 0; c < 1000; ++c) {
        files.book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
        FillChapter(*files.book.m_chapters.back(), 1000, c * 1000);
    }
    for (const auto& chapter : files.book.m_chapters) {
        for (const MPT_Fact& fact : chapter->m_facts) {
            files.searchedBytes += fact.m_question.size() + fact.m_answer.size();
        }
    }
    // Set only once every input exists, because the benchmarks read it without checks.
    g_files = &files;
    std::printf("fact text file of %d facts: %.1f MiB\n", kFacts,
                static_cast<double>(files.textBytes[kFacts]) / (1024.0 * 1024.0));

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Import", Import)
        ->Arg(25000)
        ->Arg(50000)
        ->Arg(100000)
        ->Arg(200000)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PlainRead", PlainRead)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Export", Export)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("PlainAtomicWrite", PlainAtomicWrite)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Search", Search, kAsciiWord)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("PlainMemmemScan", PlainMemmemScan, kAsciiWord)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SearchAccented", Search, kAccentedWord)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("PlainMemmemScanAccented", PlainMemmemScan, kAccentedWord)
        ->Unit(ms)
        ->UseRealTime();

    // Colour output only when standard output is a terminal.
    CollectingReporter reporter(isatty(1) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Every name ends in "/real_time" because each benchmark uses UseRealTime; Import's name also
    // carries its argument.
    PrintRatio(reporter, "import of 100,000 facts", "Import/100000/real_time",
               "PlainRead/real_time", "goal under 200 ms");
    PrintRatio(reporter, "export of 100,000 facts", "Export/real_time",
               "PlainAtomicWrite/real_time", "both flushed to the disk");
    PrintRatio(reporter, "search of 1,000,000 facts", "Search/real_time",
               "PlainMemmemScan/real_time", "goal within 2 x");
    PrintRatio(reporter, "search of 1,000,000 facts, accented word", "SearchAccented/real_time",
               "PlainMemmemScanAccented/real_time", "goal within 2 x");
    const auto small = reporter.Seconds("Import/25000/real_time");
    const auto large = reporter.Seconds("Import/200000/real_time");
    // 200,000 facts are 8 times 25,000, so a ratio near 8 means the import grows linearly.
    if (small && large && small->wall > 0 && small->cpu > 0) {
        std::printf(
            "import growth: 8 x the facts take %.2f x the time, %.2f x the processor "
            "time (linear: 8)\n",
            large->wall / small->wall, large->cpu / small->cpu);
    }

    std::error_code ec;
    // The error_code overload reports a failed removal without throwing.
    std::filesystem::remove_all(files.dir, ec);
    return 0;
}

}  // namespace
}  // namespace ovelle

int main(int argc, char** argv) {
    return ovelle::RunAll(argc, argv);
}
