#pragma once
// Deck files made in the test, small on the disk however much they claim: zip files (stored or
// deflated entries), Anki collections in the older layout (SQLite), zstd data and PNG pictures.

#include <gtest/gtest.h>
#include <png.h>
#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/decks/DeckFacts.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool store = false;  // as they are (no deflate)
};

inline void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const ZipEntry& e : entries) {
        zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t at = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(at, 0) << e.name;
        if (e.store) {
            zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
        }
    }
    ASSERT_EQ(zip_close(z), 0);
}

inline std::string Zstd(const std::string& plain) {
    std::string packed(ZSTD_compressBound(plain.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), plain.data(), plain.size(), 3));
    return packed;
}

// An Anki collection (collection.anki2) of one basic note type and one deck, a note for each
// entry of `fields` (its fields joined by Anki's 0x1F).
inline std::string AnkiCollection(const TempDir& dir, const std::vector<std::string>& fields) {
    const std::string path = dir.File("collection.anki2");
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* schema =
        "CREATE TABLE col (models TEXT, decks TEXT);"
        "INSERT INTO col VALUES ('{\"1\": {\"type\": 0}}', '{\"1\": {\"name\": \"Probe\"}}');"
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, mid INTEGER, flds TEXT);"
        "CREATE TABLE cards (nid INTEGER, ord INTEGER, did INTEGER, odid INTEGER DEFAULT 0, "
        "type INTEGER);"
        "CREATE TABLE revlog (id INTEGER);";
    EXPECT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* note = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO notes VALUES (?, 1, ?)", -1, &note, nullptr);
    sqlite3_stmt* card = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cards (nid, ord, did, type) VALUES (?, 0, 1, 0)", -1, &card, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        sqlite3_bind_int64(note, 1, static_cast<sqlite3_int64>(i + 1));
        sqlite3_bind_text(note, 2, fields[i].data(), static_cast<int>(fields[i].size()),
                          SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(note), SQLITE_DONE);
        sqlite3_reset(note);
        sqlite3_bind_int64(card, 1, static_cast<sqlite3_int64>(i + 1));
        EXPECT_EQ(sqlite3_step(card), SQLITE_DONE);
        sqlite3_reset(card);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(note);
    sqlite3_finalize(card);
    sqlite3_close(db);
    return Slurp(path);
}

// A PNG of one colour: a few hundred bytes whatever its size in pixels.
inline std::string FlatPng(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3, 0x80);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

}  // namespace ovelle::test
