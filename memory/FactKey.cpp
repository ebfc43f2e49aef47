/*
 * Turns facts and chapters into content keys and numbers repeated keys in book order. A fact's key
 * joins its question, answer and example, each normalised and preceded by its decimal byte length
 * and a colon. KeysOf stores every key in its result and counts occurrences in KeyIndex tables
 * that view those stored strings.
 */
#include "memory/FactKey.h"

#include <charconv>
#include <iterator>
#include <string_view>

#include "memory/KeyIndex.h"
#include "platform/StoredText.h"

namespace ovelle::memory {

namespace {

// Field "ab" appends "2:ab"; fields "a","bc" give "1:a2:bc" and "ab","c" give "2:ab1:c", so they
// cannot collide.
void AppendField(std::string& key, std::string_view text) {
    char length[24];
    // 24 bytes hold any size_t in decimal, so to_chars never runs out of room.
    const auto end = std::to_chars(std::begin(length), std::end(length), text.size()).ptr;
    key.append(length, end);
    key += ':';
    key.append(text);
}

void Append(std::string& key, const std::string& stored) {
    // Most fields are ASCII, which is its own form C: those go in uncopied, which matters for
    // a book of tens of thousands of facts.
    if (FormOf(stored) == StoredForm::Ascii) {
        AppendField(key, stored);
        return;
    }
    AppendField(key, NormalizedUtf8(stored));
}

}  // namespace

std::string FactKeyOf(const MPT_Fact& fact) {
    std::string key;
    key.reserve(fact.m_question.size() + fact.m_answer.size() + fact.m_example.size() + 16);
    Append(key, fact.m_question);
    Append(key, fact.m_answer);
    Append(key, fact.m_example);
    return key;
}

std::string ChapterKeyOf(const MPT_Chapter& chapter) {
    return NormalizedUtf8(chapter.m_description);
}

std::vector<KeyedChapter> KeysOf(const MPT_Book& book) {
    std::vector<KeyedChapter> chapters;
    chapters.reserve(book.m_chapters.size());
    std::size_t facts = 0;
    for (const auto& chapter : book.m_chapters) {
        facts += chapter->m_facts.size();
    }
    // Both indexes view strings inside `chapters`, which is reserved up front so emplace_back
    // never moves a key once it is indexed.
    KeyIndex<int> factsSeen(facts);
    KeyIndex<int> chaptersSeen(book.m_chapters.size());
    for (const auto& chapter : book.m_chapters) {
        KeyedChapter& keyed = chapters.emplace_back();
        keyed.key = ChapterKeyOf(*chapter);
        keyed.occurrence = ++chaptersSeen(keyed.key, 0);
        keyed.facts.reserve(chapter->m_facts.size());
        for (const MPT_Fact& fact : chapter->m_facts) {
            KeyedFact& f = keyed.facts.emplace_back();
            f.key = FactKeyOf(fact);
            f.occurrence = ++factsSeen(f.key, 0);
        }
    }
    return chapters;
}

}  // namespace ovelle::memory
