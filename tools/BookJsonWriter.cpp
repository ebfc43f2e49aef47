/*
 * Writes a book as JSON straight to the stream: book and chapter objects are laid out by hand with
 * fixed indents, while each fact is a compact one-line object built with nlohmann. Field names and
 * order come from the RecordFields tables the reader also uses.
 */
#include "tools/BookJsonWriter.h"

#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "tools/JsonBytes.h"
#include "tools/RecordFields.h"

namespace ovelle {

namespace {

using Json = nlohmann::ordered_json;

template <class Record>
Json FieldValue(const Record& record, const FieldMember<Record>& member) {
    return std::visit(
        [&record](auto pointer) -> Json {
            const auto& value = record.*pointer;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                // Strings are converted by BytesToJson; numbers become JSON integers directly.
                return BytesToJson(value);
            } else {
                return value;
            }
        },
        member);
}

std::string Dump(const Json& value) {
    // Indent -1 keeps the value on one line; the strict handler makes dump throw on invalid UTF-8
    // instead of altering the text.
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

// Every stored field is followed by its record's list, so each one ends with a comma.
template <class Record, std::size_t N>
void WriteFields(const Record& record, const std::array<RecordField<Record>, N>& fields,
                 std::string_view indent, std::ostream& out) {
    for (const auto& field : fields) {
        out << indent << '"' << field.name << "\": " << Dump(FieldValue(record, field.member))
            << ",\n";
    }
}

void WriteFact(const MPT_Fact& fact, std::ostream& out) {
    Json object = Json::object();
    for (const auto& field : kFactFields) {
        // ordered_json keeps insertion order, so keys appear in kFactFields order.
        object[std::string(field.name)] = FieldValue(fact, field.member);
    }
    out << Dump(object);
}

void WriteChapter(const MPT_Chapter& chapter, std::ostream& out) {
    out << "    {\n";
    WriteFields(chapter, kChapterFields, "      ", out);
    out << "      \"" << kFactsKey << "\": [";
    if (chapter.m_facts.empty()) {
        out << "]\n";
    } else {
        // The separator starts as a bare newline and becomes ",\n" after the first element, so no
        // comma trails the last one; an empty list prints as [].
        const char* separator = "\n";
        for (const auto& fact : chapter.m_facts) {
            out << separator << "        ";
            WriteFact(fact, out);
            separator = ",\n";
        }
        out << "\n      ]\n";
    }
    out << "    }";
}

}  // namespace

void WriteBookJson(const MPT_Book& book, std::ostream& out) {
    out << "{\n";
    WriteFields(book, kBookFields, "  ", out);
    out << "  \"" << kChaptersKey << "\": [";
    if (book.m_chapters.empty()) {
        out << "]\n";
    } else {
        const char* separator = "\n";
        for (const auto& chapter : book.m_chapters) {
            out << separator;
            WriteChapter(*chapter, out);
            separator = ",\n";
        }
        out << "\n  ]\n";
    }
    out << "}\n";
}

}  // namespace ovelle
