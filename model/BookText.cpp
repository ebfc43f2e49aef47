/*
 * Decides how text typed by the user is stored in a book: ASCII as is, anything else through
 * StoreTyped, told whether some stored text field of the book, a chapter or a fact is
 * Windows-1252.
 */
#include "model/BookText.h"

#include "model/StoredFields.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

// Visits the record's stored fields and checks only those stored as text; AnyStoredField returns
// true as soon as one field is Windows-1252.
template <class Record>
bool RecordHoldsWindows1252(const Record& record) {
    return AnyStoredField(StoredFieldsOf<Record>(), [&record](const auto& field) {
        if constexpr (std::decay_t<decltype(field)>::kForm == OnDisk::Text) {
            return FormOf(record.*field.member) == StoredForm::Windows1252;
        } else {
            return false;
        }
    });
}

}  // namespace

bool BookHoldsWindows1252(const MPT_Book& book) {
    if (RecordHoldsWindows1252(book)) {
        return true;
    }
    for (const auto& chapter : book.m_chapters) {
        if (RecordHoldsWindows1252(*chapter)) {
            return true;
        }
        for (const MPT_Fact& fact : chapter->m_facts) {
            if (RecordHoldsWindows1252(fact)) {
                return true;
            }
        }
    }
    return false;
}

// Plain ASCII is stored as typed, which spares the walk over the whole book.
std::string StoreTypedIn(const MPT_Book& book, std::string_view typedUtf8) {
    if (FormOf(typedUtf8) == StoredForm::Ascii) {
        return std::string(typedUtf8);  // the same bytes either way: no need to look
    }
    return StoreTyped(typedUtf8, BookHoldsWindows1252(book));
}

}  // namespace ovelle
