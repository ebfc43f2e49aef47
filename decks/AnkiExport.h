#pragma once
// Books taken to Anki: a package in the legacy collection layout (Anki's schema 11, which Anki,
// AnkiDroid and Mnemosyne's Anki importer all read): a zip holding "collection.anki2" (an
// SQLite database with the tables col, notes, cards, revlog and graves), a JSON media map
// ("media": {"0": "name.png", ...}) and the media files named "0", "1", ...
// The book is a deck, each chapter its subdeck "Book::Chapter"; each fact one new note of a
// note type with the fields Question, Answer and Example (shown on the back). Text is
// HTML-escaped with line breaks as <br>; a picture is an <img> (bitmaps become PNG), a sound
// or video "[sound:name]".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/Book.h"

namespace ovelle {

struct AnkiExported {
    std::size_t notes = 0;
    std::size_t mediaFiles = 0;
    std::size_t picturesConverted = 0;  // bitmaps written as PNG
    // Files the facts name that could not be taken along (their name is kept as text).
    std::vector<std::string> leftOut;
    std::string error;        // empty on success; the file is then written whole, or not at all
    std::string cannotWrite;  // when the file could not be written: why
    bool Ok() const { return error.empty(); }
};

// The package's bytes for `chapters` of `book`. `nowMs` (milliseconds since 1970) seeds the
// ids Anki keys its rows by, so two exports of one book import side by side.
std::string MakeAnkiPackage(const MPT_Book& book, std::span<const MPT_Chapter* const> chapters,
                            std::int64_t nowMs, AnkiExported& result);

// MakeAnkiPackage written to `path` through the atomic writer.
AnkiExported ExportAnkiPackage(const MPT_Book& book, std::span<const MPT_Chapter* const> chapters,
                               const std::string& path, std::int64_t nowMs);

// The lines the screen and the tool show after an export.
std::vector<std::string> AnkiExportSummary(const AnkiExported& exported);

// The deck name of the book: its name, else its file's name, else "Ovelle"; "::" (Anki's
// nesting) inside it becomes ":".
std::string AnkiDeckNameOf(const MPT_Book& book);

// The SHA-1 digest of `bytes` (Anki keys a note's duplicate check by its first 32 bits).
std::string Sha1(std::string_view bytes);

}  // namespace ovelle
