/*
 * Fills an MPT_Book from JSON as nlohmann's SAX parser streams it, with no JSON tree in between.
 * BookSax keeps a stack of frames for the book, chapter and fact objects, their lists and {"hex":
 * ...} objects, and a JSON-pointer path of keys and list indexes for messages. A key sets
 * m_pending to a field index or the list marker, and the next value, object or array is judged
 * against it; each record object appends a new chapter or fact that later fields are stored into.
 * The first complaint stops the parse and ReadBookJson returns it, made printable.
 */
#include "tools/BookJsonReader.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/JsonBytes.h"
#include "tools/RecordFields.h"

namespace ovelle {

namespace {

using Json = nlohmann::ordered_json;

// One JSON value as the parser hands it over, with words for messages.
struct Scalar {
    // Other covers null, booleans, floats, binary data and the Scalars made for objects and arrays
    // met where a field value belongs, so every field refuses it.
    enum class Type { String, Signed, Unsigned, Other };
    Type type = Type::Other;
    // Points into the parser's own string, or into a Hex frame's decoded bytes, so a string field
    // takes the text by move instead of copying it.
    std::string* text = nullptr;  // String: the bytes, moved out on use
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    std::string given;  // what was given, for a message
};

// For std::uint16_t this reads "must be a whole number from 0 to 65535".
template <class T>
std::string RangeText() {
    return "must be a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}

// Stores `value` in the field; returns the complaint, or "" when it was stored.
template <class Record>
std::string Store(Record& record, const FieldMember<Record>& member, Scalar& value) {
    // Visits the member pointer so each field's own C++ type decides the check: a string field
    // takes only String scalars, a number field any integer that fits.
    return std::visit(
        [&](auto pointer) -> std::string {
            auto& field = record.*pointer;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (value.type != Scalar::Type::String) {
                    return "must be a string or {\"hex\": \"...\"}, got " + value.given;
                }
                field = std::move(*value.text);
                return "";
            } else {
                // The field's limits widened to the two 64-bit types the parser reports; for
                // std::uint8_t they are 0 and 255, so a signed 300 fails the upper test and -1 the
                // lower one.
                constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<T>::min());
                constexpr auto hi = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
                // A negative value is never cast to unsigned: it passes on the lower bound alone,
                // since an integer type's maximum is never negative.
                if (value.type == Scalar::Type::Signed && value.signedValue >= lo &&
                    (value.signedValue < 0 ||
                     static_cast<std::uint64_t>(value.signedValue) <= hi)) {
                    field = static_cast<T>(value.signedValue);
                    return "";
                }
                // Here the upper bound is the only check, so 255 fits std::uint8_t and 256 does
                // not.
                if (value.type == Scalar::Type::Unsigned && value.unsignedValue <= hi) {
                    field = static_cast<T>(value.unsignedValue);
                    return "";
                }
                return RangeText<T>() + ", got " + value.given;
            }
        },
        member);
}

// Linear search by exact, case-sensitive name; nullopt lets key() go on to test the list key.
template <class Record, std::size_t N>
std::optional<std::size_t> FindField(const std::array<RecordField<Record>, N>& fields,
                                     std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// Keys and values come from someone else's file: a message shows them only as printable ASCII,
// so a stray escape sequence cannot reach the terminal, and a long value is cut short.
std::string Printable(std::string_view text, std::size_t maxBytes = std::string::npos) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cut counts input bytes, not output characters; ReadBookJson passes no limit, the hex
        // complaint passes 40.
        if (i == maxBytes) {
            out += "...";
            break;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7f) {
            out += static_cast<char>(b);
        } else {
            // Each other byte becomes a hex escape: the ESC byte 0x1B is written as the four
            // characters \x1b, high nibble first.
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0F];
        }
    }
    return out;
}

// JSON pointer escaping done per character, so "a~/b" becomes "a~0~1b" and a key holding "/"
// cannot look like two path segments.
std::string EscapePointerSegment(std::string_view segment) {
    std::string out;
    for (const char c : segment) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Each callback returns false after Fail to stop the parse at the first problem; m_error then
// keeps that one message.
class BookSax : public nlohmann::json_sax<Json> {
public:
    explicit BookSax(MPT_Book& book) : m_book(book) {}

    const std::string& Error() const { return m_error; }

    // These values fit no field, so Value reports them by the word in given, such as "got null".
    bool null() override { return Value(Other("null")); }
    bool boolean(bool value) override { return Value(Other(value ? "true" : "false")); }
    bool number_integer(number_integer_t value) override {
        Scalar scalar;
        scalar.type = Scalar::Type::Signed;
        scalar.signedValue = value;
        scalar.given = std::to_string(value);
        return Value(scalar);
    }
    bool number_unsigned(number_unsigned_t value) override {
        Scalar scalar;
        scalar.type = Scalar::Type::Unsigned;
        scalar.unsignedValue = value;
        scalar.given = std::to_string(value);
        return Value(scalar);
    }
    // A float is named by its text as written, so 2.5 for a number field reads "..., got 2.5".
    bool number_float(number_float_t, const string_t& text) override { return Value(Other(text)); }
    // given is only "a string", so the string's own bytes never land in a message.
    bool string(string_t& text) override {
        Scalar scalar;
        scalar.type = Scalar::Type::String;
        scalar.text = &text;
        scalar.given = "a string";
        return Value(scalar);
    }
    bool binary(binary_t&) override { return Value(Other("binary data")); }

    bool start_object(std::size_t) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t) override;
    bool end_array() override;

    // Syntax errors come here: the message gets the path reached so far, when there is one, and
    // the library's own explanation.
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& problem) override {
        m_error = "invalid JSON";
        if (!m_path.empty()) {
            m_error += " near " + Path();
        }
        m_error += std::string(": ") + problem.what();
        return false;
    }

private:
    // Book, Chapter and Fact frames are objects holding fields; Chapters and Facts are their
    // lists; Hex is an object standing where a string field's value belongs.
    enum class Kind { Book, Chapters, Chapter, Facts, Fact, Hex };
    static constexpr int kNone = -1;
    // Both are negative so they cannot clash with a field index, which starts at 0.
    static constexpr int kList = -2;  // the record's list key is pending

    struct Frame {
        Kind kind;
        // One flag per field table entry plus a last slot for the list key, used to refuse a key
        // given twice; a Hex frame has a single slot, for "hex".
        std::vector<bool> seen;   // objects: which keys were given, the list key last
        // Also the path segment of the next element, so the third record in a list gets the
        // segment 2.
        std::size_t entries = 0;  // lists: records begun so far
        int hexField = kNone;     // Hex: the string field it fills
        std::optional<std::string> hexBytes;
    };

    static Scalar Other(std::string given) {
        Scalar scalar;
        scalar.given = std::move(given);
        return scalar;
    }

    // Builds the pointer from m_path only when a message needs it.
    std::string Path() const {
        if (m_path.empty()) {
            return "(top level)";
        }
        std::string path;
        for (const auto& segment : m_path) {
            path += '/';
            path += EscapePointerSegment(segment);
        }
        return path;
    }

    bool Fail(const std::string& what) {
        m_error = Path() + ": " + what;
        return false;
    }

    // Records are filled in the order they open, so the record being filled is the last chapter,
    // or the last fact of that chapter.
    MPT_Chapter& CurrentChapter() { return *m_book.m_chapters.back(); }
    MPT_Fact& CurrentFact() { return CurrentChapter().m_facts.back(); }

    // The string or number field `index` of the record that the frame `kind` stands for.
    std::string StoreField(Kind kind, int index, Scalar& value) {
        // index is a field index here, never kNone or kList; each caller tests for the list marker
        // first.
        const auto i = static_cast<std::size_t>(index);
        switch (kind) {
            case Kind::Book:
                return Store(m_book, kBookFields[i].member, value);
            case Kind::Chapter:
                return Store(CurrentChapter(), kChapterFields[i].member, value);
            case Kind::Fact:
                return Store(CurrentFact(), kFactFields[i].member, value);
            default:
                return "is not a field";
        }
    }

    bool IsStringField(Kind kind, int index) const {
        const auto i = static_cast<std::size_t>(index);
        // Alternative 0 of the member variant is taken as the string member; an object under any
        // other field is refused through StoreField instead.
        auto isString = [](const auto& member) { return member.index() == 0; };
        switch (kind) {
            case Kind::Book:
                return isString(kBookFields[i].member);
            case Kind::Chapter:
                return isString(kChapterFields[i].member);
            case Kind::Fact:
                return isString(kFactFields[i].member);
            default:
                return false;
        }
    }

    static const char* ListWords(Kind kind) {
        return kind == Kind::Book ? "must be an array of chapter objects"
                                  : "must be an array of fact objects";
    }

    // A value has been completed in the frame on top: forget its key.
    void EndOfMember() {
        // Drops the finished key and the pending index, so the next key starts from the record's
        // own path.
        m_pending = kNone;
        m_path.pop_back();
    }

    bool Value(Scalar value);
    bool OpenRecord(Kind kind);

    MPT_Book& m_book;
    std::vector<Frame> m_frames;
    std::vector<std::string> m_path;
    int m_pending = kNone;  // field index whose value comes next, or kList
    bool m_done = false;
    std::string m_error;
};

// What a scalar may be depends on the frame on top: nothing at top level, never an element of a
// list, hex digits in a Hex frame, otherwise the field m_pending names.
bool BookSax::Value(Scalar value) {
    if (m_frames.empty()) {
        return Fail("must be a book object, got " + value.given);
    }
    Frame& top = m_frames.back();
    switch (top.kind) {
        case Kind::Chapters:
        case Kind::Facts:
            // The element's index is pushed first so the message points at the offending entry
            // itself.
            m_path.push_back(std::to_string(top.entries));
            return Fail(std::string(top.kind == Kind::Chapters ? "must be a chapter object"
                                                               : "must be a fact object") +
                        ", got " + value.given);
        case Kind::Hex: {
            if (value.type != Scalar::Type::String) {
                return Fail("must be a string of hex digits, got " + value.given);
            }
            // An empty result is reported as bad hex; decoded bytes wait in the frame until
            // end_object stores them in the field.
            top.hexBytes = HexToBytes(*value.text);
            if (!top.hexBytes) {
                return Fail("must be an even number of hex digits (0-9, a-f), got \"" +
                            Printable(*value.text, 40) + "\"");
            }
            // Pops "hex" from the path; the field's own key stays until end_object.
            EndOfMember();
            return true;
        }
        default:
            break;
    }
    if (m_pending == kList) {
        return Fail(std::string(ListWords(top.kind)) + ", got " + value.given);
    }
    const std::string complaint = StoreField(top.kind, m_pending, value);
    if (!complaint.empty()) {
        return Fail(complaint);
    }
    EndOfMember();
    return true;
}

// Opening a record adds its empty chapter or fact to the book at once, so the fields that follow
// are stored in place; a fact goes into the last chapter.
bool BookSax::OpenRecord(Kind kind) {
    Frame frame{kind, {}, 0, kNone, std::nullopt};
    switch (kind) {
        case Kind::Book:
            frame.seen.assign(kBookFields.size() + 1, false);
            break;
        case Kind::Chapter:
            frame.seen.assign(kChapterFields.size() + 1, false);
            m_book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
            break;
        case Kind::Fact:
            frame.seen.assign(kFactFields.size() + 1, false);
            CurrentChapter().m_facts.emplace_back();
            break;
        default:
            break;
    }
    m_frames.push_back(std::move(frame));
    return true;
}

// An object is the book at top level, a record in a list, or the {"hex": ...} form of a string
// field; in a Hex frame or under a list key it is refused.
bool BookSax::start_object(std::size_t) {
    if (m_frames.empty()) {
        if (m_done) {
            return Fail("only one book object may be given");
        }
        return OpenRecord(Kind::Book);
    }
    Frame& top = m_frames.back();
    switch (top.kind) {
        case Kind::Chapters:
        case Kind::Facts: {
            // The record's index stays on the path until its end_object pops it.
            m_path.push_back(std::to_string(top.entries));
            ++top.entries;
            return OpenRecord(top.kind == Kind::Chapters ? Kind::Chapter : Kind::Fact);
        }
        case Kind::Hex:
            return Fail("must be a string of hex digits, got an object");
        default:
            break;
    }
    if (m_pending == kList) {
        return Fail(std::string(ListWords(top.kind)) + ", got an object");
    }
    // For a number field StoreField only words the refusal, e.g. "must be a whole number ..., got
    // an object".
    if (!IsStringField(top.kind, m_pending)) {
        Scalar object = Other("an object");
        return Fail(StoreField(top.kind, m_pending, object));
    }
    // The Hex frame takes over the field index, and m_pending is cleared since "hex" is not a
    // field of the record.
    m_frames.push_back(Frame{Kind::Hex, {false}, 0, m_pending, std::nullopt});
    m_pending = kNone;
    return true;
}

// Keys only arrive inside an object, so a frame is on top; the key goes on the path before any
// check so a complaint names it.
bool BookSax::key(string_t& name) {
    Frame& top = m_frames.back();
    m_path.push_back(name);
    if (top.kind == Kind::Hex) {
        if (name != "hex") {
            return Fail("unknown key; a string given as bytes is {\"hex\": \"...\"}");
        }
        if (top.seen[0]) {
            return Fail("is given twice");
        }
        top.seen[0] = true;
        return true;
    }
    std::optional<std::size_t> index;
    std::string_view listKey;
    switch (top.kind) {
        case Kind::Book:
            index = FindField(kBookFields, name);
            listKey = kChaptersKey;
            break;
        case Kind::Chapter:
            index = FindField(kChapterFields, name);
            listKey = kFactsKey;
            break;
        default:
            // Facts hold no list, so listKey stays empty and only field names are known there.
            index = FindField(kFactFields, name);
            break;
    }
    // A field uses its table index as slot and the list key the last slot, so each may appear
    // once, in any order.
    std::size_t slot = 0;
    if (index) {
        slot = *index;
        m_pending = static_cast<int>(*index);
    } else if (!listKey.empty() && name == listKey) {
        slot = top.seen.size() - 1;
        m_pending = kList;
    } else {
        return Fail("unknown key");
    }
    if (top.seen[slot]) {
        return Fail("is given twice");
    }
    top.seen[slot] = true;
    return true;
}

bool BookSax::end_object() {
    // Moved out before popping because its decoded bytes must outlive the pop while StoreField
    // reads them through a pointer.
    Frame finished = std::move(m_frames.back());
    m_frames.pop_back();
    if (finished.kind == Kind::Hex) {
        if (!finished.hexBytes) {
            return Fail("must be a string or {\"hex\": \"...\"}, got an object without \"hex\"");
        }
        Scalar bytes;
        bytes.type = Scalar::Type::String;
        bytes.text = &*finished.hexBytes;
        // With the Hex frame gone, back() is the record whose field hexField names.
        const std::string complaint = StoreField(m_frames.back().kind, finished.hexField, bytes);
        if (!complaint.empty()) {
            return Fail(complaint);
        }
        EndOfMember();
        return true;
    }
    // The book has no path segment; m_done makes start_object refuse a second top-level object.
    if (m_frames.empty()) {
        m_done = true;
        return true;
    }
    m_path.pop_back();  // the record's index in its list
    return true;
}

// Arrays are accepted only under a list key: the new frame is Chapters under a book, Facts under a
// chapter.
bool BookSax::start_array(std::size_t) {
    if (m_frames.empty()) {
        return Fail("must be a book object, got an array");
    }
    Frame& top = m_frames.back();
    switch (top.kind) {
        case Kind::Chapters:
        case Kind::Facts:
            m_path.push_back(std::to_string(top.entries));
            return Fail(std::string(top.kind == Kind::Chapters ? "must be a chapter object"
                                                               : "must be a fact object") +
                        ", got an array");
        case Kind::Hex:
            return Fail("must be a string of hex digits, got an array");
        default:
            break;
    }
    if (m_pending != kList) {
        Scalar array = Other("an array");
        return Fail(StoreField(top.kind, m_pending, array));
    }
    m_frames.push_back(
        Frame{top.kind == Kind::Book ? Kind::Chapters : Kind::Facts, {}, 0, kNone, std::nullopt});
    m_pending = kNone;
    return true;
}

bool BookSax::end_array() {
    // A list frame holds no record, so only its key leaves the path; m_pending was cleared when
    // the array opened.
    m_frames.pop_back();
    m_path.pop_back();  // the list's key
    return true;
}

}  // namespace

bool ReadBookJson(std::istream& in, MPT_Book& book, std::string& error) {
    book.Reset();
    BookSax sax(book);
    if (!Json::sax_parse(in, &sax)) {
        // The whole message passes through Printable, so keys taken from the file cannot carry
        // control bytes to a terminal; the fallback covers a stop with no message set.
        error = Printable(sax.Error());
        if (error.empty()) {
            error = "invalid JSON";
        }
        return false;
    }
    return true;
}

}  // namespace ovelle
