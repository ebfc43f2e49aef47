#include "model/BookCompare.h"

#include "model/StoredFields.h"

namespace ovelle {

namespace {

// `where` and the name of the first stored field in which `a` and `b` differ, or "".
template <class Record>
std::string FieldDifference(const Record& a, const Record& b, const std::string& where) {
    std::string diff;
    AnyStoredField(StoredFieldsOf<Record>(), [&](const auto& field) {
        if (a.*field.member == b.*field.member) {
            return false;
        }
        diff = where + std::string(field.name);
        return true;
    });
    return diff;
}

}  // namespace

std::string FirstStoredDifference(const MPT_Book& a, const MPT_Book& b) {
    const std::string book = "book: ";
    std::string diff = FieldDifference(a, b, book);
    if (diff.empty() && a.m_chapters.size() != b.m_chapters.size()) {
        diff = book + "m_chapters.size()";
    }
    for (std::size_t c = 0; diff.empty() && c < a.m_chapters.size(); ++c) {
        const MPT_Chapter& ca = *a.m_chapters[c];
        const MPT_Chapter& cb = *b.m_chapters[c];
        const std::string chapter = "chapter " + std::to_string(c);
        diff = FieldDifference(ca, cb, chapter + ": ");
        if (diff.empty() && ca.m_facts.size() != cb.m_facts.size()) {
            diff = chapter + ": m_facts.size()";
        }
        for (std::size_t f = 0; diff.empty() && f < ca.m_facts.size(); ++f) {
            diff = FieldDifference(ca.m_facts[f], cb.m_facts[f],
                                   chapter + ", fact " + std::to_string(f) + ": ");
        }
    }
    return diff;
}

}  // namespace ovelle
