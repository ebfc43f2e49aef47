#pragma once
// The deck formats Ovelle reads and writes, one row each: name, extensions, how the file is
// read (held whole, or a package read from the disk entry by entry), the reader and, for a
// format Ovelle also writes, the writer. Detection by extension, the import screen's file
// dialog, the export dialogs, the message for a file of no known kind and ovelle-tool's usage
// all come from the table, so none of them can leave a format out.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decks/CsvDeck.h"
#include "decks/Deck.h"
#include "model/Book.h"

namespace ovelle {

enum class DeckKind { Csv, Tsv, Kvtml, Anki, Mnemosyne };

// A deck file opened and checked for a reader, with the import's settings.
struct DeckInput {
    std::string title;  // the file's name without its extension, for a chapter without one
    const CsvOptions& csv;
    const DeckProgress& progress;
    const DeckLimits& limits;
    std::string stagingParent;       // where media are staged (DeckStaging)
    std::string bytes;               // a held format: the whole file
    int fd = -1;                     // a package: the file, read entry by entry
    std::optional<CsvDeck> csvUsed;  // set by the CSV and TSV readers: the options as used
};

// What an export wrote, for the screen's and the tool's report.
struct DeckWritten {
    std::size_t facts = 0;
    std::vector<std::string> summary;  // the report's lines, when the format has more to say
    std::string why;                   // the file could not be written: why (it is then as it was)
    std::string error;  // empty when written: the whole message, in the program's words
    bool Ok() const { return error.empty(); }
};

struct DeckFormat {
    DeckKind kind;
    const char* name;                     // "Anki packages", in the dialogs and messages
    std::vector<const char*> extensions;  // lower case, without the dot; a writer uses the first
    bool package;  // a zip read from the disk entry by entry, never held whole
    Deck (*read)(DeckInput& input);
    // Writes `parts` of `book` to `path`; nullptr for a format Ovelle only reads. `nowMs`
    // (milliseconds since 1970) for formats that stamp what they write.
    DeckWritten (*write)(const MPT_Book& book, std::span<const ExportPart> parts,
                         const std::string& path, std::int64_t nowMs) = nullptr;
};

// Every format, in the order the dialogs and messages list them.
std::span<const DeckFormat> DeckFormats();

// The format of `path` by its extension (compared without regard to case), or none.
const DeckFormat* DeckFormatOf(const std::string& path);
const DeckFormat& DeckFormatFor(DeckKind kind);
std::optional<DeckKind> DeckKindOf(const std::string& path);

// "Anki packages (.apkg, .colpkg)", and all formats so joined: "A (.a), B (.b) and C (.c)".
std::string DeckFormatInWords(const DeckFormat& format);
std::string DeckFormatsInWords();

// The import's file dialog filter: every deck, then each format, then all files.
std::string DeckImportFilter();
// A save dialog's filter for writing in `kinds`, the first of them offered first.
std::string DeckExportFilter(std::span<const DeckKind> kinds);

}  // namespace ovelle
