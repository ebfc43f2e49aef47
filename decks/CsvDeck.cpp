#include "decks/CsvDeck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "decks/DeckText.h"

namespace ovelle {

std::vector<CsvRow> ParseCsv(std::string_view text, char delimiter, std::size_t maxRows) {
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool quoted = false;     // inside quotes
    bool wasQuoted = false;  // this field began with a quote
    bool rowHasContent = false;
    const auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        if (rowHasContent || !field.empty() || wasQuoted || !row.empty()) {
            endField();
            rows.push_back(std::move(row));
        }
        row.clear();
        field.clear();
        wasQuoted = false;
        rowHasContent = false;
    };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (maxRows != 0 && rows.size() >= maxRows) {
            return rows;
        }
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == '\r') {
                field += '\n';
                if (i + 1 < n && text[i + 1] == '\n') {
                    ++i;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == delimiter) {
            endField();
            rowHasContent = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
                ++i;
            }
            endRow();
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else {
            field += c;
        }
    }
    if (maxRows == 0 || rows.size() < maxRows) {
        endRow();
    }
    return rows;
}

char DetectCsvDelimiter(std::string_view text) {
    char best = '\t';
    std::size_t bestScore = 0;
    for (char candidate : {'\t', ';', ','}) {
        const std::vector<CsvRow> rows = ParseCsv(text, candidate, 20);
        if (rows.empty() || rows.front().size() < 2) {
            continue;
        }
        const std::size_t score =
            static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [&](const CsvRow& r) {
                return r.size() == rows.front().size();
            }));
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
    const std::string text = TextFileToUtf8(bytes);
    CsvDeck result;
    result.delimiter = options.delimiter != 0 ? options.delimiter : DetectCsvDelimiter(text);
    if (progress && !progress(0.1)) {
        throw DeckCancelled();
    }
    std::vector<CsvRow> rows = ParseCsv(text, result.delimiter);
    if (rows.empty()) {
        throw DeckError("There is nothing to import in it.");
    }
    result.header = options.header ? *options.header : DetectCsvHeader(rows);
    for (const CsvRow& row : rows) {
        result.columns = std::max(result.columns, row.size());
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
    const std::size_t first = result.header ? 1 : 0;
    const auto cell = [](CsvRow& row, int index) -> std::string {
        return index >= 0 && static_cast<std::size_t>(index) < row.size()
                   ? std::move(row[static_cast<std::size_t>(index)])
                   : std::string();
    };
    for (std::size_t i = first; i < rows.size(); ++i) {
        if (progress && i % 8192 == 0 &&
            !progress(0.2 + 0.8 * static_cast<double>(i) / static_cast<double>(rows.size()))) {
            throw DeckCancelled();
        }
        DeckFact fact;
        fact.question = cell(rows[i], options.question);
        fact.answer = cell(rows[i], options.answer);
        if (options.example >= 0) {
            fact.example = cell(rows[i], options.example);
        }
        if (fact.question.empty() && fact.answer.empty()) {
            ++passedOver;
            continue;
        }
        chapter.facts.push_back(std::move(fact));
    }
    if (passedOver > 0) {
        result.deck.leftOut.push_back(std::to_string(passedOver) +
                                      (passedOver == 1 ? " line has" : " lines have") +
                                      " neither a question nor an answer and was passed over.");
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
