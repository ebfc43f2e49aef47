#include "decks/CsvDeck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "decks/DeckText.h"
#include "media/core/MediaPath.h"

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
    const std::size_t first = result.header ? 1 : 0;
    result.columnUses.resize(result.columns);
    for (std::size_t c = 0; c < result.columns; ++c) {
        CsvColumn& info = result.columnUses[c];
        if (result.header && c < rows.front().size()) {
            info.name = rows.front()[c];
        }
        bool any = false, allMedia = true;
        for (std::size_t i = first; i < rows.size(); ++i) {
            if (c < rows[i].size() && !rows[i][c].empty()) {
                if (!any) {
                    info.sample = rows[i][c];
                }
                any = true;
                allMedia = allMedia && MediaKindOf(rows[i][c]) != MediaKind::Text;
            }
        }
        info.namesMedia = any && allMedia;
    }
    int example = options.example;
    if (example == kCsvExampleByMedia) {
        example = -1;
        for (std::size_t c = 0; c < result.columns; ++c) {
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
    result.columnUses[static_cast<std::size_t>(options.question)].use = CsvUse::Question;
    result.columnUses[static_cast<std::size_t>(options.answer)].use = CsvUse::Answer;
    if (example >= 0) {
        result.columnUses[static_cast<std::size_t>(example)].use = CsvUse::Example;
    }
    for (int a : options.append) {
        result.columnUses[static_cast<std::size_t>(a)].use = CsvUse::AppendToAnswer;
    }
    DeckChapter chapter;
    chapter.name = CleanText(chapterName);
    std::size_t passedOver = 0;
    std::vector<std::string> noQuestion;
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
        for (int a : options.append) {
            const std::string more = cell(rows[i], a);
            if (!more.empty()) {
                fact.answer += (fact.answer.empty() ? "" : "\n") + more;
            }
        }
        if (example >= 0) {
            fact.example = cell(rows[i], example);
        }
        if (fact.question.empty()) {
            // Never a fact without a question; a line that has an answer is named.
            if (!fact.answer.empty()) {
                noQuestion.push_back("row " + std::to_string(i + 1) + " (answer \"" +
                                     fact.answer.substr(0, fact.answer.find('\n')) + "\")");
            } else {
                ++passedOver;
            }
            continue;
        }
        chapter.facts.push_back(std::move(fact));
    }
    if (passedOver > 0) {
        result.deck.leftOut.push_back(std::to_string(passedOver) +
                                      (passedOver == 1 ? " line has" : " lines have") +
                                      " neither a question nor an answer and was passed over.");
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
    for (std::size_t c = 0; c < result.columns; ++c) {
        const CsvColumn& info = result.columnUses[c];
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
