// Importing a language deck with its sounds: an Anki package of 2,000 notes, each with a
// three-second MP3 of its own, read, prepared and applied to a book (the media written to its
// multimedia folder), once keeping the sounds as they come and once converting them to WAV
// files for the old Windows program (--old-formats). One iteration each: the figure is the
// time a learner waits.
//
// Run: build/bench/deckmedia_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "decks/DeckImport.h"
#include "decks/DeckPrepare.h"
#include "model/Book.h"

namespace {

constexpr int kNotes = 2000;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(why);
    }
}

// The older layout most shared decks still are: a word on the front, its sound on the back.
std::string MakeCollection() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db,
         "CREATE TABLE col (id integer primary key, models text, decks text);"
         "CREATE TABLE notes (id integer primary key, mid integer, flds text);"
         "CREATE TABLE cards (id integer primary key, nid integer, did integer, ord integer,"
         " type integer);"
         "CREATE TABLE revlog (id integer primary key);"
         "INSERT INTO col VALUES (1, '{\"7\": {\"type\": 0}}', "
         "'{\"1\": {\"name\": \"Default\"}, \"9\": {\"name\": \"Spoken words\"}}');"
         "BEGIN;");
    for (int i = 1; i <= kNotes; ++i) {
        Exec(db, "INSERT INTO notes VALUES (" + std::to_string(i) + ", 7, 'word " +
                     std::to_string(i) + "' || char(31) || '[sound:w" + std::to_string(i) +
                     ".mp3]');INSERT INTO cards VALUES (" + std::to_string(i) + ", " +
                     std::to_string(i) + ", 9, 0, 0);");
    }
    Exec(db, "COMMIT;");
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return out;
}

// The package file, made once.
const std::string& Package() {
    static const std::string path = [] {
        const std::string mp3 =
            Slurp(std::string(OVELLE_SOURCE_DIR) + "/tests/media_sound/data/tone.mp3");
        const std::string collection = MakeCollection();
        std::string map = "{";
        for (int i = 0; i < kNotes; ++i) {
            map += (i > 0 ? ", \"" : "\"") + std::to_string(i) + "\": \"w" + std::to_string(i + 1) +
                   ".mp3\"";
        }
        map += "}";
        const std::string file =
            (std::filesystem::temp_directory_path() / "deckmedia_bench.apkg").string();
        int error = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        zip_file_add(z, "collection.anki2",
                     zip_source_buffer(z, collection.data(), collection.size(), 0), 0);
        zip_file_add(z, "media", zip_source_buffer(z, map.data(), map.size(), 0), 0);
        for (int i = 0; i < kNotes; ++i) {
            zip_file_add(z, std::to_string(i).c_str(),
                         zip_source_buffer(z, mp3.data(), mp3.size(), 0), 0);
        }
        zip_close(z);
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
