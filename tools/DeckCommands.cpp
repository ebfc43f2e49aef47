#include "tools/DeckCommands.h"

#include <map>
#include <set>
#include <span>

#include <chrono>

#include "decks/AnkiExport.h"
#include "decks/DeckImport.h"
#include "decks/DeckPrepare.h"
#include "decks/UnsavedImport.h"
#include "platform/AtomicFile.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {
namespace {

struct Parsed {
    std::vector<std::string> operands;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;
};

int Usage(std::ostream& err, const std::string& why) {
    err << kToolPrefix << why << "\nusage:\n" << kDeckCommandsUsage;
    return kToolUsage;
}

bool Parse(const std::vector<std::string>& args, const std::set<std::string>& flags,
           const std::set<std::string>& values, Parsed& parsed, std::string& why) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!word.starts_with("--")) {
            parsed.operands.push_back(word);
        } else if (flags.contains(word) && !parsed.flags.contains(word)) {
            parsed.flags.insert(word);
        } else if (values.contains(word) && !parsed.values.contains(word) && i + 1 < args.size()) {
            parsed.values[word] = args[++i];
        } else {
            why = "unknown, repeated or incomplete option " + word;
            return false;
        }
    }
    if (parsed.operands.size() != 2) {
        why = "wrong number of arguments";
        return false;
    }
    return true;
}

// A whole number from `low` to `high`, or none.
std::optional<int> Number(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(text);
    return n >= low && n <= high ? std::optional(n) : std::nullopt;
}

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

int ImportDeck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Parsed p;
    std::string why;
    if (!Parse(args, {"--no-header", "--old-formats"},
               {"--after", "--columns", "--delimiter", "--append"}, p, why)) {
        return Usage(err, why);
    }
    CsvOptions csv;
    if (p.flags.contains("--no-header")) {
        csv.header = false;
    }
    if (const auto d = p.values.find("--delimiter"); d != p.values.end()) {
        const std::string& c = d->second;
        if (c == "tab" || c == "\\t" || c == "\t") {
            csv.delimiter = '\t';
        } else if (c == "," || c == ";") {
            csv.delimiter = c[0];
        } else {
            return Usage(err, "the delimiter must be tab, ',' or ';', not '" + c + "'");
        }
    }
    if (const auto c = p.values.find("--columns"); c != p.values.end()) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = c->second.find(',', from);
            parts.push_back(c->second.substr(from, comma - from));
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        const auto q = Number(parts[0], 1, 10000);
        const auto a = parts.size() > 1 ? Number(parts[1], 1, 10000) : std::nullopt;
        const auto e = parts.size() > 2 ? Number(parts[2], 0, 10000) : std::optional(0);
        if (parts.size() > 3 || !q || !a || !e) {
            return Usage(err,
                         "--columns takes Q,A or Q,A,E, columns counted from 1 (E 0 for "
                         "none), not '" +
                             c->second + "'");
        }
        csv.question = *q - 1;
        csv.answer = *a - 1;
        csv.example = *e - 1;
    }
    if (const auto c = p.values.find("--append"); c != p.values.end()) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = c->second.find(',', from);
            const auto n = Number(c->second.substr(from, comma - from), 1, 10000);
            if (!n) {
                return Usage(err, "--append takes columns counted from 1, as N or N,M, not '" +
                                      c->second + "'");
            }
            csv.append.push_back(*n - 1);
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
    }
    const std::string& bookPath = p.operands[0];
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
    if (const auto a = p.values.find("--after"); a != p.values.end()) {
        if (!Number(a->second, 0, 999'999'999)) {
            return Usage(err, "--after takes a chapter counted from 1, not '" + a->second + "'");
        }
        const auto n = Number(a->second, 1, static_cast<int>(book.m_chapters.size()));
        if (!n) {
            // The command line is right in itself; the book lacks the chapter.
            err << kToolPrefix << "--after takes a chapter of the book counted from 1 (it has "
                << book.m_chapters.size() << "), not '" << a->second << "'\n";
            return kToolFailed;
        }
        after = static_cast<std::size_t>(*n - 1);
    }
    DeckRead read = ReadDeckFile(p.operands[1], csv, {}, {}, DeckStagingParent(book));
    if (!read.Ok()) {
        err << kToolPrefix << OneLine(read.error) << "\n";
        return kToolFailed;
    }
    PrepareDeckMedia(read.deck, DeckMediaOptionsFor(book, p.flags.contains("--old-formats")));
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
    KeepImportedMedia(book);
    for (const std::string& line : DeckSummary(read.deck, applied)) {
        out << line << "\n";
    }
    return FinishReport(out, err);
}

int ExportCsv(const std::vector<std::string>& args, std::ostream& err) {
    Parsed p;
    std::string why;
    if (!Parse(args, {"--tsv"}, {"--chapter"}, p, why)) {
        return Usage(err, why);
    }
    MPT_Book book;
    if (!Load(p.operands[0], book, err)) {
        return kToolFailed;
    }
    std::vector<ExportPart> parts;
    if (const auto c = p.values.find("--chapter"); c != p.values.end()) {
        if (!Number(c->second, 0, 999'999'999)) {
            return Usage(err, "--chapter takes a chapter counted from 1, not '" + c->second + "'");
        }
        const auto n = Number(c->second, 1, static_cast<int>(book.m_chapters.size()));
        if (!n) {
            err << kToolPrefix << "--chapter takes a chapter of the book counted from 1 (it has "
                << book.m_chapters.size() << "), not '" << c->second << "'\n";
            return kToolFailed;
        }
        parts.push_back({book.m_chapters[static_cast<std::size_t>(*n - 1)].get(), {}});
    } else {
        for (const auto& chapter : book.m_chapters) {
            parts.push_back({chapter.get(), {}});
        }
    }
    const std::string text = FormatFactsForOtherPrograms(parts, p.flags.contains("--tsv"));
    if (!WriteFileAtomically(
            p.operands[1],
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why)) {
        err << kToolPrefix << "cannot write " << p.operands[1] << ": " << why << "\n";
        return kToolFailed;
    }
    return kToolOk;
}

int ExportApkg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Parsed p;
    std::string why;
    if (!Parse(args, {}, {"--chapter"}, p, why)) {
        return Usage(err, why);
    }
    MPT_Book book;
    if (!Load(p.operands[0], book, err)) {
        return kToolFailed;
    }
    book.m_fileName = p.operands[0];
    std::vector<const MPT_Chapter*> chapters;
    if (const auto c = p.values.find("--chapter"); c != p.values.end()) {
        const auto n = Number(c->second, 1, static_cast<int>(book.m_chapters.size()));
        if (!n) {
            return Usage(err, "--chapter takes a chapter of the book counted from 1 (it has " +
                                  std::to_string(book.m_chapters.size()) + "), not '" + c->second +
                                  "'");
        }
        chapters.push_back(book.m_chapters[static_cast<std::size_t>(*n - 1)].get());
    } else {
        for (const auto& chapter : book.m_chapters) {
            chapters.push_back(chapter.get());
        }
    }
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    const AnkiExported exported = ExportAnkiPackage(book, chapters, p.operands[1], nowMs);
    if (!exported.Ok()) {
        err << kToolPrefix << OneLine(exported.error) << "\n";
        return kToolFailed;
    }
    for (const std::string& line : AnkiExportSummary(exported)) {
        out << line << "\n";
    }
    return Finish(out, err);
}

}  // namespace

std::optional<int> RunDeckCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
    if (args.empty()) {
        return std::nullopt;
    }
    if (args[0] == "import-deck") {
        return ImportDeck(args, out, err);
    }
    if (args[0] == "export-csv") {
        return ExportCsv(args, err);
    }
    if (args[0] == "export-apkg") {
        return ExportApkg(args, out, err);
    }
    return std::nullopt;
}

}  // namespace ovelle
