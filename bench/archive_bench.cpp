// Learning file speed and memory on a book of a million facts, each beside what the machine
// does with the same bytes as a plain file: write ratio (the book streamed to a file, and the
// atomic save with its flush to the disk), read ratio, and the memory a loaded book takes as a
// multiple of its file size. Parsing from memory is shown on its own.

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/ArchiveDetail.h"
#include "model/Book.h"
#include "model/BookFile.h"
#include "model/BookFileDetail.h"
#include "platform/AtomicFile.h"

extern char** environ;

namespace ovelle {
namespace {

constexpr int kChapters = 1000;
constexpr int kFactsPerChapter = 1000;

std::string Numbered(const char* prefix, int n, int width, const char* suffix) {
    std::string digits = std::to_string(n);
    if (digits.size() < static_cast<std::size_t>(width)) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return prefix + digits + suffix;
}

// Questions of about 30 characters, answers of about 20, one example picture in ten facts.
void FillLargeBook(MPT_Book& book) {
    book.m_bookName = "A million facts";
    book.m_owner = "Benchmark";
    int n = 0;
    for (int c = 0; c < kChapters; ++c) {
        book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
        MPT_Chapter& chapter = *book.m_chapters.back();
        chapter.m_description = Numbered("Chapter ", c + 1, 4, "");
        chapter.m_facts.reserve(kFactsPerChapter);
        for (int f = 0; f < kFactsPerChapter; ++f, ++n) {
            chapter.m_facts.emplace_back();
            MPT_Fact& fact = chapter.m_facts.back();
            fact.m_question = Numbered("What is the word number ", n, 7, "?");
            fact.m_answer = Numbered("The answer is ", n, 7, "");
            if (n % 10 == 0) {
                fact.m_example = Numbered("pic", (n / 10) % 10000, 4, ".bmp");
            }
        }
    }
}

struct Setup {
    std::string dir;
    std::string readPath;   // the book's file, read by both read benchmarks
    std::string writePath;  // written over by both write benchmarks
    std::vector<std::uint8_t> bytes;
    MPT_Book book;
};

bool WritePlain(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

bool ReadPlain(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(static_cast<std::size_t>(size));
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return read;
}

// On some machines (virtual ones especially) a page fault costs far more than copying the
// page, so fresh memory can dominate both sides. Each benchmark runs twice: with the C
// library's usual behaviour, as the program runs (big buffers come fresh from the system and
// go back to it), and with freed memory kept for reuse, which shows the code without the
// machine's page-fault cost.
enum class Heap { Fresh, Reused };

void UseHeap(Heap heap) {
    if (heap == Heap::Reused) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    } else {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }
}

void SetBytes(benchmark::State& state, std::size_t perIteration) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(perIteration));
}

// A plain stdio file as the sink of the streaming writer.
class PlainFileSink final : public ByteSink {
public:
    explicit PlainFileSink(std::FILE* file) : m_file(file) {}
    bool Write(std::span<const std::uint8_t> bytes) override {
        return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    }

private:
    std::FILE* m_file;
};

// The loop every benchmark here runs: `step` once an iteration, returning what went wrong
// (empty: nothing); the first failure ends the benchmark with it. The speed is counted on the
// book's file size.
template <typename Step>
void Repeat(benchmark::State& state, const Setup& setup, Heap heap, Step step) {
    UseHeap(heap);
    for (auto _ : state) {
        const std::string failure = step();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    SetBytes(state, setup.bytes.size());
}

// The book streamed to a plain file as SaveBookFile streams it, without the temporary file
// and the flush to the disk, so that it compares with PlainWrite.
void WriteBookToFile(benchmark::State& state, Setup& setup, Heap heap) {
    Repeat(state, setup, heap, [&setup]() -> std::string {
        std::FILE* file = std::fopen(setup.writePath.c_str(), "wb");
        if (file == nullptr) {
            return "cannot write the file";
        }
        PlainFileSink sink(file);
        const bool written = WriteBookTo(setup.book, sink, kSaveChunkBytes);
        if (std::fclose(file) != 0 || !written) {
            return "cannot write the file";
        }
        return {};
    });
}

// The whole save, temporary file, flush and rename included, against the same atomic write of
// bytes already made.
void SaveBook(benchmark::State& state, Setup& setup, Heap heap) {
    Repeat(state, setup, heap, [&setup]() -> std::string {
        std::string why;
        return SaveBookFile(setup.writePath, setup.book, why) ? std::string()
                                                              : "cannot save the book: " + why;
    });
}

void PlainAtomicWrite(benchmark::State& state, Setup& setup, Heap heap) {
    Repeat(state, setup, heap, [&setup]() -> std::string {
        std::string why;
        return WriteFileAtomically(setup.writePath, setup.bytes, why)
                   ? std::string()
                   : "cannot write the file: " + why;
    });
}

void PlainWrite(benchmark::State& state, Setup& setup, Heap heap) {
    Repeat(state, setup, heap, [&setup]() -> std::string {
        return WritePlain(setup.writePath, setup.bytes) ? "" : "cannot write the file";
    });
}

// A fresh book read each iteration by `read` (bool(MPT_Book&, ReadError&)); freeing the
// previous million facts is not part of reading this one.
template <typename Read>
void ReadEach(benchmark::State& state, Setup& setup, Heap heap, const char* failure, Read read) {
    MPT_Book book;
    Repeat(state, setup, heap, [&]() -> std::string {
        state.PauseTiming();
        book.Reset();
        state.ResumeTiming();
        ReadError error;
        if (!read(book, error)) {
            return failure + error.what;
        }
        benchmark::DoNotOptimize(book.m_chapters.data());
        return {};
    });
}

void LoadBook(benchmark::State& state, Setup& setup, Heap heap) {
    ReadEach(state, setup, heap,
             "cannot load the book: ", [&setup](MPT_Book& book, ReadError& error) {
                 return LoadBookFile(setup.readPath, book, error) == LoadResult::Ok;
             });
}

// The parser alone, on bytes already in memory.
void ParseBook(benchmark::State& state, Setup& setup, Heap heap) {
    ReadEach(state, setup, heap,
             "cannot read the book: ", [&setup](MPT_Book& book, ReadError& error) {
                 return ReadBook(setup.bytes, book, error);
             });
}

void PlainRead(benchmark::State& state, Setup& setup, Heap heap) {
    Repeat(state, setup, heap, [&setup]() -> std::string {
        std::vector<std::uint8_t> bytes;
        if (!ReadPlain(setup.readPath, bytes)) {
            return "cannot read the file";
        }
        benchmark::DoNotOptimize(bytes.data());
        return {};
    });
}

// Shows the usual table and keeps each benchmark's speed for the ratios.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (!run.error_occurred && run.run_type == Run::RT_Iteration &&
                rate != run.counters.end()) {
                m_bytesPerSecond[run.run_name.function_name] = rate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> BytesPerSecond(const std::string& name) const {
        const auto found = m_bytesPerSecond.find(name);
        if (found == m_bytesPerSecond.end()) {
            return std::nullopt;
        }
        return found->second;
    }

private:
    std::map<std::string, double> m_bytesPerSecond;
};

void PrintRatio(const CollectingReporter& reporter, const char* what, const char* ours,
                const char* plain, const char* goal) {
    const auto a = reporter.BytesPerSecond(ours);
    const auto b = reporter.BytesPerSecond(plain);
    if (!a || !b || *b <= 0) {
        std::printf("%s ratio: not measured (run both %s and %s)\n", what, ours, plain);
        return;
    }
    constexpr double kMiB = 1024.0 * 1024.0;  // as the table shows M/s
    std::printf("%s ratio: %.2f (%s %.0f MiB/s, %s %.0f MiB/s; goal %s)\n", what, *a / *b, ours,
                *a / kMiB, plain, *b / kMiB, goal);
}

void PrintSpeed(const CollectingReporter& reporter, const char* what, const char* name) {
    const auto a = reporter.BytesPerSecond(name);
    if (!a) {
        std::printf("%s: not measured (run %s)\n", what, name);
        return;
    }
    std::printf("%s: %.0f MiB/s (%s)\n", what, *a / (1024.0 * 1024.0), name);
}

// kB figures of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

// Run in a fresh process so nothing the benchmarks did counts: resident memory before
// loading, its high-water mark while loading, and what stays resident afterwards.
int MeasureLoad(const std::string& path) {
    const long before = StatusKb("VmRSS");
    MPT_Book book;
    ReadError error;
    if (LoadBookFile(path, book, error) != LoadResult::Ok) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.what.c_str());
        return 1;
    }
    std::printf("%ld %ld %ld\n", before, StatusKb("VmHWM"), StatusKb("VmRSS"));
    return 0;
}

void ReportLoadMemory(const Setup& setup) {
    int channel[2];
    if (pipe(channel) != 0) {
        std::printf("peak memory: not measured (no pipe)\n");
        return;
    }
    std::string self = "/proc/self/exe";
    std::string flag = "--measure-load";
    std::string path = setup.readPath;
    char* argv[] = {self.data(), flag.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string answer;
    char buffer[256];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(channel[0], buffer, sizeof buffer)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::printf("peak memory: not measured (the measuring process failed)\n");
        return;
    }
    long before = 0;
    long peak = 0;
    long after = 0;
    std::istringstream(answer) >> before >> peak >> after;
    const double fileKb = static_cast<double>(setup.bytes.size()) / 1024.0;
    std::printf(
        "peak memory while loading: %.2f x the file size (%.0f MiB over a %.0f MiB file; goal "
        "<= 3)\n",
        static_cast<double>(peak - before) / fileKb, static_cast<double>(peak - before) / 1024.0,
        fileKb / 1024.0);
    std::printf("memory held by the loaded book: %.2f x the file size (%.0f MiB)\n",
                static_cast<double>(after - before) / fileKb,
                static_cast<double>(after - before) / 1024.0);
}

// The benchmarks' book written to `path`, for measuring a whole process (ovelle-tool check)
// against it.
int WriteLargeBook(const std::string& path) {
    MPT_Book book;
    FillLargeBook(book);
    std::string why;
    if (!SaveBookFile(path, book, why)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

int RunAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    auto setup = std::make_unique<Setup>();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && base[0] != '\0') ? base : "/tmp";
    pattern += "/ovelle-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary directory\n");
        return 1;
    }
    setup->dir = pattern;
    setup->readPath = setup->dir + "/book.sdz";
    setup->writePath = setup->dir + "/written.sdz";
    FillLargeBook(setup->book);
    WriteBook(setup->book, setup->bytes);
    std::vector<std::uint8_t> warm;
    if (!WritePlain(setup->readPath, setup->bytes) || !ReadPlain(setup->readPath, warm)) {
        std::fprintf(stderr, "cannot write %s\n", setup->readPath.c_str());
        return 1;
    }
    std::printf("book: %d chapters x %d facts, file %.1f MiB\n", kChapters, kFactsPerChapter,
                static_cast<double>(setup->bytes.size()) / (1024.0 * 1024.0));

    Setup& s = *setup;
    using Function = void (*)(benchmark::State&, Setup&, Heap);
    struct Entry {
        const char* name;
        Function function;
        bool reusedToo;  // the flush to the disk outweighs the heap: run once only
    };
    const Entry functions[] = {
        {"WriteBookToFile", WriteBookToFile, true},
        {"PlainWrite", PlainWrite, true},
        {"SaveBookFile", SaveBook, false},
        {"PlainAtomicWrite", PlainAtomicWrite, false},
        {"LoadBookFile", LoadBook, true},
        {"PlainRead", PlainRead, true},
        {"ParseBook", ParseBook, true},
    };
    for (const Heap heap : {Heap::Fresh, Heap::Reused}) {
        for (const auto& [name, function, reusedToo] : functions) {
            if (heap == Heap::Reused && !reusedToo) {
                continue;
            }
            const std::string fullName =
                std::string(name) + (heap == Heap::Fresh ? "" : "/reused_heap");
            benchmark::RegisterBenchmark(
                fullName.c_str(),
                [&s, function = function, heap](benchmark::State& st) { function(st, s, heap); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
        }
    }
    // Colours only for a terminal, so the table stays readable in a log.
    CollectingReporter reporter(isatty(1) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    PrintRatio(reporter, "write", "WriteBookToFile", "PlainWrite", ">= 0.5");
    PrintRatio(reporter, "atomic save", "SaveBookFile", "PlainAtomicWrite", ">= 0.5");
    PrintRatio(reporter, "read", "LoadBookFile", "PlainRead", ">= 0.4");
    PrintRatio(reporter, "write (reused heap)", "WriteBookToFile/reused_heap",
               "PlainWrite/reused_heap", ">= 0.5");
    PrintRatio(reporter, "read (reused heap)", "LoadBookFile/reused_heap", "PlainRead/reused_heap",
               ">= 0.4");
    PrintSpeed(reporter, "parse from memory", "ParseBook");
    PrintSpeed(reporter, "parse from memory (reused heap)", "ParseBook/reused_heap");
    ReportLoadMemory(s);

    std::error_code ec;
    std::filesystem::remove_all(setup->dir, ec);
    return 0;
}

}  // namespace
}  // namespace ovelle

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--measure-load") {
        return ovelle::MeasureLoad(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--write-book") {
        return ovelle::WriteLargeBook(argv[2]);
    }
    return ovelle::RunAll(argc, argv);
}
