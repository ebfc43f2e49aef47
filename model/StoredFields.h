#pragma once
// The stored fields of the book, the chapter and the fact, once: name, member and how each lies
// in the learning file, in stored order. The archive reader and writer, the book comparison,
// the JSON tool and the tests walk these tables, so a field is added or moved in one place.
// Each table is a tuple, so a walk is unrolled at compile time and costs no more than the
// same fields written out by hand.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "model/Book.h"

namespace ovelle {

// How a field lies in the file.
enum class OnDisk : std::uint8_t {
    Text,        // length prefix, then the bytes
    Int32,       // 32 bits, two's complement
    Unsigned32,  // 32 bits
    Low16,       // the low 16 bits of a 32-bit field, read back zero-extended
    Byte,        // 8 bits
    ReadAsZero,  // 8 bits written as they are; reading skips them and sets 0
};

template <OnDisk Form>
struct MemberTypeOf;
template <>
struct MemberTypeOf<OnDisk::Text> {
    using type = std::string;
};
template <>
struct MemberTypeOf<OnDisk::Int32> {
    using type = std::int32_t;
};
template <>
struct MemberTypeOf<OnDisk::Unsigned32> {
    using type = std::uint32_t;
};
template <>
struct MemberTypeOf<OnDisk::Low16> {
    using type = std::int32_t;
};
template <>
struct MemberTypeOf<OnDisk::Byte> {
    using type = std::uint8_t;
};
template <>
struct MemberTypeOf<OnDisk::ReadAsZero> {
    using type = std::uint8_t;
};

template <class Record, OnDisk Form>
struct StoredField {
    using Type = typename MemberTypeOf<Form>::type;
    static constexpr OnDisk kForm = Form;
    std::string_view name;
    Type Record::*member;
};

namespace stored {

template <OnDisk Form, class Record>
constexpr StoredField<Record, Form> F(std::string_view name,
                                      typename MemberTypeOf<Form>::type Record::*member) {
    return {name, member};
}

}  // namespace stored

inline constexpr auto kStoredBookFields = std::make_tuple(
    stored::F<OnDisk::Text>("m_course", &MPT_Book::m_course),
    stored::F<OnDisk::Text>("m_bookName", &MPT_Book::m_bookName),
    stored::F<OnDisk::Text>("m_authors", &MPT_Book::m_authors),
    stored::F<OnDisk::Text>("m_publisher", &MPT_Book::m_publisher),
    stored::F<OnDisk::Text>("m_pubDate", &MPT_Book::m_pubDate),
    stored::F<OnDisk::Text>("m_isbn", &MPT_Book::m_isbn),
    stored::F<OnDisk::Text>("m_overview", &MPT_Book::m_overview),
    stored::F<OnDisk::Text>("m_createdBy", &MPT_Book::m_createdBy),
    stored::F<OnDisk::Text>("m_owner", &MPT_Book::m_owner),
    stored::F<OnDisk::Text>("m_journal", &MPT_Book::m_journal),
    stored::F<OnDisk::Int32>("m_qMsPerChar", &MPT_Book::m_qMsPerChar),
    stored::F<OnDisk::Int32>("m_qMinMs", &MPT_Book::m_qMinMs),
    stored::F<OnDisk::Int32>("m_aMsPerChar", &MPT_Book::m_aMsPerChar),
    stored::F<OnDisk::Int32>("m_aMinMs", &MPT_Book::m_aMinMs),
    stored::F<OnDisk::Unsigned32>("m_colorCue", &MPT_Book::m_colorCue),
    stored::F<OnDisk::Int32>("m_fontHeight", &MPT_Book::m_fontHeight),
    stored::F<OnDisk::Low16>("m_fontWidth", &MPT_Book::m_fontWidth),
    stored::F<OnDisk::Low16>("m_fontEscapement", &MPT_Book::m_fontEscapement),
    stored::F<OnDisk::Low16>("m_fontOrientation", &MPT_Book::m_fontOrientation),
    stored::F<OnDisk::Low16>("m_fontWeight", &MPT_Book::m_fontWeight),
    stored::F<OnDisk::Byte>("m_fontItalic", &MPT_Book::m_fontItalic),
    stored::F<OnDisk::Byte>("m_fontUnderline", &MPT_Book::m_fontUnderline),
    stored::F<OnDisk::Byte>("m_fontStrikeOut", &MPT_Book::m_fontStrikeOut),
    stored::F<OnDisk::Byte>("m_fontCharSet", &MPT_Book::m_fontCharSet),
    stored::F<OnDisk::Byte>("m_fontOutPrecision", &MPT_Book::m_fontOutPrecision),
    stored::F<OnDisk::Byte>("m_fontClipPrecision", &MPT_Book::m_fontClipPrecision),
    stored::F<OnDisk::Byte>("m_fontQuality", &MPT_Book::m_fontQuality),
    stored::F<OnDisk::Byte>("m_fontPitchAndFamily", &MPT_Book::m_fontPitchAndFamily),
    stored::F<OnDisk::Text>("m_fontFace", &MPT_Book::m_fontFace),
    stored::F<OnDisk::Int32>("m_editTime", &MPT_Book::m_editTime),
    stored::F<OnDisk::Int32>("m_learnTime", &MPT_Book::m_learnTime),
    stored::F<OnDisk::Text>("m_mediaDir", &MPT_Book::m_mediaDir),
    stored::F<OnDisk::Byte>("m_logging", &MPT_Book::m_logging),
    stored::F<OnDisk::Int32>("m_indentSpaces", &MPT_Book::m_indentSpaces),
    stored::F<OnDisk::Text>("m_reservedText1", &MPT_Book::m_reservedText1),
    stored::F<OnDisk::Text>("m_reservedText2", &MPT_Book::m_reservedText2),
    stored::F<OnDisk::Text>("m_reservedText3", &MPT_Book::m_reservedText3),
    stored::F<OnDisk::Byte>("m_reservedFlag", &MPT_Book::m_reservedFlag),
    stored::F<OnDisk::Unsigned32>("m_reservedValue", &MPT_Book::m_reservedValue));

inline constexpr auto kStoredChapterFields =
    std::make_tuple(stored::F<OnDisk::Text>("m_description", &MPT_Chapter::m_description),
                    stored::F<OnDisk::Text>("m_prompt", &MPT_Chapter::m_prompt),
                    stored::F<OnDisk::Text>("m_uStatus", &MPT_Chapter::m_uStatus),
                    stored::F<OnDisk::Int32>("m_indent", &MPT_Chapter::m_indent),
                    stored::F<OnDisk::Byte>("m_summary", &MPT_Chapter::m_summary),
                    stored::F<OnDisk::Byte>("m_mastered", &MPT_Chapter::m_mastered),
                    stored::F<OnDisk::Byte>("m_reservedFlag", &MPT_Chapter::m_reservedFlag),
                    stored::F<OnDisk::Text>("m_reservedText", &MPT_Chapter::m_reservedText));

inline constexpr auto kStoredFactFields =
    std::make_tuple(stored::F<OnDisk::Text>("m_question", &MPT_Fact::m_question),
                    stored::F<OnDisk::Text>("m_answer", &MPT_Fact::m_answer),
                    stored::F<OnDisk::Text>("m_example", &MPT_Fact::m_example),
                    stored::F<OnDisk::Int32>("m_cplCount", &MPT_Fact::m_cplCount),
                    stored::F<OnDisk::ReadAsZero>("m_cplLogged", &MPT_Fact::m_cplLogged),
                    stored::F<OnDisk::Unsigned32>("m_reservedTime", &MPT_Fact::m_reservedTime));

// The stored fields of a record type.
template <class Record>
constexpr const auto& StoredFieldsOf() {
    if constexpr (std::is_same_v<Record, MPT_Book>) {
        return kStoredBookFields;
    } else if constexpr (std::is_same_v<Record, MPT_Chapter>) {
        return kStoredChapterFields;
    } else {
        return kStoredFactFields;
    }
}

// Calls `fn(field)` for each field of `table`, in stored order.
template <class Table, class Fn>
constexpr void ForEachStoredField(const Table& table, Fn&& fn) {
    std::apply([&fn](const auto&... field) { (fn(field), ...); }, table);
}

// Calls `fn(field)` in stored order until it returns true; true when one did.
template <class Table, class Fn>
constexpr bool AnyStoredField(const Table& table, Fn&& fn) {
    return std::apply([&fn](const auto&... field) { return (fn(field) || ...); }, table);
}

}  // namespace ovelle
