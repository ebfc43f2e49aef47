// Importing decks: an Anki package of 12,500 to 50,000 notes without media and a CSV file of
// 25,000 to 100,000 lines, each read whole into a deck (the work before the book is touched);
// Complexity() shows whether the time grows linearly. Pictures converted per second: a
// 1600x1200 PNG photograph-like picture made into a 1024x768 24-bit bitmap.
//
// Run: build/bench/decks_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/support/AnkiBenchDeck.h"
#include "decks/AnkiDeck.h"
#include "decks/CsvDeck.h"
#include "decks/DeckPicture.h"

namespace {

// A package in the older layout (what most shared decks still are): one deck, a basic note
// type, `notes` notes with some HTML, one card each, no media; its bytes.
std::string MakePackage(int notes) {
    const std::string collection = ovelle::bench::AnkiCollection("Bench::Words", notes, [](int i) {
        return "word <b>" + std::to_string(i) + "</b>\x1f" + "meaning &amp; use " +
               std::to_string(i) + "<br>second line";
    });
    char path[] = "/tmp/decks_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        throw std::runtime_error("cannot make a temporary file");
    }
    close(fd);
    ovelle::bench::WriteAnkiPackage(path, collection, {}, {});
    std::string bytes = ovelle::bench::ReadBytes(path);
    std::remove(path);
    return bytes;
}

const std::string& Package(int notes) {
    static std::map<int, std::string> made;
    auto it = made.find(notes);
    if (it == made.end()) {
        it = made.emplace(notes, MakePackage(notes)).first;
    }
    return it->second;
}

void BM_AnkiPackage(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const std::string& bytes = Package(notes);
    for (auto _ : state) {
        const ovelle::Deck deck = ovelle::ReadAnkiPackage(bytes, {});
        if (deck.FactCount() != static_cast<std::size_t>(notes)) {
            state.SkipWithError("wrong number of facts");
        }
    }
    state.SetItemsProcessed(state.iterations() * notes);
    state.SetComplexityN(notes);
}
BENCHMARK(BM_AnkiPackage)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_Csv(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string text = "Front,Back,Notes\n";
    for (int i = 0; i < lines; ++i) {
        text += "word " + std::to_string(i) + ",\"meaning, " + std::to_string(i) +
                "\",\"an example\nover two lines\"\n";
    }
    for (auto _ : state) {
        const ovelle::CsvDeck read = ovelle::ReadCsvDeck(text, {}, "bench");
        if (read.deck.FactCount() != static_cast<std::size_t>(lines)) {
            state.SkipWithError("wrong number of facts");
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetComplexityN(lines);
}
BENCHMARK(BM_Csv)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PictureConversion(benchmark::State& state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 1600;
    image.height = 1200;
    image.format = PNG_FORMAT_RGB;
    std::string pixels(1600u * 1200u * 3u, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<char>((i * 7 + i / 4800 * 13) & 0xFF);
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string png(size, '\0');
    png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
    png.resize(size);
    for (auto _ : state) {
        std::string why;
        if (!ovelle::ConvertDeckPicture(png, why)) {
            state.SkipWithError(why.c_str());
        }
    }
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PictureConversion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
