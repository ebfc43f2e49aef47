#include "textfiles/BookSearch.h"

#include <string.h>

#include <string>

namespace ovelle {

namespace {

bool Holds(const std::string& haystack, std::string_view needle) {
    return memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

}  // namespace

std::vector<std::size_t> SearchBook(const MPT_Book& book, std::string_view text) {
    std::vector<std::size_t> found;
    if (text.empty()) {
        return found;
    }
    for (std::size_t i = 0; i < book.m_chapters.size(); ++i) {
        for (const MPT_Fact& fact : book.m_chapters[i]->m_facts) {
            if (Holds(fact.m_question, text) || Holds(fact.m_answer, text)) {
                found.push_back(i);
                break;
            }
        }
    }
    return found;
}

}  // namespace ovelle
