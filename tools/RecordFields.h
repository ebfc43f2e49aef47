#pragma once
// The stored fields of the three records, by name and in stored order, so the JSON writer and
// reader walk one list and can never disagree about names, order or types.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "model/Book.h"

namespace ovelle {

template <class Record>
using FieldMember = std::variant<std::string Record::*, std::int32_t Record::*,
                                 std::uint32_t Record::*, std::uint8_t Record::*>;

template <class Record>
struct RecordField {
    std::string_view name;
    FieldMember<Record> member;
};

// The list that follows the book's and the chapter's own fields.
inline constexpr std::string_view kChaptersKey = "m_chapters";
inline constexpr std::string_view kFactsKey = "m_facts";

inline const std::array<RecordField<MPT_Book>, 39> kBookFields = {{
    {"m_course", &MPT_Book::m_course},
    {"m_bookName", &MPT_Book::m_bookName},
    {"m_authors", &MPT_Book::m_authors},
    {"m_publisher", &MPT_Book::m_publisher},
    {"m_pubDate", &MPT_Book::m_pubDate},
    {"m_isbn", &MPT_Book::m_isbn},
    {"m_overview", &MPT_Book::m_overview},
    {"m_createdBy", &MPT_Book::m_createdBy},
    {"m_owner", &MPT_Book::m_owner},
    {"m_journal", &MPT_Book::m_journal},
    {"m_qMsPerChar", &MPT_Book::m_qMsPerChar},
    {"m_qMinMs", &MPT_Book::m_qMinMs},
    {"m_aMsPerChar", &MPT_Book::m_aMsPerChar},
    {"m_aMinMs", &MPT_Book::m_aMinMs},
    {"m_colorCue", &MPT_Book::m_colorCue},
    {"m_fontHeight", &MPT_Book::m_fontHeight},
    {"m_fontWidth", &MPT_Book::m_fontWidth},
    {"m_fontEscapement", &MPT_Book::m_fontEscapement},
    {"m_fontOrientation", &MPT_Book::m_fontOrientation},
    {"m_fontWeight", &MPT_Book::m_fontWeight},
    {"m_fontItalic", &MPT_Book::m_fontItalic},
    {"m_fontUnderline", &MPT_Book::m_fontUnderline},
    {"m_fontStrikeOut", &MPT_Book::m_fontStrikeOut},
    {"m_fontCharSet", &MPT_Book::m_fontCharSet},
    {"m_fontOutPrecision", &MPT_Book::m_fontOutPrecision},
    {"m_fontClipPrecision", &MPT_Book::m_fontClipPrecision},
    {"m_fontQuality", &MPT_Book::m_fontQuality},
    {"m_fontPitchAndFamily", &MPT_Book::m_fontPitchAndFamily},
    {"m_fontFace", &MPT_Book::m_fontFace},
    {"m_editTime", &MPT_Book::m_editTime},
    {"m_learnTime", &MPT_Book::m_learnTime},
    {"m_mediaDir", &MPT_Book::m_mediaDir},
    {"m_logging", &MPT_Book::m_logging},
    {"m_indentSpaces", &MPT_Book::m_indentSpaces},
    {"m_reservedText1", &MPT_Book::m_reservedText1},
    {"m_reservedText2", &MPT_Book::m_reservedText2},
    {"m_reservedText3", &MPT_Book::m_reservedText3},
    {"m_reservedFlag", &MPT_Book::m_reservedFlag},
    {"m_reservedValue", &MPT_Book::m_reservedValue},
}};

inline const std::array<RecordField<MPT_Chapter>, 8> kChapterFields = {{
    {"m_description", &MPT_Chapter::m_description},
    {"m_prompt", &MPT_Chapter::m_prompt},
    {"m_uStatus", &MPT_Chapter::m_uStatus},
    {"m_indent", &MPT_Chapter::m_indent},
    {"m_summary", &MPT_Chapter::m_summary},
    {"m_mastered", &MPT_Chapter::m_mastered},
    {"m_reservedFlag", &MPT_Chapter::m_reservedFlag},
    {"m_reservedText", &MPT_Chapter::m_reservedText},
}};

inline const std::array<RecordField<MPT_Fact>, 6> kFactFields = {{
    {"m_question", &MPT_Fact::m_question},
    {"m_answer", &MPT_Fact::m_answer},
    {"m_example", &MPT_Fact::m_example},
    {"m_cplCount", &MPT_Fact::m_cplCount},
    {"m_cplLogged", &MPT_Fact::m_cplLogged},
    {"m_reservedTime", &MPT_Fact::m_reservedTime},
}};

}  // namespace ovelle
