/*
 * Lists, in book order, each chapter with a fact whose question or answer the TextFinder matches;
 * the inner loop stops at a chapter's first match, so no chapter appears twice.
 */
#include "textfiles/BookSearch.h"

#include "platform/StoredText.h"

namespace ovelle {

std::vector<std::size_t> SearchBook(const MPT_Book& book, std::string_view text) {
    std::vector<std::size_t> found;
    const TextFinder finder(text);
    // An empty finder gives an empty list at once, so no chapter is scanned.
    if (finder.Empty()) {
        return found;
    }
    for (std::size_t i = 0; i < book.m_chapters.size(); ++i) {
        for (const MPT_Fact& fact : book.m_chapters[i]->m_facts) {
            if (finder.FoundIn(fact.m_question) || finder.FoundIn(fact.m_answer)) {
                found.push_back(i);
                break;
            }
        }
    }
    return found;
}

}  // namespace ovelle
