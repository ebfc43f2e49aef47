/*
 * Implements the deck commands of ovelle-tool: import-deck reads a deck file into new chapters of
 * a book, and export-csv and export-apkg write the book or one chapter through a deck writer.
 * Command-line values are checked first: CsvOptionsOf turns --columns, --append, --delimiter and
 * --no-header into CsvOptions and throws ToolUsageError for a malformed value. Import then runs in
 * a fixed order: load, MayReplace, read the deck, prepare its media, apply it to the book, save,
 * and only then keep the imported media. Both exports share ExportDeck and differ only in the
 * DeckKind chosen.
 */
#include "tools/DeckCommands.h"

#include <chrono>
#include <optional>
#include <span>

#include "decks/DeckImport.h"
#include "decks/DeckPrepare.h"
#include "decks/UnsavedImport.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {
namespace {

// A column counted from 1 (or 0 for none), from `low` to `high`; none when it is not one.
std::optional<int> Number(const std::string& text, int low, int high) {
    // At most nine digits keeps the value below 1,000,000,000, so std::stoi cannot overflow an
    // int. Signs, spaces and an empty text are refused before stoi runs.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(text);
    // Example: "0" gives none when low is 1, and gives 0 when low is 0.
    return n >= low && n <= high ? std::optional(n) : std::nullopt;
}

// Folds a multi-line message onto one line. A line end becomes a space unless the text so far is
// empty or already ends in a space, so "row 3:\nbad quote" gives "row 3: bad quote", and a leading
// line end is dropped.
std::string OneLine(const std::string& message) {
    std::string line;
    for (const char c : message) {
        if (c != '\n') {
            line += c;
        } else if (!line.empty() && line.back() != ' ' && line.back() != ':') {
            line += ' ';
        } else if (!line.empty() && line.back() == ':') {
            line += ' ';
        }
    }
    return line;
}

// The CSV options the command line gives; a value of the wrong form is a usage error.
CsvOptions CsvOptionsOf(const ToolArgs& args) {
    // Fields not set by the command line keep the defaults of CsvOptions.
    CsvOptions csv;
    if (args.flags.contains("--no-header")) {
        csv.header = false;
    }
    if (const auto d = args.Value("--delimiter")) {
        const std::string& c = *d;
        // "tab", the two characters backslash and t, and a real tab character all select a tab.
        if (c == "tab" || c == "\\t" || c == "\t") {
            csv.delimiter = '\t';
        } else if (c == "," || c == ";") {
            csv.delimiter = c[0];
        } else {
            throw ToolUsageError("the delimiter must be tab, ',' or ';', not '" + c + "'");
        }
    }
    if (const auto c = args.Value("--columns")) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        // Splits on every comma and keeps empty pieces: "1,2," gives "1", "2" and "", and the
        // empty third piece later fails Number. At the last piece, comma is npos and substr takes
        // the rest of the text.
        for (;;) {
            const std::size_t comma = c->find(',', from);
            parts.push_back(c->substr(from, comma - from));
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        const auto q = Number(parts[0], 1, 10000);
        const auto a = parts.size() > 1 ? Number(parts[1], 1, 10000) : std::nullopt;
        // Example: "2,1" has no third part, so E defaults to 0; question becomes index 1, answer 0
        // and example -1, meaning none.
        const auto e = parts.size() > 2 ? Number(parts[2], 0, 10000) : std::optional(0);
        // A single number, more than three parts or any piece out of range all give the same usage
        // error.
        if (parts.size() > 3 || !q || !a || !e) {
            throw ToolUsageError(
                "--columns takes Q,A or Q,A,E, columns counted from 1 (E 0 for none), not '" + *c +
                "'");
        }
        csv.question = *q - 1;
        csv.answer = *a - 1;
        csv.example = *e - 1;
    }
    if (const auto c = args.Value("--append")) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = c->find(',', from);
            // "3,5" appends indices 2 and 4, in the order given. An empty piece, as in "3,", is an
            // error.
            const auto n = Number(c->substr(from, comma - from), 1, 10000);
            if (!n) {
                throw ToolUsageError("--append takes columns counted from 1, as N or N,M, not '" +
                                     *c + "'");
            }
            csv.append.push_back(*n - 1);
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
    }
    return csv;
}

// The book's chapters, or only the one --chapter names; none after a message.
std::optional<std::vector<ExportPart>> PartsOf(const ToolArgs& args, const MPT_Book& book,
                                               std::ostream& err) {
    // ChapterIndex writes its own message when --chapter names no chapter, so this function only
    // returns none. Each part holds a raw pointer into book.m_chapters, so the book must outlive
    // the parts.
    std::vector<ExportPart> parts;
    if (const auto c = args.Value("--chapter")) {
        const auto index = ChapterIndex(*c, book, err);
        if (!index) {
            return std::nullopt;
        }
        parts.push_back({book.m_chapters[*index].get(), {}});
    } else {
        for (const auto& chapter : book.m_chapters) {
            parts.push_back({chapter.get(), {}});
        }
    }
    return parts;
}

// Writes the book, or chapter --chapter, in the table's format `kind` and prints its summary.
int ExportDeck(DeckKind kind, const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    const std::string& outPath = args.operands[1];
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    // The path the book was loaded from is set on it before the parts and the writer use it.
    book.m_fileName = bookPath;
    const auto parts = PartsOf(args, book, err);
    if (!parts) {
        return kToolFailed;
    }
    // The writer gets the current time as milliseconds since the Unix epoch.
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    const DeckWritten written = DeckFormatFor(kind).write(book, *parts, outPath, nowMs);
    // A failure to write OUT (`why`) is checked first, so it is reported together with the output
    // path.
    if (!written.why.empty()) {
        err << kToolPrefix << "cannot write " << outPath << ": " << written.why << "\n";
        return kToolFailed;
    }
    if (!written.Ok()) {
        err << kToolPrefix << OneLine(written.error) << "\n";
        return kToolFailed;
    }
    for (const std::string& line : written.summary) {
        out << line << "\n";
    }
    return FinishReport(out, err);
}

}  // namespace

int ImportDeck(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    // CsvOptionsOf runs before the book is loaded, so a malformed option ends the command as a
    // usage error before any file is read or written.
    const CsvOptions csv = CsvOptionsOf(args);
    const std::string& bookPath = args.operands[0];
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    // Refused before a media file is written.
    if (!MayReplace(bookPath, err)) {
        return kToolFailed;
    }
    book.m_fileName = bookPath;
    std::optional<std::size_t> after;
    // Without --after, `after` stays none and ApplyDeck decides where the chapters go; a value
    // that names no chapter ends the command after ChapterIndex's message.
    if (const auto a = args.Value("--after")) {
        after = ChapterIndex(*a, book, err);
        if (!after) {
            return kToolFailed;
        }
    }
    DeckRead read = ReadDeckFile(args.operands[1], csv, {}, {}, DeckStagingParent(book));
    if (!read.Ok()) {
        err << kToolPrefix << OneLine(read.error) << "\n";
        return kToolFailed;
    }
    // --old-formats is a flag and takes no value; it only changes how the deck's media are
    // prepared.
    PrepareDeckMedia(read.deck, DeckMediaOptionsFor(book, args.flags.contains("--old-formats")));
    const DeckApplied applied = ApplyDeck(book, read.deck, after);
    if (!applied.Ok()) {
        err << kToolPrefix << OneLine(applied.error) << "\n";
        return kToolFailed;
    }
    if (!Save(bookPath, book, err)) {
        // The import is not kept: nothing of it may stay behind.
        RemoveDeckMedia(applied);
        return kToolFailed;
    }
    // Reached only after Save succeeded, so the media that RemoveDeckMedia would otherwise remove
    // are kept from here on.
    KeepImportedMedia(book);
    for (const std::string& line : DeckSummary(read.deck, applied)) {
        out << line << "\n";
    }
    return FinishReport(out, err);
}

int ExportCsv(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    // --tsv selects the tab-separated writer; without it, the comma-separated one is used.
    return ExportDeck(args.flags.contains("--tsv") ? DeckKind::Tsv : DeckKind::Csv, args, out, err);
}

int ExportApkg(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    return ExportDeck(DeckKind::Anki, args, out, err);
}

// Built once. The returned pointer points into a static string, so it stays valid for as long as
// the table holds it; DeckFormatsInWords supplies the list of formats.
const char* ImportDeckSummary() {
    static const std::string summary =
        "add the chapters of a deck other programs wrote, with its pictures and sounds, save "
        "the book and print the summary; it reads " +
        DeckFormatsInWords() +
        "; CSV columns counted from 1 (E 0 for none; without --columns the example is the "
        "first column naming media files), --append N adds column N (or N,M) to the answer on "
        "a new line, C tab , or ;; --old-formats: pictures as bitmaps and sounds as WAV files, "
        "for the old Windows program";
    return summary.c_str();
}

}  // namespace ovelle
