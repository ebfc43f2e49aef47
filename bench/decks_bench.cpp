// Importing decks: an Anki package of 12,500 to 50,000 notes without media and a CSV file of
// 25,000 to 100,000 lines, each read whole into a deck (the work before the book is touched);
// Complexity() shows whether the time grows linearly. Pictures converted per second: a
// 1600x1200 PNG photograph-like picture made into a 1024x768 24-bit bitmap.
//
// Run: build/bench/decks_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <png.h>
#include <sqlite3.h>
#include <zip.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "decks/AnkiDeck.h"
#include "decks/CsvDeck.h"
#include "decks/DeckPicture.h"

namespace {

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(why);
    }
}

// A collection in the older layout (what most shared decks still are): one deck, a basic note
// type, `notes` notes with some HTML, one card each.
std::string MakeCollection(int notes) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db,
         "CREATE TABLE col (id integer primary key, models text, decks text);"
         "CREATE TABLE notes (id integer primary key, mid integer, flds text);"
         "CREATE TABLE cards (id integer primary key, nid integer, did integer, ord integer,"
         " type integer);"
         "CREATE TABLE revlog (id integer primary key);"
         "INSERT INTO col VALUES (1, '{\"7\": {\"type\": 0}}', "
         "'{\"1\": {\"name\": \"Default\"}, \"9\": {\"name\": \"Bench::Words\"}}');"
         "BEGIN;");
    sqlite3_stmt* note = nullptr;
    sqlite3_stmt* card = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO notes VALUES (?, 7, ?)", -1, &note, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO cards VALUES (?, ?, 9, 0, 0)", -1, &card, nullptr);
    for (int i = 1; i <= notes; ++i) {
        const std::string flds = "word <b>" + std::to_string(i) + "</b>\x1f" +
                                 "meaning &amp; use " + std::to_string(i) + "<br>second line";
        sqlite3_bind_int(note, 1, i);
        sqlite3_bind_text(note, 2, flds.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(note);
        sqlite3_reset(note);
        sqlite3_bind_int(card, 1, i);
        sqlite3_bind_int(card, 2, i);
        sqlite3_step(card);
        sqlite3_reset(card);
    }
    sqlite3_finalize(note);
    sqlite3_finalize(card);
    Exec(db, "COMMIT;");
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return out;
}

std::string ZipPackage(const std::string& collection) {
    char path[] = "/tmp/decks_bench_XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    int error = 0;
    zip_t* z = zip_open(path, ZIP_TRUNCATE, &error);
    zip_file_add(z, "collection.anki2",
                 zip_source_buffer(z, collection.data(), collection.size(), 0), 0);
    zip_file_add(z, "media", zip_source_buffer(z, "{}", 2, 0), 0);
    zip_close(z);
    std::FILE* f = std::fopen(path, "rb");
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        bytes.append(buffer, n);
    }
    std::fclose(f);
    std::remove(path);
    return bytes;
}

const std::string& Package(int notes) {
    static std::map<int, std::string> made;
    auto it = made.find(notes);
    if (it == made.end()) {
        it = made.emplace(notes, ZipPackage(MakeCollection(notes))).first;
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
