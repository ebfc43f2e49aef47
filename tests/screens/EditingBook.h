#pragma once
// Books for the book-editing screen tests, and what the screens show of them.

#include <string>
#include <vector>

#include "model/Book.h"
#include "platform/qt/ListBox.h"

namespace ovelle::test {

// theBook with chapters "C0".."C<n-1>", each holding `facts` facts "Q0"/"A0"/"" and so on.
inline void FillBook(int chapters, int facts) {
    for (int c = 0; c < chapters; ++c) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "C" + std::to_string(c);
        for (int f = 0; f < facts; ++f) {
            MPT_Fact fact;
            fact.m_question = "Q" + std::to_string(f);
            fact.m_answer = "A" + std::to_string(f);
            chapter->m_facts.push_back(std::move(fact));
        }
        theBook.m_chapters.push_back(std::move(chapter));
    }
}

inline std::vector<std::string> Descriptions() {
    std::vector<std::string> out;
    for (const auto& chapter : theBook.m_chapters) {
        out.push_back(chapter->m_description);
    }
    return out;
}

inline std::vector<std::string> Questions(const MPT_Chapter& chapter) {
    std::vector<std::string> out;
    for (const auto& fact : chapter.m_facts) {
        out.push_back(fact.m_question);
    }
    return out;
}

inline std::vector<std::string> Lines(const ListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        out.push_back(list.GetText(i));
    }
    return out;
}

}  // namespace ovelle::test
