// Media names that climb out of a folder or name one ("../../x.png", "/abs.png", "a/b.png"),
// as a hostile package's media list and notes may hold them, imported through the public
// import: each file lands inside the book's multimedia folder under a bare name, and nothing
// is written anywhere else. The package is the independent writer's (npm-basic.apkg) with its
// notes and media list changed.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <filesystem>

#include "decks/DeckImport.h"
#include "decks/DeckZip.h"
#include "decks/PngBytes.h"
#include "decks/UnsavedImport.h"
#include "tests/decks/DeckFacts.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::Slurp;

// The independent writer's collection with one note per hostile name.
std::string HostileCollection(const test::TempDir& dir, const std::vector<std::string>& names) {
    const std::string independent = test::Data("npm-basic.apkg");
    DeckZip zip(independent, {});
    const std::string file = dir.File("collection.anki2");
    test::WriteAllBytes(file, test::BytesOf(*zip.Read("collection.anki2")));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "UPDATE notes SET flds = ? WHERE id = "
                                 "(SELECT id FROM notes ORDER BY id LIMIT 1 OFFSET ?)",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string flds =
            "<img src=\"" + names[i] + "\">\x1f" + "picture " + std::to_string(i);
        sqlite3_bind_text(stmt, 1, flds.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, static_cast<int>(i));
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return Slurp(file);
}

TEST(DeckImport, MediaNamesThatClimbOutLandInsideTheMediaFolder) {
    test::TempDir dir;
    const std::filesystem::path root = dir.Path();
    std::filesystem::create_directories(root / "shelf" / "deep");
    const std::vector<std::string> names = {"../../x.png", "/abs.png", "a/b.png", "..\\..\\w.png"};
    std::string why;
    Picture red;
    red.width = red.height = 2;
    red.pixels.assign(4, 0xFFFF0000u);
    const std::string png = EncodePng(red, why).value();
    const std::string collection = HostileCollection(dir, names);
    std::string media = "{";
    std::vector<std::pair<std::string, const std::string*>> entries = {
        {"collection.anki2", &collection}};
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string json = names[i];
        for (std::size_t at = json.find('\\'); at != std::string::npos;
             at = json.find('\\', at + 2)) {
            json.insert(at, "\\");
        }
        media += (i > 0 ? ",\"" : "\"") + std::to_string(i) + "\": \"" + json + "\"";
        entries.emplace_back(std::to_string(i), &png);
    }
    media += "}";
    entries.emplace_back("media", &media);
    const std::string package = (root / "shelf" / "deep" / "hostile.apkg").string();
    int error = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(z, bytes->data(), bytes->size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(z), 0);

    const bool absBefore =
        std::filesystem::exists("/abs.png") || std::filesystem::exists("/abs.bmp");
    MPT_Book book;
    book.m_fileName = (root / "shelf" / "deep" / "Book.sdz").string();
    DeckRead read = ReadDeckFile(package);
    ASSERT_TRUE(read.Ok()) << read.error;
    const DeckApplied applied = ApplyDeck(book, read.deck, std::nullopt);
    ASSERT_TRUE(applied.Ok()) << applied.error;
    EXPECT_EQ(applied.mediaFiles, names.size());

    // The only files written are in the book's media folder, under bare names.
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            written.push_back(std::filesystem::relative(e.path(), root).string());
        }
    }
    std::sort(written.begin(), written.end());
    // Beside them, until the book is saved, the journal naming them.
    EXPECT_EQ(written, (std::vector<std::string>{
                           "collection.anki2", std::string("shelf/deep/Book media/") + kJournalName,
                           "shelf/deep/Book media/abs.png", "shelf/deep/Book media/b.png",
                           "shelf/deep/Book media/w.png", "shelf/deep/Book media/x.png",
                           "shelf/deep/hostile.apkg"}));
    if (!absBefore) {
        EXPECT_FALSE(std::filesystem::exists("/abs.png") || std::filesystem::exists("/abs.bmp"));
    }
    std::vector<std::string> questions;
    for (const MPT_Fact& f : book.m_chapters.at(0)->m_facts) {
        questions.push_back(f.m_question);
    }
    questions.resize(names.size());
    EXPECT_EQ(questions, (std::vector<std::string>{"x.png", "abs.png", "b.png", "w.png"}));
}

}  // namespace
}  // namespace ovelle
