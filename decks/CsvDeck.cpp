#include "decks/CsvDeck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "decks/DeckText.h"

namespace ovelle {

CsvRows::CsvRows(std::string_view text, char delimiter) : m_text(text), m_delimiter(delimiter) {}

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
            rowHasContent = true;
        } else if (c == '\n' || c == '\r') {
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
    return endRow();
}

std::vector<CsvRow> ParseCsv(std::string_view text, char delimiter, std::size_t maxRows) {
    std::vector<CsvRow> rows;
    CsvRows reader(text, delimiter);
    CsvRow row;
    std::size_t fields = 0;
    while ((maxRows == 0 || rows.size() < maxRows) && reader.Next(row, fields)) {
        rows.push_back(std::move(row));
    }
    return rows;
}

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

CsvDeck ReadCsvDeck(std::string_view bytes, const CsvOptions& options,
                    const std::string& chapterName, const DeckProgress& progress) {
    DeckBudget budget;
    return ReadCsvText(TextFileToUtf8(bytes), options, chapterName, budget, progress);
}

CsvDeck ReadCsvText(std::string_view text, const CsvOptions& options,
                    const std::string& chapterName, DeckBudget& budget,
                    const DeckProgress& progress) {
    CsvDeck result;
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
        while (firstRows.size() < 2 && reader.Next(row, fields, 64)) {
            firstRows.push_back(std::move(row));
        }
    }
    if (firstRows.empty()) {
        throw DeckError("There is nothing to import in it.");
    }
    result.header = options.header ? *options.header : DetectCsvHeader(firstRows);
    std::size_t rows = 0;
    {
        CsvRows counter(text, result.delimiter);
        while (counter.Next(row, fields, 0)) {
            result.columns = std::max(result.columns, fields);
            ++rows;
        }
    }
    const auto column = [&](int index) -> bool {
        return index >= 0 && static_cast<std::size_t>(index) < result.columns;
    };
    if (!column(options.question) || !column(options.answer) ||
        options.question == options.answer ||
        (options.example >= 0 && options.example == options.question) ||
        (options.example >= 0 && options.example == options.answer)) {
        throw DeckError("It has " + std::to_string(result.columns) +
                        (result.columns == 1 ? " column" : " columns") +
                        "; the question, answer and example must be different columns "
                        "among them.");
    }
    DeckChapter chapter;
    chapter.name = CleanText(chapterName);
    std::size_t passedOver = 0;
    std::size_t tooLong = 0;
    std::string firstTooLong;
    const auto cell = [](CsvRow& cells, int index) -> std::string {
        return index >= 0 && static_cast<std::size_t>(index) < cells.size()
                   ? std::move(cells[static_cast<std::size_t>(index)])
                   : std::string();
    };
    const std::size_t keep =
        static_cast<std::size_t>(std::max({options.question, options.answer, options.example}) + 1);
    CsvRows reader(text, result.delimiter);
    for (std::size_t line = 0; reader.Next(row, fields, keep); ++line) {
        if (line == 0 && result.header) {
            continue;
        }
        if (progress && line % 8192 == 0 &&
            !progress(0.2 + 0.8 * static_cast<double>(line) / static_cast<double>(rows))) {
            throw DeckCancelled();
        }
        DeckFact fact;
        fact.question = cell(row, options.question);
        fact.answer = cell(row, options.answer);
        if (options.example >= 0) {
            fact.example = cell(row, options.example);
        }
        if (fact.question.empty() && fact.answer.empty()) {
            ++passedOver;
            continue;
        }
        if (std::max({fact.question.size(), fact.answer.size(), fact.example.size()}) >
            budget.Limits().maxFieldBytes) {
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
    result.deck.chapters.push_back(std::move(chapter));
    return result;
}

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

}  // namespace ovelle
