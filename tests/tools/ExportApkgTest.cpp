// ovelle-tool export-apkg: the package read back three ways — by Ovelle's own deck import (the
// same questions, answers and examples), by SQLite (the legacy collection's schema, its note
// type and decks, the media map), and by an Anki package reader from the npm registry
// (anki-reader, locked in tests/decks/anki-reader; skipped when node or it is missing), and
// by Mnemosyne's own Anki importer where Debian's mnemosyne package is installed.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "decks/AnkiDeck.h"
#include "decks/AnkiExport.h"
#include "decks/DeckPicture.h"
#include "decks/DeckZip.h"
#include "model/BookFile.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using test::RunInProcess;
using test::TempDir;
using test::TextOf;

// A tiny RIFF WAVE file: 8 samples of 8-bit mono silence.
const std::string kWav =
    std::string("RIFF", 4) + std::string("\x2c\0\0\0", 4) + "WAVEfmt " +
    std::string("\x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0", 20) + "data" +
    std::string("\x08\0\0\0", 4) + std::string(8, '\x80');

// Gives a book "Spanish.sdz" with a multimedia folder holding a 4x2 bitmap and a tiny WAVE file.
// Its two chapters cover escaping, multi-line text, a ':' in a chapter name, pictures, a sound and
// a missing picture. apkg is only a path; nothing creates it until a command runs.
struct ExportShelf {
    TempDir dir;
    std::string book = dir.File("Spanish.sdz");
    std::string apkg = dir.File("out.apkg");

    ExportShelf() {
        // The folder must exist before the two media files are written into it.
        mkdir(dir.File("Spanish media").c_str(), 0755);
        Picture flag;
        flag.width = 4;
        flag.height = 2;
        // The left two columns hold one value and the right two another, on both rows. Checking
        // At(0,0) and At(3,1) after the round trip catches a mirrored or transposed picture.
        flag.pixels = {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF,
                       0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF};
        test::WriteAllBytes(dir.File("Spanish media/flag.bmp"), test::BytesOf(EncodeBmp24(flag)));
        test::WriteAllBytes(dir.File("Spanish media/hola.wav"), test::BytesOf(kWav));
        MPT_Book b;
        b.m_bookName = "Spanish";
        b.m_mediaDir = "Spanish media/";
        // The example's "d\xC3\xAD" "a." is split into two literals because a hex escape would
        // otherwise swallow the following 'a' as another hex digit.
        test::AddChapter(b, "Words",
                         {{"comer", "to eat",
                           "Como pan.\nCada d\xC3\xAD"
                           "a."},
                          {"a < b & \"c\" > d", "yes", ""},
                          {"two\nlines", "x", ""}});
        // "::" separates nested decks in Anki, so the export writes this name as "Media: A:B".
        // gone.bmp names a picture that is not in the folder.
        test::AddChapter(b, "Media: A::B",
                         {{"flag.bmp", "the flag", ""},
                          {"hello", "hola.wav", "flag.bmp"},
                          {"gone.bmp", "a picture that is not there", ""}});
        std::string why;
        EXPECT_TRUE(SaveBookFile(book, b, why)) << why;
    }
};

// Reads one named entry from package bytes held in memory. An entry that is missing gives "", the
// same as an empty entry.
std::string Entry(const std::string& package, const std::string& name) {
    DeckZip zip(package, {});
    return zip.Read(name).value_or("");
}

TEST(ToolExportApkg, ReimportGivesTheSameFacts) {
    ExportShelf s;
    const auto run = RunInProcess({"export-apkg", s.book, s.apkg});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    // There are six notes, one per fact. flag.bmp is converted to PNG and counted once, though two
    // facts use it. gone.bmp cannot be read, so only its name is kept, as text.
    EXPECT_EQ(run.out,
              "Notes written: 6\n"
              "Multimedia files written: 2\n"
              "Bitmaps converted to PNG: 1\n"
              "Not carried over (the name is kept as text):\n"
              "- gone.bmp (the picture cannot be read)\n");
    // The package is read back with the same import code that import-deck uses.
    const Deck deck = ReadAnkiPackage(TextOf(test::ReadAllBytes(s.apkg)), {});
    ASSERT_EQ(deck.chapters.size(), 2u);
    // Reimported chapter names are "book - deck" with "::" gone. The Media chapter comes back
    // first, though it was written second.
    EXPECT_EQ(deck.chapters[0].name, "Spanish - Media: A:B");
    EXPECT_EQ(deck.chapters[1].name, "Spanish - Words");
    const auto facts = [](const DeckChapter& c) {
        std::vector<std::vector<std::string>> out;
        for (const DeckFact& f : c.facts) {
            out.push_back({f.question, f.answer, f.example});
        }
        return out;
    };
    EXPECT_EQ(facts(deck.chapters[1]),
              (std::vector<std::vector<std::string>>{{"comer", "to eat",
                                                      "Como pan.\nCada d\xC3\xAD"
                                                      "a."},
                                                     {"a < b & \"c\" > d", "yes", ""},
                                                     {"two\nlines", "x", ""}}));
    // Read back, the pictures stay the PNG files the package holds (kept as they come).
    EXPECT_EQ(facts(deck.chapters[0]), (std::vector<std::vector<std::string>>{
                                           {"flag.png", "the flag", ""},
                                           {"hello", "hola.wav", "flag.png"},
                                           {"gone.bmp", "a picture that is not there", ""}}));
    // gone.bmp went out as plain text, not as a media reference, so the reimport finds nothing
    // missing.
    EXPECT_TRUE(deck.leftOut.empty());
    // The sound comes back byte for byte; the picture as it was.
    ASSERT_EQ(deck.media.size(), 2u);
    // media[1] is the sound, and it must match kWav byte for byte.
    EXPECT_EQ(TextOf(test::ReadAllBytes(deck.media[1].path)), kWav);
    std::string why;
    // media[0] is the PNG the bitmap became; decoding it and checking two corners shows the pixels
    // survived.
    const std::optional<Picture> flag =
        DecodeDeckPicture(TextOf(test::ReadAllBytes(deck.media[0].path)), why);
    ASSERT_TRUE(flag) << why;
    EXPECT_EQ(flag->At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(flag->At(3, 1), 0xFF0000FFu);

    // One chapter alone.
    const std::string one = s.dir.File("one.apkg");
    // Chapter numbers count from 1, so this exports only "Words", which has three facts and no
    // media.
    ASSERT_EQ(RunInProcess({"export-apkg", s.book, one, "--chapter", "1"}).code, kToolOk);
    const Deck words = ReadAnkiPackage(TextOf(test::ReadAllBytes(one)), {});
    ASSERT_EQ(words.chapters.size(), 1u);
    EXPECT_EQ(words.chapters[0].facts.size(), 3u);
    EXPECT_TRUE(words.media.empty());
}

TEST(ToolExportApkg, BadArgumentsAndUnwritableFiles) {
    ExportShelf s;
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // The book has only two chapters, so chapter 3 is a failure, not a usage fault. An output path
    // inside a missing directory also fails.
    const std::vector<Case> cases = {
        {{"export-apkg", s.book}, kToolUsage},
        // The book lacks chapter 3: the book's fault, as for every command.
        {{"export-apkg", s.book, s.apkg, "--chapter", "3"}, kToolFailed},
        {{"export-apkg", s.book, s.apkg, "--chapter", "three"}, kToolUsage},
        {{"export-apkg", s.dir.File("none.sdz"), s.apkg}, kToolFailed},
        {{"export-apkg", s.book, s.dir.File("no/such/dir/x.apkg")}, kToolFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunInProcess(c.args).code, c.code) << c.args.back();
    }
    // No failing run leaves out.apkg behind, including the chapter 3 case that was given that very
    // path.
    EXPECT_FALSE(test::FileExists(s.apkg));
}

// Rows of a query, each row's columns joined by '|'.
std::vector<std::string> Query(sqlite3* db, const char* sql) {
    // If prepare fails, stmt stays null, so the loop is skipped. sqlite3_finalize accepts a null
    // statement.
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            // A NULL column becomes an empty string, so "SELECT ver, count(*)" gives a row such as
            // "11|1".
            row += (i > 0 ? "|" : "") + std::string(t == nullptr ? "" : t);
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

TEST(ToolExportApkg, TheLegacyCollectionAsSqliteSeesIt) {
    ExportShelf s;
    ASSERT_EQ(RunInProcess({"export-apkg", s.book, s.apkg}).code, kToolOk);
    const std::string package = TextOf(test::ReadAllBytes(s.apkg));
    const std::string file = s.dir.File("collection.anki2");
    // SQLite opens files, not memory, so the collection entry is written out first.
    test::WriteAllBytes(file, test::BytesOf(Entry(package, "collection.anki2")));
    sqlite3* db = nullptr;
    // Opened read-only so the checks cannot change the file they inspect.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(Query(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(Query(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              (std::vector<std::string>{"cards", "col", "graves", "notes", "revlog"}));
    // The numbers of columns in cards and notes pin down the legacy schema's layout.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM pragma_table_info('cards')"),
              std::vector<std::string>{"18"});
    EXPECT_EQ(Query(db, "SELECT count(*) FROM pragma_table_info('notes')"),
              std::vector<std::string>{"11"});
    EXPECT_EQ(Query(db, "SELECT ver, count(*) FROM col"), std::vector<std::string>{"11|1"});
    EXPECT_EQ(Query(db, "SELECT count(*) FROM revlog"), std::vector<std::string>{"0"});
    // Each note's fields as Anki's HTML, its one new card in the chapter's deck.
    EXPECT_EQ(Query(db, "SELECT replace(flds, char(31), '#') FROM notes ORDER BY id"),
              (std::vector<std::string>{"comer#to eat#Como pan.<br>Cada d\xC3\xAD"
                                        "a.",
                                        "a &lt; b &amp; &quot;c&quot; &gt; d#yes#",
                                        "two<br>lines#x#", "<img src=\"flag.png\">#the flag#",
                                        "hello#[sound:hola.wav]#<img src=\"flag.png\">",
                                        "gone.bmp#a picture that is not there#"}));
    // Six joined rows with ord, type and queue all 0, one for each of the six notes.
    EXPECT_EQ(Query(db,
                    "SELECT count(*) FROM notes n JOIN cards c ON c.nid = n.id "
                    "WHERE c.ord = 0 AND c.type = 0 AND c.queue = 0"),
              std::vector<std::string>{"6"});
    // Every note gets its own guid.
    EXPECT_EQ(Query(db, "SELECT count(DISTINCT guid) FROM notes"), std::vector<std::string>{"6"});
    // The duplicate check: the first 32 bits of the SHA-1 of the sort field.
    const std::vector<std::string> csum = Query(db, "SELECT csum FROM notes ORDER BY id LIMIT 1");
    // csum is checked on the first note only, whose first field, "comer", is the sort field.
    const std::string digest = Sha1("comer");
    std::int64_t expected = 0;
    // The first four digest bytes are packed big-endian into 64 bits, b0<<24 | b1<<16 | b2<<8 |
    // b3, so the value is never negative.
    for (int i = 0; i < 4; ++i) {
        expected = expected << 8 | static_cast<unsigned char>(digest[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(csum, std::vector<std::string>{std::to_string(expected)});

    // models is one JSON object keyed by model id; exactly one note type is written.
    const nlohmann::json models = nlohmann::json::parse(Query(db, "SELECT models FROM col").at(0));
    ASSERT_EQ(models.size(), 1u);
    const nlohmann::json& model = models.begin().value();
    std::vector<std::string> names;
    for (const auto& f : model["flds"]) {
        names.push_back(f["name"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Question", "Answer", "Example"}));
    EXPECT_EQ(model["tmpls"][0]["qfmt"], "{{Question}}");
    EXPECT_NE(model["tmpls"][0]["afmt"].get<std::string>().find("{{Example}}"), std::string::npos);
    // dump() prints the id as a bare number, so the query counts notes using any other note type;
    // there must be none.
    const std::string otherModel = "SELECT count(*) FROM notes WHERE mid != " + model["id"].dump();
    EXPECT_EQ(Query(db, otherModel.c_str()), std::vector<std::string>{"0"});
    const nlohmann::json decks = nlohmann::json::parse(Query(db, "SELECT decks FROM col").at(0));
    std::vector<std::string> deckNames;
    // decks is keyed by each deck's id as text, and the key must equal the deck's own id field.
    for (const auto& [id, d] : decks.items()) {
        deckNames.push_back(d["name"]);
        EXPECT_EQ(id, d["id"].dump());
    }
    std::sort(deckNames.begin(), deckNames.end());
    // Besides the two chapter decks there is the parent deck "Spanish" and the "Default" deck.
    EXPECT_EQ(deckNames, (std::vector<std::string>{"Default", "Spanish", "Spanish::Media: A:B",
                                                   "Spanish::Words"}));
    sqlite3_close(db);

    // The media map names the numbered entries; the bitmap went as PNG.
    EXPECT_EQ(nlohmann::json::parse(Entry(package, "media")),
              nlohmann::json({{"0", "flag.png"}, {"1", "hola.wav"}}));
    // The bytes of entry 0 start with the PNG signature.
    EXPECT_EQ(Entry(package, "0").substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The sound entry is stored unchanged.
    EXPECT_EQ(Entry(package, "1"), kWav);
}

// Names from old learning files may be Windows-1252; the media map is UTF-8 JSON.
TEST(ToolExportApkg, OldNamesBecomeUtf8) {
    ExportShelf s;
    // The file name on disk keeps the single byte E9, the same bytes the book uses, so the export
    // can find the sound by that name.
    test::WriteAllBytes(s.dir.File("Spanish media/caf\xE9.wav"), test::BytesOf(kWav));
    // This replaces the shelf's book with one chapter whose name, question and sound name all
    // carry the byte E9. No m_bookName is set.
    MPT_Book b;
    b.m_mediaDir = "Spanish media/";
    test::AddChapter(b, "Caf\xE9", {{"caf\xE9", "caf\xE9.wav", ""}});
    std::string why;
    ASSERT_TRUE(SaveBookFile(s.book, b, why)) << why;
    const auto run = RunInProcess({"export-apkg", s.book, s.apkg});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    const std::string package = TextOf(test::ReadAllBytes(s.apkg));
    // The media map lists the file as UTF-8, "caf\xC3\xA9.wav".
    EXPECT_EQ(nlohmann::json::parse(Entry(package, "media")),
              nlohmann::json({{"0", "caf\xC3\xA9.wav"}}));
    const Deck deck = ReadAnkiPackage(package, {});
    ASSERT_EQ(deck.chapters.size(), 1u);
    // Read back, the chapter name is UTF-8 and still begins with "Spanish", though this book sets
    // no m_bookName.
    EXPECT_EQ(deck.chapters[0].name, "Spanish - Caf\xC3\xA9");
    EXPECT_EQ(deck.chapters[0].facts.at(0).question, "caf\xC3\xA9");
}

TEST(Sha1, KnownDigests) {
    // Prints each digest byte as two lowercase hex digits; the buffer of 3 leaves room for
    // snprintf's terminating null.
    const auto hex = [](const std::string& d) {
        std::string out;
        char b[3];
        for (unsigned char c : d) {
            std::snprintf(b, sizeof b, "%02x", c);
            out += b;
        }
        return out;
    };
    EXPECT_EQ(hex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A thousand-byte input spans many 64-byte blocks, so block chaining is exercised, not just
    // one block.
    EXPECT_EQ(hex(Sha1(std::string(1000, 'a'))), "291e9a6c66994949b57ba5e650361e98fc36b1ba");
}

TEST(ToolExportApkg, AnIndependentReaderReadsThePackage) {
    // OVELLE_SOURCE_DIR points at the source tree, where the locked reader and its script live.
    const std::string reader = std::string(OVELLE_SOURCE_DIR) + "/tests/decks/anki-reader";
    if (std::system("node --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "node is not installed";
    }
    if (!test::FileExists(reader + "/node_modules/anki-reader/package.json")) {
        GTEST_SKIP() << "anki-reader is not installed (npm ci in tests/decks/anki-reader)";
    }
    ExportShelf s;
    ASSERT_EQ(RunInProcess({"export-apkg", s.book, s.apkg}).code, kToolOk);
    const std::string json = s.dir.File("read.json");
    // The script runs from the reader's directory so node finds its node_modules there; the JSON
    // goes to a file in the temp directory.
    const std::string command =
        "cd '" + reader + "' && node read-apkg.mjs '" + s.apkg + "' > '" + json + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const nlohmann::json read = nlohmann::json::parse(TextOf(test::ReadAllBytes(json)));
    // The reader keys decks by their full Anki names, "::" included.
    const auto& words = read["decks"]["Spanish::Words"];
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0]["fields"], nlohmann::json({{"Question", "comer"},
                                                  {"Answer", "to eat"},
                                                  {"Example",
                                                   "Como pan.<br>Cada d\xC3\xAD"
                                                   "a."}}));
    // The front shows the Question field alone.
    EXPECT_EQ(words[0]["question"], "comer");
    // The back shows the answer and the example.
    const std::string back = words[0]["answer"];
    EXPECT_NE(back.find("to eat"), std::string::npos) << back;
    EXPECT_NE(back.find("Como pan.<br>Cada d\xC3\xAD"
                        "a."),
              std::string::npos)
        << back;
    // The second note of this deck is the one whose answer is the sound.
    const auto& media = read["decks"]["Spanish::Media: A:B"];
    ASSERT_EQ(media.size(), 3u);
    EXPECT_EQ(media[1]["fields"]["Answer"], "[sound:hola.wav]");
    // head holds the entry's first bytes, the same PNG signature checked as text above.
    EXPECT_EQ(read["media"]["flag.png"]["head"], nlohmann::json({137, 80, 78, 71, 13, 10, 26, 10}));
    // A size equal to kWav's shows the sound arrived whole.
    EXPECT_EQ(read["media"]["hola.wav"]["size"], kWav.size());
}

TEST(ToolExportApkg, MnemosynesAnkiImporterReadsThePackage) {
    // The script is run with the system python3 because the skip check looks for the package under
    // that interpreter.
    if (std::system("/usr/bin/python3 -c 'import mnemosyne.script' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Debian's mnemosyne package is not installed";
    }
    ExportShelf s;
    ASSERT_EQ(RunInProcess({"export-apkg", s.book, s.apkg}).code, kToolOk);
    const std::string json = s.dir.File("mnemosyne.json");
    // The script gets a working directory for Mnemosyne's data, the package and the JSON path to
    // write. Its own output is discarded, so only the exit status and the JSON are checked.
    const std::string command = "/usr/bin/python3 '" + std::string(OVELLE_SOURCE_DIR) +
                                "/tests/decks/mnemosyne_reads_apkg.py' '" +
                                s.dir.File("mnemosyne") + "' '" + s.apkg + "' '" + json +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const nlohmann::json cards = nlohmann::json::parse(TextOf(test::ReadAllBytes(json)));
    // One card per note: six in all.
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(cards[0]["fields"], nlohmann::json({{"0", "comer"},
                                                  {"1", "to eat"},
                                                  {"2",
                                                   "Como pan.<br>Cada d\xC3\xAD"
                                                   "a."}}));
    // Each card's tag is the full deck name it came from.
    EXPECT_EQ(cards[0]["tags"], nlohmann::json({"Spanish::Words"}));
    // Mnemosyne keeps Anki's sounds as its own <audio> elements.
    EXPECT_EQ(cards[4]["fields"]["1"], "<audio src=\"hola.wav\">");
    // cards[3] is the flag fact, its bitmap kept as an <img> of the PNG.
    EXPECT_EQ(cards[3]["fields"]["0"], "<img src=\"flag.png\">");
    EXPECT_EQ(cards[3]["tags"], nlohmann::json({"Spanish::Media: A:B"}));
}

}  // namespace
}  // namespace ovelle
