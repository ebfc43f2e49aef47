// Importing a language deck with its sounds: an Anki package of 2,000 notes, each with a
// three-second MP3 of its own, read, prepared and applied to a book (the media written to its
// multimedia folder), once keeping the sounds as they come and once converting them to WAV
// files for the old Windows program (--old-formats). One iteration each: the figure is the
// time a learner waits.
//
// Run: build/bench/deckmedia_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/AnkiBenchDeck.h"
#include "decks/DeckImport.h"
#include "decks/DeckPrepare.h"
#include "model/Book.h"

namespace {

constexpr int kNotes = 2000;

// The package file, made once: the older layout most shared decks still are, a word on the
// front and its sound on the back.
const std::string& Package() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "deckmedia_bench.apkg").string();
        std::vector<std::string> sounds;
        for (int i = 1; i <= kNotes; ++i) {
            sounds.push_back("w" + std::to_string(i) + ".mp3");
        }
        ovelle::bench::WriteAnkiPackage(
            file,
            ovelle::bench::AnkiCollection("Spoken words", kNotes,
                                          [](int i) {
                                              return "word " + std::to_string(i) + "\x1f[sound:w" +
                                                     std::to_string(i) + ".mp3]";
                                          }),
            sounds,
            ovelle::bench::ReadBytes(std::string(OVELLE_SOURCE_DIR) +
                                     "/tests/media_sound/data/tone.mp3"));
        return file;
    }();
    return path;
}

void BM_ImportSpokenDeck(benchmark::State& state) {
    const bool oldFormats = state.range(0) != 0;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "deckmedia_bench";
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ovelle::MPT_Book book;
        book.m_fileName = (folder / "Words.sdz").string();
        ovelle::DeckRead read = ovelle::ReadDeckFile(Package());
        if (!read.Ok()) {
            state.SkipWithError(read.error.c_str());
            break;
        }
        ovelle::PrepareDeckMedia(read.deck, ovelle::DeckMediaOptionsFor(book, oldFormats));
        const ovelle::DeckApplied applied = ovelle::ApplyDeck(book, read.deck, std::nullopt);
        if (!applied.Ok() || applied.facts != kNotes || applied.mediaFiles != kNotes ||
            read.deck.converted.size() != (oldFormats ? kNotes : 0u)) {
            state.SkipWithError("the deck was not imported whole");
            break;
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["notes"] = kNotes;
}
BENCHMARK(BM_ImportSpokenDeck)
    ->ArgName("old_formats")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
