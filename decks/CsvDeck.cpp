/*
 * Reads delimited text into one chapter of facts, and writes a book's facts out as CSV. CsvRows is
 * a pull reader over a view: each Next call resumes at m_pos and yields one record, gathering only
 * the first `keep` fields while still counting the rest. ReadCsvText makes three passes over the
 * same text: the first two rows for the header, a counting pass that also samples column values,
 * and a last pass that builds facts keeping only the columns in use. ParseCsvUses and
 * CsvOptionsOfUses turn a saved list of column roles into options. AppendCsvRow quotes a row, and
 * WriteFactsForOtherPrograms streams rows to the atomic writer in pieces of about 1 MiB.
 */
#include "decks/CsvDeck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "decks/DeckText.h"
#include "media/core/MediaPath.h"
#include "model/Book.h"
#include "platform/AtomicFile.h"

namespace ovelle {

// Only a view is kept, so the text must outlive the reader.
CsvRows::CsvRows(std::string_view text, char delimiter) : m_text(text), m_delimiter(delimiter) {}

// Returns false only when the text ends with no row pending; empty lines are skipped, not
// returned. `fields` counts every field, `row` holds the first `keep`. Example: 'a,"b""c",,' with
// ',' gives a, b"c, "" and "", so 4 fields.
bool CsvRows::Next(CsvRow& row, std::size_t& fields, std::size_t keep) {
    row.clear();
    fields = 0;
    std::string field;
    bool quoted = false;     // inside quotes
    bool wasQuoted = false;  // this field began with a quote
    bool rowHasContent = false;
    bool fieldStarted = false;  // kept or not, the field has a character
    const auto endField = [&] {
        if (fields++ < keep) {
            row.push_back(std::move(field));
        }
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    // True when a row ended; an empty line gives none.
    const auto endRow = [&] {
        // A row ends here if anything was seen, a delimiter, a character or an empty pair of
        // quotes, so a line holding just "" is a row of one empty field.
        if (rowHasContent || fieldStarted || wasQuoted || fields > 0) {
            endField();
            return true;
        }
        return false;
    };
    const std::string_view text = m_text;
    const std::size_t n = text.size();
    // A field not kept is only skipped over; its bytes are never gathered.
    const auto add = [&](char c) {
        fieldStarted = true;
        if (fields < keep) {
            field += c;
        }
    };
    while (m_pos < n) {
        const char c = text[m_pos++];
        if (quoted) {
            // Inside quotes a doubled quote is a literal one; a single quote ends quoting but not
            // the field, so "ab"cd reads as abcd.
            if (c == '"') {
                if (m_pos < n && text[m_pos] == '"') {
                    add('"');
                    ++m_pos;
                } else {
                    quoted = false;
                }
            } else if (c == '\r') {
                add('\n');
                if (m_pos < n && text[m_pos] == '\n') {
                    ++m_pos;
                }
            } else {
                add(c);
            }
            continue;
        }
        if (c == m_delimiter) {
            endField();
            // Marking content here keeps a line made only of delimiters a row.
            rowHasContent = true;
        } else if (c == '\n' || c == '\r') {
            // CRLF is taken as one break rather than a break and an empty line.
            if (c == '\r' && m_pos < n && text[m_pos] == '\n') {
                ++m_pos;
            }
            if (endRow()) {
                return true;
            }
        } else if (c == '"' && !fieldStarted && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else {
            add(c);
        }
    }
    // The last row needs no closing line break.
    return endRow();
}

std::vector<CsvRow> ParseCsv(std::string_view text, char delimiter, std::size_t maxRows) {
    std::vector<CsvRow> rows;
    CsvRows reader(text, delimiter);
    CsvRow row;
    std::size_t fields = 0;
    // maxRows of zero means no limit.
    while ((maxRows == 0 || rows.size() < maxRows) && reader.Next(row, fields)) {
        rows.push_back(std::move(row));
    }
    return rows;
}

// Tries tab, semicolon and comma over the first 20 rows, scoring one per row whose field count
// equals the first row's. A candidate whose first row has fewer than 2 fields is out; a tie keeps
// the earlier candidate; with no winner the answer is tab. Example: three rows "a;b,c" score 3 for
// both ';' and ',', so ';' wins.
char DetectCsvDelimiter(std::string_view text) {
    char best = '\t';
    std::size_t bestScore = 0;
    for (char candidate : {'\t', ';', ','}) {
        // Only the number of fields counts: none is kept, however many a line has.
        CsvRows reader(text, candidate);
        CsvRow row;
        std::size_t fields = 0;
        std::size_t first = 0;
        std::size_t score = 0;
        for (int line = 0; line < 20 && reader.Next(row, fields, 0); ++line) {
            if (line == 0) {
                first = fields;
            }
            score += fields == first ? 1 : 0;
        }
        if (first < 2) {
            continue;
        }
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// Needs two rows, so a lone row is never a header. A cell matches when, with spaces removed and
// letters lowered, it is a known column word: "Question " becomes "question".
bool DetectCsvHeader(const std::vector<CsvRow>& rows) {
    if (rows.size() < 2) {
        return false;
    }
    static const std::array<std::string_view, 22> kNames = {
        "front", "back",        "question", "answer",  "example",     "examples",
        "term",  "definition",  "word",     "meaning", "translation", "notes",
        "note",  "hint",        "tags",     "deck",    "chapter",     "text",
        "extra", "description", "reading",  "sentence"};
    for (const std::string& cell : rows.front()) {
        std::string name;
        for (char c : cell) {
            if (c != ' ') {
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) {
            return true;
        }
    }
    return false;
}

// These names are both what CsvUsesText stores and what ParseCsvUses matches, so renaming one
// breaks reading saved lists.
const char* CsvUseName(CsvUse use) {
    switch (use) {
        case CsvUse::Question:
            return "Question";
        case CsvUse::Answer:
            return "Answer";
        case CsvUse::Example:
            return "Example";
        case CsvUse::AppendToAnswer:
            return "Append to the answer";
        case CsvUse::NotImported:
            break;
    }
    return "Not imported";
}

std::string CsvUsesText(const std::vector<CsvUse>& uses) {
    std::string text;
    for (CsvUse use : uses) {
        text += (text.empty() ? "" : ",") + std::string(CsvUseName(use));
    }
    return text;
}

// Empty text gives no uses. An unknown name, "Not imported" among them, reads as NotImported, so
// each name keeps its column's position; at most 1001 entries are read.
std::vector<CsvUse> ParseCsvUses(const std::string& text) {
    std::vector<CsvUse> uses;
    std::size_t from = 0;
    while (from <= text.size() && !text.empty()) {
        const std::size_t comma = text.find(',', from);
        const std::string name =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        CsvUse use = CsvUse::NotImported;
        for (CsvUse u :
             {CsvUse::Question, CsvUse::Answer, CsvUse::Example, CsvUse::AppendToAnswer}) {
            if (name == CsvUseName(u)) {
                use = u;
            }
        }
        uses.push_back(use);
        if (comma == std::string::npos || uses.size() > 1000) {
            break;
        }
        from = comma + 1;
    }
    return uses;
}

// Question and answer are required and each single role may appear once, while any number of
// columns may append; on failure options is left as it was. Example: Question,Answer,Answer fails.
bool CsvOptionsOfUses(const std::vector<CsvUse>& uses, CsvOptions& options) {
    int question = -1, answer = -1, example = -1;
    std::vector<int> append;
    for (std::size_t i = 0; i < uses.size(); ++i) {
        const int column = static_cast<int>(i);
        int* single = uses[i] == CsvUse::Question  ? &question
                      : uses[i] == CsvUse::Answer  ? &answer
                      : uses[i] == CsvUse::Example ? &example
                                                   : nullptr;
        if (single != nullptr) {
            if (*single >= 0) {
                return false;
            }
            *single = column;
        } else if (uses[i] == CsvUse::AppendToAnswer) {
            append.push_back(column);
        }
    }
    if (question < 0 || answer < 0) {
        return false;
    }
    options.question = question;
    options.answer = answer;
    options.example = example;
    options.append = std::move(append);
    return true;
}

CsvDeck ReadCsvDeck(std::string_view bytes, const CsvOptions& options,
                    const std::string& chapterName, const DeckProgress& progress) {
    DeckBudget budget;
    // The bytes are made UTF-8 first and read against a fresh budget.
    return ReadCsvText(TextFileToUtf8(bytes), options, chapterName, budget, progress);
}

CsvDeck ReadCsvText(std::string_view text, const CsvOptions& options,
                    const std::string& chapterName, DeckBudget& budget,
                    const DeckProgress& progress) {
    CsvDeck result;
    // A delimiter of zero in the options means detect it.
    result.delimiter = options.delimiter != 0 ? options.delimiter : DetectCsvDelimiter(text);
    if (progress && !progress(0.1)) {
        throw DeckCancelled();
    }
    // The first rows tell whether a header is there; then the rows are read twice, each
    // one dropped once read: first for the number of columns, then for the facts.
    CsvRow row;
    std::size_t fields = 0;
    std::vector<CsvRow> firstRows;
    {
        // The names of a header are among its first columns.
        CsvRows reader(text, result.delimiter);
        // Two rows of up to 64 fields are enough for DetectCsvHeader and for the header's names.
        while (firstRows.size() < 2 && reader.Next(row, fields, 64)) {
            firstRows.push_back(std::move(row));
        }
    }
    if (firstRows.empty()) {
        throw DeckError("There is nothing to import in it.");
    }
    result.header = options.header ? *options.header : DetectCsvHeader(firstRows);
    // The counting pass also learns what the first columns hold: their first value, and
    // whether every value names a media file (only such a column is an Example). Further
    // columns are counted, never held: a row of millions of empty fields stays small.
    constexpr std::size_t kColumnsLookedAt = 256;
    std::size_t rows = 0;
    std::vector<char> anyValue, textValue;
    {
        CsvRows counter(text, result.delimiter);
        // The header row counts toward `rows`, which scales progress, but its cells are never
        // sampled.
        for (std::size_t line = 0; counter.Next(row, fields, kColumnsLookedAt); ++line) {
            result.columns = std::max(result.columns, fields);
            ++rows;
            if (line == 0 && result.header) {
                continue;
            }
            if (result.columnUses.size() < row.size()) {
                result.columnUses.resize(row.size());
                anyValue.resize(row.size(), 0);
                textValue.resize(row.size(), 0);
            }
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (row[c].empty()) {
                    continue;
                }
                if (!anyValue[c]) {
                    result.columnUses[c].sample = row[c];
                    anyValue[c] = 1;
                }
                // textValue marks a column with any value MediaKindOf takes for plain text; empty
                // cells count neither way.
                if (!textValue[c] && MediaKindOf(row[c]) == MediaKind::Text) {
                    textValue[c] = 1;
                }
            }
        }
    }
    const auto column = [&](int index) -> bool {
        return index >= 0 && static_cast<std::size_t>(index) < result.columns;
    };
    // Columns past 256 get no description, yet may still be chosen, since `column` checks against
    // result.columns.
    const std::size_t described = std::min(result.columns, kColumnsLookedAt);
    result.columnUses.resize(described);
    anyValue.resize(described, 0);
    textValue.resize(described, 0);
    for (std::size_t c = 0; c < described; ++c) {
        CsvColumn& info = result.columnUses[c];
        if (result.header && c < firstRows.front().size()) {
            info.name = firstRows.front()[c];
        }
        info.namesMedia = anyValue[c] && !textValue[c];
    }
    int example = options.example;
    // The first described column whose every non-empty value names media, and which is not already
    // the question, answer or appended, becomes the example; if none is found there is no example.
    if (example == kCsvExampleByMedia) {
        example = -1;
        for (std::size_t c = 0; c < described; ++c) {
            const int index = static_cast<int>(c);
            if (result.columnUses[c].namesMedia && index != options.question &&
                index != options.answer &&
                std::find(options.append.begin(), options.append.end(), index) ==
                    options.append.end()) {
                example = index;
                break;
            }
        }
    }
    std::vector<int> used = {options.question, options.answer};
    if (example >= 0) {
        used.push_back(example);
    }
    used.insert(used.end(), options.append.begin(), options.append.end());
    bool distinct = true;
    // Every used index must lie among the columns and appear once: question 0 with answer 0 fails.
    for (std::size_t i = 0; i < used.size(); ++i) {
        distinct = distinct && column(used[i]) &&
                   std::find(used.begin() + static_cast<std::ptrdiff_t>(i) + 1, used.end(),
                             used[i]) == used.end();
    }
    if (!distinct) {
        throw DeckError("It has " + std::to_string(result.columns) +
                        (result.columns == 1 ? " column" : " columns") +
                        "; the question, answer, example and the columns added to the answer "
                        "must be different columns among them.");
    }
    const auto use = [&](int index, CsvUse what) {
        // Indices here passed the distinct check, so they are non-negative; roles past the
        // described columns are simply not recorded.
        if (static_cast<std::size_t>(index) < described) {
            result.columnUses[static_cast<std::size_t>(index)].use = what;
        }
    };
    use(options.question, CsvUse::Question);
    use(options.answer, CsvUse::Answer);
    if (example >= 0) {
        use(example, CsvUse::Example);
    }
    for (int a : options.append) {
        use(a, CsvUse::AppendToAnswer);
    }
    DeckChapter chapter;
    chapter.name = CleanText(chapterName);
    std::size_t passedOver = 0;
    std::size_t tooLong = 0;
    std::string firstTooLong;
    std::vector<std::string> noQuestion;
    // The cell is moved out, so each may be taken once; a column missing from a short row reads as
    // empty.
    const auto cell = [](CsvRow& cells, int index) -> std::string {
        return index >= 0 && static_cast<std::size_t>(index) < cells.size()
                   ? std::move(cells[static_cast<std::size_t>(index)])
                   : std::string();
    };
    // The last pass keeps only columns up to the highest used: question 0, answer 2 and no example
    // give keep 3.
    int last = std::max({options.question, options.answer, example});
    for (int a : options.append) {
        last = std::max(last, a);
    }
    const std::size_t keep = static_cast<std::size_t>(last + 1);
    CsvRows reader(text, result.delimiter);
    for (std::size_t line = 0; reader.Next(row, fields, keep); ++line) {
        if (line == 0 && result.header) {
            continue;
        }
        // Progress goes from 0.2 to 1.0 over the rows counted earlier, checked every 8192 lines;
        // rows is at least 1 because a first row was read.
        if (progress && line % 8192 == 0 &&
            !progress(0.2 + 0.8 * static_cast<double>(line) / static_cast<double>(rows))) {
            throw DeckCancelled();
        }
        DeckFact fact;
        fact.question = cell(row, options.question);
        fact.answer = cell(row, options.answer);
        for (int a : options.append) {
            const std::string more = cell(row, a);
            if (!more.empty()) {
                // Appended values join the answer with line breaks, empty ones skipped: "a", ""
                // and "b" give "a\nb".
                fact.answer += (fact.answer.empty() ? "" : "\n") + more;
            }
        }
        if (example >= 0) {
            fact.example = cell(row, example);
        }
        if (fact.question.empty()) {
            // Never a fact without a question; a line that has an answer is named.
            if (!fact.answer.empty()) {
                // Rows are numbered from 1, the header included, and only the answer's first line
                // is quoted.
                noQuestion.push_back("row " + std::to_string(line + 1) + " (answer \"" +
                                     fact.answer.substr(0, fact.answer.find('\n')) + "\")");
            } else {
                ++passedOver;
            }
            continue;
        }
        if (std::max({fact.question.size(), fact.answer.size(), fact.example.size()}) >
            budget.Limits().maxFieldBytes) {
            // A fact with any field over the limit is dropped whole; only the first such line is
            // named.
            if (tooLong++ == 0) {
                firstTooLong = "line " + std::to_string(line + 1);
            }
            continue;
        }
        budget.AddFact(fact.question.size() + fact.answer.size() + fact.example.size());
        chapter.facts.push_back(std::move(fact));
    }
    if (passedOver > 0) {
        result.deck.leftOut.push_back(std::to_string(passedOver) +
                                      (passedOver == 1 ? " line has" : " lines have") +
                                      " neither a question nor an answer and was passed over.");
    }
    if (tooLong > 0) {
        result.deck.leftOut.push_back(
            std::to_string(tooLong) + (tooLong == 1 ? " line has" : " lines have") +
            " a field longer than the " + SizeInWords(budget.Limits().maxFieldBytes) +
            " a text of a book may hold and " + (tooLong == 1 ? "was" : "were") +
            " left out (the first: " + firstTooLong + ").");
    }
    if (!noQuestion.empty()) {
        std::string line = std::to_string(noQuestion.size()) +
                           (noQuestion.size() == 1 ? " row" : " rows") +
                           " left out because the question is empty: ";
        for (std::size_t i = 0; i < noQuestion.size(); ++i) {
            line += (i > 0 ? ", " : "") + noQuestion[i];
        }
        result.deck.leftOut.push_back(line);
    }
    std::string notImported;
    std::size_t notImportedCount = 0;
    for (std::size_t c = 0; c < described; ++c) {
        const CsvColumn& info = result.columnUses[c];
        // A column left out is reported only if it ever held a value; columns are numbered from 1.
        if (info.use == CsvUse::NotImported && !info.sample.empty()) {
            ++notImportedCount;
            notImported += (notImported.empty() ? "" : ", ") + std::to_string(c + 1) +
                           (info.name.empty() ? "" : " \"" + info.name + "\"");
        }
    }
    if (notImportedCount > 0) {
        result.deck.leftOut.push_back(std::to_string(notImportedCount) +
                                      (notImportedCount == 1 ? " column" : " columns") +
                                      " not imported, as chosen: " + notImported);
    }
    result.deck.chapters.push_back(std::move(chapter));
    return result;
}

// A field is quoted when it holds the delimiter, a quote or a line break, or starts or ends with a
// space, and its quotes are doubled: say "hi" becomes "say ""hi""". Rows end with CRLF.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, char delimiter) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += delimiter;
        }
        const std::string& f = fields[i];
        const bool quote =
            f.find_first_of(std::string{delimiter, '"', '\n', '\r'}) != std::string::npos ||
            (!f.empty() && (f.front() == ' ' || f.back() == ' '));
        if (!quote) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            if (c == '"') {
                out += '"';
            }
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

// Each fact becomes question, answer, example and chapter description. A part with no fact indices
// writes all its chapter's facts, otherwise only the listed indices that are in range. Returns the
// count written, or 0 when the file could not be written.
std::size_t WriteFactsForOtherPrograms(std::span<const ExportPart> parts, const std::string& path,
                                       char delimiter, std::string& why) {
    std::size_t facts = 0;
    const auto produce = [&](ByteSink& sink, std::string&) {
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        std::string out;
        const auto flush = [&] {
            const bool ok = sink.Write(
                std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
            out.clear();
            return ok;
        };
        for (const ExportPart& part : parts) {
            if (part.chapter == nullptr) {
                continue;
            }
            const std::string chapter = CleanText(part.chapter->m_description);
            const auto row = [&](const MPT_Fact& f) {
                AppendCsvRow(out,
                             {CleanText(f.m_question), CleanText(f.m_answer),
                              CleanText(f.m_example), chapter},
                             delimiter);
                ++facts;
                // Flushing once the buffer reaches 1 MiB keeps memory bounded; a failed write
                // stops the producer.
                return out.size() < kPiece || flush();
            };
            if (part.facts.empty()) {
                for (const MPT_Fact& f : part.chapter->m_facts) {
                    if (!row(f)) {
                        return false;
                    }
                }
            }
            for (const std::size_t i : part.facts) {
                if (i < part.chapter->m_facts.size() && !row(part.chapter->m_facts[i])) {
                    return false;
                }
            }
        }
        // Writes what remains after the last piece.
        return flush();
    };
    if (!WriteFileAtomicallyWith(path, produce, why)) {
        return 0;
    }
    return facts;
}

}  // namespace ovelle
