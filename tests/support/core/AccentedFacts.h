#pragma once
// One small book's facts as the old program on Windows stored them (Windows-1252 bytes) and
// the same facts as UTF-8: every consumer of stored text is tested on both.

#include <string>
#include <vector>

#include <memory>

#include "model/Book.h"
#include "platform/StoredText.h"

namespace ovelle::test {

struct AccentedFact {
    std::string question;
    std::string answer;
};

// Accented letters, "¿", "°", "’" and "€".
inline std::vector<AccentedFact> WindowsFacts() {
    return {
        {"Pa\xEDs de Madrid",
         "Espa\xF1"
         "a"},
        {"\xBF"
         "C\xF3mo?",
         "\xBF"
         "C\xF3mo est\xE1s?"},
        {"Water freezes at",
         "0\xB0"
         "C"},
        {"It is", "it\x92s"},
        {"One euro", "1 \x80"},
    };
}

inline std::vector<AccentedFact> Utf8Facts() {
    std::vector<AccentedFact> facts = WindowsFacts();
    for (AccentedFact& fact : facts) {
        fact.question = StoredToUtf8(fact.question);
        fact.answer = StoredToUtf8(fact.answer);
    }
    return facts;
}

// Typed answers (UTF-8, composed or decomposed as input methods send them) against the
// accented facts, and whether each is the stored answer's text. Learn and CPL Test decide on
// the same rows.
struct TypedRow {
    const char* name;
    std::string typed;
    std::size_t fact;  // of WindowsFacts() / Utf8Facts()
    bool right;
};

inline std::vector<TypedRow> TypedAnswerTable() {
    return {
        {"composed",
         "Espa\xC3\xB1"
         "a",
         0, true},
        {"combining tilde",
         "Espan\xCC\x83"
         "a",
         0, true},
        {"question marks",
         "\xC2\xBF"
         "C\xC3\xB3mo est\xC3\xA1s?",
         1, true},
        {"degree",
         "0\xC2\xB0"
         "C",
         2, true},
        {"curly apostrophe", "it\xE2\x80\x99s", 3, true},
        {"straight apostrophe", "it's", 3, false},
        {"euro", "1 \xE2\x82\xAC", 4, true},
        {"no accent", "Espana", 0, false},
        {"a character with no Windows-1252 form",
         "Espa\xC3\xB1"
         "a\xE2\x80\x8B",
         0, false},
        {"euro and a character with no Windows-1252 form", "1 \xE2\x82\xAC\xE2\x80\x8B", 4, false},
        {"the bytes as Windows-1252 mojibake",
         "Espa\xC3\x83\xC2\xB1"
         "a",
         0, false},
    };
}

// Chapters for searching, in book order: the accented facts stored both ways, then strings
// whose bytes would give false hits if the typed text were looked for in the other form.
struct SearchChapter {
    std::string description;
    std::vector<AccentedFact> facts;
};

inline std::vector<SearchChapter> AccentedSearchBook() {
    return {
        {"Windows", WindowsFacts()},
        {"UTF-8", Utf8Facts()},
        {"Caf\xC3\xA9", {{"caf\xC3\xA9", "a \xE2\x80\x93 b"}}},  // é is C3 A9; – is E2 80 93
        {"Copyright", {{"\xA9 1999", "x"}}},                     // © in Windows-1252
    };
}

inline void FillAccentedSearchBook(MPT_Book& book) {
    for (const SearchChapter& chapter : AccentedSearchBook()) {
        auto added = std::make_unique<MPT_Chapter>();
        added->m_description = chapter.description;
        for (const AccentedFact& fact : chapter.facts) {
            MPT_Fact& f = added->m_facts.emplace_back();
            f.m_question = fact.question;
            f.m_answer = fact.answer;
        }
        book.m_chapters.push_back(std::move(added));
    }
}

struct SearchRow {
    const char* name;
    std::string typed;
    std::vector<std::size_t> chapters;  // of AccentedSearchBook(), counted from 0
};

inline std::vector<SearchRow> AccentedSearchTable() {
    return {
        {"accented word",
         "Espa\xC3\xB1"
         "a",
         {0, 1}},
        {"combining tilde",
         "Espan\xCC\x83"
         "a",
         {0, 1}},
        {"inverted question mark",
         "\xC2\xBF"
         "C\xC3\xB3mo",
         {0, 1}},
        {"degree",
         "0\xC2\xB0"
         "C",
         {0, 1}},
        {"curly apostrophe", "\xE2\x80\x99", {0, 1}},
        {"euro, not inside a dash", "\xE2\x82\xAC", {0, 1}},
        {"copyright, not inside an e acute", "\xC2\xA9", {3}},
        {"e acute", "\xC3\xA9", {2}},
        {"ascii", "Espa", {0, 1}},
        {"nothing",
         "\xC3\xB1"
         "x",
         {}},
    };
}

}  // namespace ovelle::test
