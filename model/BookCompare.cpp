/*
 * Finds the first stored field where two books differ, walking book, then chapters in order, then
 * each chapter's facts in order. Three helpers each check one record's fields in stored order and
 * return a label, or "" when all match. FirstStoredDifference descends only while nothing has
 * differed yet. Fields that are not stored are never looked at.
 */
#include "model/BookCompare.h"

namespace ovelle {

namespace {

// Relies on the names a, b and where in the calling function; #field puts the field's text into
// the label, so a fact count mismatch reads "chapter 0: m_facts.size()".
#define OVELLE_SAME(field)     \
    if (a.field != b.field) {  \
        return where + #field; \
    }

std::string FactDifference(const MPT_Fact& a, const MPT_Fact& b, const std::string& where) {
    OVELLE_SAME(m_question)
    OVELLE_SAME(m_answer)
    OVELLE_SAME(m_example)
    OVELLE_SAME(m_cplCount)
    OVELLE_SAME(m_cplLogged)
    OVELLE_SAME(m_reservedTime)
    return {};
}

// Only the number of facts is compared here; the facts themselves are compared one by one by
// FirstStoredDifference.
std::string ChapterDifference(const MPT_Chapter& a, const MPT_Chapter& b,
                              const std::string& where) {
    OVELLE_SAME(m_description)
    OVELLE_SAME(m_prompt)
    OVELLE_SAME(m_uStatus)
    OVELLE_SAME(m_indent)
    OVELLE_SAME(m_summary)
    OVELLE_SAME(m_mastered)
    OVELLE_SAME(m_reservedFlag)
    OVELLE_SAME(m_reservedText)
    OVELLE_SAME(m_facts.size())
    return {};
}

// The chapter count is checked last, so a book whose course also differs reports "book: m_course"
// rather than the count.
std::string BookDifference(const MPT_Book& a, const MPT_Book& b) {
    const std::string where = "book: ";
    OVELLE_SAME(m_course)
    OVELLE_SAME(m_bookName)
    OVELLE_SAME(m_authors)
    OVELLE_SAME(m_publisher)
    OVELLE_SAME(m_pubDate)
    OVELLE_SAME(m_isbn)
    OVELLE_SAME(m_overview)
    OVELLE_SAME(m_createdBy)
    OVELLE_SAME(m_owner)
    OVELLE_SAME(m_journal)
    OVELLE_SAME(m_qMsPerChar)
    OVELLE_SAME(m_qMinMs)
    OVELLE_SAME(m_aMsPerChar)
    OVELLE_SAME(m_aMinMs)
    OVELLE_SAME(m_colorCue)
    OVELLE_SAME(m_fontHeight)
    OVELLE_SAME(m_fontWidth)
    OVELLE_SAME(m_fontEscapement)
    OVELLE_SAME(m_fontOrientation)
    OVELLE_SAME(m_fontWeight)
    OVELLE_SAME(m_fontItalic)
    OVELLE_SAME(m_fontUnderline)
    OVELLE_SAME(m_fontStrikeOut)
    OVELLE_SAME(m_fontCharSet)
    OVELLE_SAME(m_fontOutPrecision)
    OVELLE_SAME(m_fontClipPrecision)
    OVELLE_SAME(m_fontQuality)
    OVELLE_SAME(m_fontPitchAndFamily)
    OVELLE_SAME(m_fontFace)
    OVELLE_SAME(m_editTime)
    OVELLE_SAME(m_learnTime)
    OVELLE_SAME(m_mediaDir)
    OVELLE_SAME(m_logging)
    OVELLE_SAME(m_indentSpaces)
    OVELLE_SAME(m_reservedText1)
    OVELLE_SAME(m_reservedText2)
    OVELLE_SAME(m_reservedText3)
    OVELLE_SAME(m_reservedFlag)
    OVELLE_SAME(m_reservedValue)
    OVELLE_SAME(m_chapters.size())
    return {};
}

#undef OVELLE_SAME

}  // namespace

// Reaching a chapter means BookDifference found equal chapter counts, so b has a chapter at each
// index c of a; in the same way an equal fact count lets f index cb's facts.
std::string FirstStoredDifference(const MPT_Book& a, const MPT_Book& b) {
    std::string diff = BookDifference(a, b);
    // The diff.empty() condition in both loops stops the walk at the first difference found.
    for (std::size_t c = 0; diff.empty() && c < a.m_chapters.size(); ++c) {
        const MPT_Chapter& ca = *a.m_chapters[c];
        const MPT_Chapter& cb = *b.m_chapters[c];
        const std::string chapter = "chapter " + std::to_string(c);
        diff = ChapterDifference(ca, cb, chapter + ": ");
        for (std::size_t f = 0; diff.empty() && f < ca.m_facts.size(); ++f) {
            diff = FactDifference(ca.m_facts[f], cb.m_facts[f],
                                  chapter + ", fact " + std::to_string(f) + ": ");
        }
    }
    return diff;
}

}  // namespace ovelle
