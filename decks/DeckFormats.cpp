/*
 * Keeps one table row per deck format and derives everything else from it: lookup by extension or
 * kind, the formats in words, and the dialog filters. The readers adapt DeckInput to each parser.
 * CSV and TSV share one path that differs only in the default delimiter. The two package formats
 * share one path that makes a staging folder, a budget and a zip reader over the descriptor. The
 * writers turn export parts into calls to the CSV or Anki writers and fill in DeckWritten.
 */
#include "decks/DeckFormats.h"

#include <algorithm>
#include <memory>

#include "decks/AnkiDeck.h"
#include "decks/AnkiExport.h"
#include "decks/DeckBudget.h"
#include "decks/DeckStaging.h"
#include "decks/DeckText.h"
#include "decks/DeckZip.h"
#include "decks/KvtmlDeck.h"
#include "decks/MnemosyneDeck.h"
#include "decks/XmlDoc.h"
#include "platform/PathParts.h"

namespace ovelle {
namespace {

// A spreadsheet's file; `delimiter` 0 leaves it to detection.
Deck ReadCsv(DeckInput& in, char delimiter) {
    CsvOptions options = in.csv;
    // A delimiter already set in the options wins. Only when it is 0 does the format's own apply,
    // and for CSV that is 0 as well, which leaves the choice to detection.
    if (options.delimiter == 0) {
        options.delimiter = delimiter;
    }
    const std::string text = TextFileToUtf8(in.bytes);
    // Swapping with an empty string frees the raw bytes' storage, which clear would keep, so only
    // the UTF-8 text is held during parsing.
    std::string().swap(in.bytes);  // the UTF-8 copy is the one read
    DeckBudget budget(in.limits);
    // The text is charged to the budget while ReadCsvText runs and given back when `held` goes, at
    // the return.
    const DeckBudget::Holding held = budget.Hold(text.size(), "Its text");
    in.csvUsed = ReadCsvText(text, options, in.title, budget, in.progress);
    Deck deck = std::move(in.csvUsed->deck);
    // The deck moves out to the caller, and the one left in csvUsed is reset so it holds no facts,
    // only the options as used.
    in.csvUsed->deck = Deck{};
    return deck;
}

Deck ReadCsvFile(DeckInput& in) {
    return ReadCsv(in, 0);
}

Deck ReadTsvFile(DeckInput& in) {
    return ReadCsv(in, '\t');
}

Deck ReadKvtmlFile(DeckInput& in) {
    // A throwaway budget checks the parsed XML's memory bound before parsing starts, and throws
    // DeckError instead of letting the parse begin.
    DeckBudget(in.limits).HoldWhole(XmlMemoryBound(in.bytes), "Its vocabulary, once parsed,");
    return ReadKvtmlDeck(in.bytes, in.title);
}

// A package's media are staged beside the book as they are unpacked, under one budget.
template <typename Read>
Deck ReadPackage(DeckInput& in, Read readFrom) {
    auto staging = std::make_shared<DeckStaging>(in.stagingParent);
    // The budget is told the staging folder, so each media write is checked against that disk's
    // free space. The reader gets a shared handle to the staging.
    DeckBudget budget(in.limits, staging->Folder());
    DeckZip zip(in.fd, budget);
    return readFrom(zip, staging);
}

Deck ReadAnkiFile(DeckInput& in) {
    return ReadPackage(in, [&](DeckZip& zip, const std::shared_ptr<DeckStaging>& staging) {
        return ReadAnkiPackage(zip, staging, in.progress);
    });
}

Deck ReadMnemosyneFile(DeckInput& in) {
    return ReadPackage(in, [&](DeckZip& zip, const std::shared_ptr<DeckStaging>& staging) {
        return ReadMnemosyneCards(zip, in.title, staging, in.progress);
    });
}

DeckWritten WriteCsv(std::span<const ExportPart> parts, const std::string& path, char delimiter) {
    DeckWritten written;
    std::string why;
    written.facts = WriteFactsForOtherPrograms(parts, path, delimiter, why);
    if (!why.empty()) {
        written.why = why;
        written.error = "I cannot write the file:\n\n" + path + "\n\n" + why;
    }
    return written;
}

DeckWritten WriteCsvFile(const MPT_Book&, std::span<const ExportPart> parts,
                         const std::string& path, std::int64_t) {
    return WriteCsv(parts, path, ',');
}

DeckWritten WriteTsvFile(const MPT_Book&, std::span<const ExportPart> parts,
                         const std::string& path, std::int64_t) {
    return WriteCsv(parts, path, '\t');
}

// A package holds whole chapters: a part of some facts goes as a chapter of only those.
DeckWritten WriteAnkiFile(const MPT_Book& book, std::span<const ExportPart> parts,
                          const std::string& path, std::int64_t nowMs) {
    std::vector<std::unique_ptr<MPT_Chapter>> picked;
    std::vector<const MPT_Chapter*> chapters;
    for (const ExportPart& part : parts) {
        // A part with no chapter, or with no list of facts, passes through unchanged; only a list
        // of facts makes a new chapter.
        if (part.chapter == nullptr || part.facts.empty()) {
            chapters.push_back(part.chapter);
            continue;
        }
        auto some = std::make_unique<MPT_Chapter>();
        some->m_description = part.chapter->m_description;
        for (const std::size_t i : part.facts) {
            // Indices past the chapter's end are skipped: facts {0, 5} of a three-fact chapter
            // give a chapter holding fact 0 alone.
            if (i < part.chapter->m_facts.size()) {
                some->m_facts.push_back(part.chapter->m_facts[i]);
            }
        }
        chapters.push_back(some.get());
        // `picked` owns the chapters made here, so the pointers in `chapters` stay valid until
        // ExportAnkiPackage returns.
        picked.push_back(std::move(some));
    }
    const AnkiExported exported = ExportAnkiPackage(book, chapters, path, nowMs);
    DeckWritten written;
    written.facts = exported.notes;
    written.why = exported.cannotWrite;
    written.error = exported.error;
    if (exported.Ok()) {
        written.summary = AnkiExportSummary(exported);
    }
    return written;
}

// Each deck format is one row. To add one: write its reader (a function from the opened file,
// DeckInput, to a Deck; a zip package reads `fd` through DeckZip, any other format gets its
// `bytes`) beside the others in decks/, give it a DeckKind, and add its row here; a writer
// only if Ovelle exports to it. Detection, the dialogs, the messages and the tool's usage
// follow from the row; DeckFormatsTest checks them all.
const std::vector<DeckFormat>& Table() {
    // Built once, on first use. The rows' order is the order of DeckFormats, the dialogs and the
    // "and" list, and DeckFormatOf takes the first row whose extension matches.
    static const std::vector<DeckFormat> table = {
        {DeckKind::Csv, "CSV files", {"csv", "txt"}, false, ReadCsvFile, WriteCsvFile},
        {DeckKind::Tsv, "TSV files", {"tsv"}, false, ReadTsvFile, WriteTsvFile},
        {DeckKind::Anki, "Anki packages", {"apkg", "colpkg"}, true, ReadAnkiFile, WriteAnkiFile},
        {DeckKind::Mnemosyne, "Mnemosyne cards files", {"cards"}, true, ReadMnemosyneFile},
        {DeckKind::Kvtml, "KDE vocabulary files", {"kvtml"}, false, ReadKvtmlFile},
    };
    return table;
}

// The format's patterns, "*.a" `separator` "*.b".
std::string Patterns(const DeckFormat& format, const char* separator) {
    std::string patterns;
    for (const char* ext : format.extensions) {
        // The first extension gets "*." alone and later ones get the separator first: {"csv",
        // "txt"} with ", " gives "*.csv, *.txt".
        patterns += (patterns.empty() ? "*." : std::string(separator) + "*.") + ext;
    }
    return patterns;
}

}  // namespace

std::span<const DeckFormat> DeckFormats() {
    return Table();
}

const DeckFormat* DeckFormatOf(const std::string& path) {
    const std::string ext = AsciiLower(FileExtension(path));
    for (const DeckFormat& format : Table()) {
        if (std::any_of(format.extensions.begin(), format.extensions.end(),
                        [&](const char* e) { return ext == e; })) {
            return &format;
        }
    }
    return nullptr;
}

const DeckFormat& DeckFormatFor(DeckKind kind) {
    const auto& table = Table();
    // `kind` must have a row, because the result of find_if is dereferenced unchecked.
    return *std::find_if(table.begin(), table.end(),
                         [kind](const DeckFormat& f) { return f.kind == kind; });
}

std::optional<DeckKind> DeckKindOf(const std::string& path) {
    const DeckFormat* format = DeckFormatOf(path);
    return format != nullptr ? std::optional(format->kind) : std::nullopt;
}

std::string DeckFormatInWords(const DeckFormat& format) {
    std::string extensions;
    for (const char* ext : format.extensions) {
        extensions += (extensions.empty() ? "." : ", .") + std::string(ext);
    }
    return std::string(format.name) + " (" + extensions + ")";
}

std::string DeckFormatsInWords() {
    const auto& table = Table();
    std::string words;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            // Names are joined by ", ", with " and " before the last one: five formats read "A, B,
            // C, D and E".
            words += i + 1 == table.size() ? " and " : ", ";
        }
        words += DeckFormatInWords(table[i]);
    }
    return words;
}

std::string DeckImportFilter() {
    std::string shown;
    std::string patterns;
    std::string each;
    for (const DeckFormat& format : Table()) {
        shown += (shown.empty() ? "" : ", ") + Patterns(format, ", ");
        patterns += (patterns.empty() ? "" : ";") + Patterns(format, ";");
        each += std::string(format.name) + " (" + Patterns(format, ", ") + ")|" +
                Patterns(format, ";") + "|";
    }
    // The filter is text-and-pattern pairs, each ended by '|', closed by one more '|'. The first
    // pair covers every extension, shown joined by ", " and matched joined by ";". One pair per
    // format follows, then all files.
    return "Decks (" + shown + ")|" + patterns + "|" + each + "All Files (*.*)|*.*||";
}

std::string DeckExportFilter(std::span<const DeckKind> kinds) {
    std::string filter;
    for (const DeckKind kind : kinds) {
        const DeckFormat& format = DeckFormatFor(kind);
        // Only the first extension is offered, the one a writer uses, for example "*.apkg" for
        // Anki.
        const std::string pattern = std::string("*.") + format.extensions.front();
        filter += std::string(format.name) + " (" + pattern + ")|" + pattern + "|";
    }
    return filter + "|";
}

}  // namespace ovelle
