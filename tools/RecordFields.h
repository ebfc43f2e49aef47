#pragma once
// The stored fields of the three records as the JSON writer and reader walk them: the model's
// one table of stored fields (model/StoredFields.h), by name and in stored order, with each
// member pointer in a variant so that a field can be looked up by name at run time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "model/Book.h"
#include "model/StoredFields.h"

namespace ovelle {

template <class Record>
using FieldMember = std::variant<std::string Record::*, std::int32_t Record::*,
                                 std::uint32_t Record::*, std::uint8_t Record::*>;

template <class Record>
struct RecordField {
    std::string_view name;
    FieldMember<Record> member;
};

template <class Record>
auto MakeRecordFields() {
    return std::apply(
        [](const auto&... field) {
            return std::array<RecordField<Record>, sizeof...(field)>{
                RecordField<Record>{field.name, FieldMember<Record>(field.member)}...};
        },
        StoredFieldsOf<Record>());
}

// The list that follows the book's and the chapter's own fields.
inline constexpr std::string_view kChaptersKey = "m_chapters";
inline constexpr std::string_view kFactsKey = "m_facts";

inline const auto kBookFields = MakeRecordFields<MPT_Book>();
inline const auto kChapterFields = MakeRecordFields<MPT_Chapter>();
inline const auto kFactFields = MakeRecordFields<MPT_Fact>();

}  // namespace ovelle
