/*
 * Turns an MPT_Book into learning-file bytes and back: the book's stored fields, a chapter count,
 * then each chapter behind a class tag with its fields and a fact count, then each fact behind a
 * class tag with its fields. Writer and reader walk the fields through the same
 * ForEachStoredField/StoredFieldsOf lists, so both keep one field order and one encoding per
 * OnDisk form. On writing, FileBytes first sizes the output with a WriterTags that replays the
 * writer's index sequence, then ArchiveWriter fills exactly that many bytes. On reading,
 * ArchiveReader checks every length, count, class tag and running index against the bytes left,
 * and throws ByteReadFailure or TextTooLong. ReadBookFrom catches these and leaves the book reset.
 */
#include "model/Archive.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "model/ArchiveDetail.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"
#include "model/StoredFields.h"
#include "model/WideText.h"

namespace ovelle {

namespace {

// Length prefixes of strings.
constexpr std::uint8_t kByteLengthEscape = 0xFF;
// After a 0xFF length byte, this 16-bit word marks a UTF-16 text. The writer never emits it, and
// it jumps to the 7-byte form at this length so that a length word never equals the mark.
constexpr std::uint16_t kWideMark = 0xFFFE;
// After the 0xFF byte, this word means a 32-bit length follows. It gives the 7-byte prefix 0xFF,
// 0xFFFF, length.
constexpr std::uint16_t kWordLengthEscape = 0xFFFF;
// List counts.
constexpr std::uint16_t kCountEscape = 0xFFFF;
// Class tags.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
// As a whole tag word, means a 32-bit tag follows. As a mask, it keeps the 15 index bits of a
// small tag.
constexpr std::uint16_t kBigTag = 0x7FFF;
// The high bit of a 16-bit tag marks a reference to a class; without it the word would refer to an
// earlier record, which this format refuses.
constexpr std::uint16_t kClassTag = 0x8000;
// The same class bit in the 32-bit form of a tag.
constexpr std::uint32_t kBigClassTag = 0x80000000;
constexpr std::uint16_t kSchema = 0;
// NewClass copies a name into a buffer of this size, so a length of 64 or more is refused before
// any copy.
constexpr std::size_t kMaxClassName = 64;  // a class name must be shorter than this

constexpr std::string_view kChapterClass = "MPT_Chapter";
constexpr std::string_view kFactClass = "MPT_Fact";

// The fewest bytes a chapter or fact can take, tag included: empty strings, no facts.
constexpr std::uint64_t kMinChapterBytes = 2 + 3 + 4 + 3 + 1 + 2;
// Count multiplies a list's count by these. For example, 1000 chapters need at least 15000 bytes
// still unread.
constexpr std::uint64_t kMinFactBytes = 2 + 3 + 4 + 1 + 4;

// Used as an index into m_class, m_lastClass and m_smallTag, so kChapter and kFact must stay 0 and
// 1.
enum ClassKind : std::uint8_t { kChapter = 0, kFact = 1, kOtherClass = 2 };

// Thrown by ArchiveReader when a text is longer than kMaxStoredTextBytes. It carries the user's
// sentence and the offset of the text's length prefix, and ReadBookFrom turns it into a ReadError.
struct TextTooLong {
    std::string what;
    std::uint64_t offset;
};

// "m_bookName" as the user reads it: "book name".
std::string FieldWords(std::string_view field) {
    // Capitals become a space and the lower-case letter. A digit gets a space only when it follows
    // a letter, so "m_item12" reads "item 12".
    if (field.starts_with("m_")) {
        field.remove_prefix(2);
    }
    std::string words;
    for (const char c : field) {
        if (c >= 'A' && c <= 'Z') {
            words += ' ';
            words += static_cast<char>(c - 'A' + 'a');
        } else if (c >= '0' && c <= '9' && !words.empty() && words.back() != ' ' &&
                   !(words.back() >= '0' && words.back() <= '9')) {
            words += ' ';
            words += c;
        } else {
            words += c;
        }
    }
    return words;
}

// `chapter` and `fact` count from 1, with 0 for none, and a fact number wins over a chapter
// number. Chapter 2, fact 3 gives "fact 3 of chapter 2: question is ... bytes long, ...".
std::string TextTooLongWords(std::string_view field, std::uint32_t chapter, std::uint32_t fact,
                             std::uint64_t bytes) {
    std::string where = "the book's";
    if (fact != 0) {
        where = "fact " + std::to_string(fact) + " of chapter " + std::to_string(chapter) + ":";
    } else if (chapter != 0) {
        where = "chapter " + std::to_string(chapter) + ":";
    }
    return where + " " + FieldWords(field) + " is " + std::to_string(bytes) +
           " bytes long, more than the " + std::to_string(kMaxStoredTextBytes) + " a text may hold";
}

// Every kind other than kChapter gives the fact class name; callers pass only kChapter or kFact.
std::string_view ClassName(ClassKind kind) {
    return kind == kChapter ? kChapterClass : kFactClass;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::size_t StringBytes(const std::string& s) {
    // Mirrors ArchiveWriter::String: a 1-byte prefix below 255, 3 bytes below 0xFFFE, 7 bytes
    // above. For example, a 300-byte text takes 303 bytes.
    const std::size_t n = s.size();
    return n + (n < kByteLengthEscape ? 1 : n < kWideMark ? 3 : 7);
}

// Mirrors ArchiveWriter::Count: a 16-bit count, or 0xFFFF plus a 32-bit count.
std::size_t CountBytes(std::size_t n) {
    return n < kCountEscape ? 2 : 6;
}

// The running index as the writer hands it out: one class index per class, on its first
// record, then one index per record.
class WriterTags {
public:
    enum class Form { NewClass, Small, Large };
    struct Tag {
        Form form;
        std::uint32_t classIndex;
    };

    // A class's first record takes two indices: one for the class and one for itself. One chapter
    // with two facts gets chapter class 1, chapter 2, fact class 3, fact 4, then fact 5 with small
    // tag 0x8003. The reader's TakeIndex calls follow the same sequence.
    Tag Next(ClassKind kind) {
        Tag tag{};
        std::uint32_t& cls = m_class[kind];
        if (cls == 0) {
            cls = m_next++;
            tag = {Form::NewClass, cls};
        } else {
            tag = {cls < kBigTag ? Form::Small : Form::Large, cls};
        }
        ++m_next;  // the record itself
        return tag;
    }

    // A new class takes 2 bytes of tag, 2 of schema and 2 of name length, plus the name. A large
    // tag takes 0x7FFF plus a 32-bit word.
    static std::size_t Bytes(const Tag& tag, ClassKind kind) {
        switch (tag.form) {
            case Form::NewClass:
                return 6 + ClassName(kind).size();
            case Form::Small:
                return 2;
            case Form::Large:
                return 6;
        }
        return 0;
    }

private:
    // Index 0 is never handed out; it stands for no record, as on the reader's side.
    std::uint32_t m_next = 1;
    // 0 means the class has not been registered yet in this file.
    std::uint32_t m_class[2] = {0, 0};
};

// The bytes a record's stored fields take in the file.
template <class Record>
std::size_t FieldBytes(const Record& record) {
    // Must agree form by form with ArchiveWriter::Fields, or WriteBook aborts. Every form other
    // than text, 32-bit and Low16 takes one byte.
    std::size_t n = 0;
    ForEachStoredField(StoredFieldsOf<Record>(), [&](const auto& field) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (Field::kForm == OnDisk::Text) {
            n += StringBytes(record.*field.member);
        } else if constexpr (Field::kForm == OnDisk::Int32 || Field::kForm == OnDisk::Unsigned32) {
            n += 4;
        } else if constexpr (Field::kForm == OnDisk::Low16) {
            n += 2;
        } else {
            n += 1;
        }
    });
    return n;
}

// A fresh WriterTags, walked in the same order as ArchiveWriter::Book, gives the same tag forms
// the writer will use.
std::size_t FileBytes(const MPT_Book& book) {
    WriterTags tags;
    std::size_t n = FieldBytes(book) + CountBytes(book.m_chapters.size());
    for (const auto& chapter : book.m_chapters) {
        n += WriterTags::Bytes(tags.Next(kChapter), kChapter) + FieldBytes(*chapter) +
             CountBytes(chapter->m_facts.size());
        for (const auto& fact : chapter->m_facts) {
            n += WriterTags::Bytes(tags.Next(kFact), kFact) + FieldBytes(fact);
        }
    }
    return n;
}

class ArchiveWriter {
public:
    explicit ArchiveWriter(ByteWriter& w) : m_w(w) {}

    // The order of fields, counts and tags here is the file format; FileBytes and
    // ArchiveReader::Book follow the same order.
    void Book(const MPT_Book& b) {
        Fields(b);
        Count(b.m_chapters.size());
        for (const auto& chapter : b.m_chapters) {
            Tag(kChapter);
            Fields(*chapter);
            Count(chapter->m_facts.size());
            for (const MPT_Fact& fact : chapter->m_facts) {
                Tag(kFact);
                Fields(fact);
            }
        }
    }

private:
    template <class Record>
    void Fields(const Record& record) {
        ForEachStoredField(StoredFieldsOf<Record>(), [&](const auto& field) {
            using Field = std::decay_t<decltype(field)>;
            const auto& value = record.*field.member;
            if constexpr (Field::kForm == OnDisk::Text) {
                String(value);
            } else if constexpr (Field::kForm == OnDisk::Int32) {
                Int(value);
            } else if constexpr (Field::kForm == OnDisk::Unsigned32) {
                m_w.U32(value);
            } else if constexpr (Field::kForm == OnDisk::Low16) {
                Short(value);
            } else {
                m_w.U8(value);
            }
        });
    }

    // Writes the two's complement bits unchanged; ArchiveReader::Int casts them back.
    void Int(std::int32_t v) { m_w.U32(static_cast<std::uint32_t>(v)); }
    // Font fields that the file keeps in their low 16 bits.
    void Short(std::int32_t v) { m_w.U16(static_cast<std::uint16_t>(v & 0xFFFF)); }

    // Writes the text's bytes as they are, never in the wide form. The length goes into the
    // smallest prefix that can hold it.
    void String(const std::string& s) {
        const std::size_t n = s.size();
        if (n < kByteLengthEscape) {
            m_w.U8(static_cast<std::uint8_t>(n));
        } else if (n < kWideMark) {
            m_w.U8(kByteLengthEscape);
            m_w.U16(static_cast<std::uint16_t>(n));
        } else {
            m_w.U8(kByteLengthEscape);
            m_w.U16(kWordLengthEscape);
            m_w.U32(static_cast<std::uint32_t>(n));
        }
        m_w.Bytes(s.data(), n);
    }

    // Lists of 0xFFFF entries or more get the escape and then a 32-bit count.
    void Count(std::size_t n) {
        if (n < kCountEscape) {
            m_w.U16(static_cast<std::uint16_t>(n));
        } else {
            m_w.U16(kCountEscape);
            m_w.U32(static_cast<std::uint32_t>(n));
        }
    }

    // A new class is written as 0xFFFF, schema 0, name length and name. Neither the class index
    // nor the record index is written; the reader derives both from the order of records.
    void Tag(ClassKind kind) {
        const WriterTags::Tag tag = m_tags.Next(kind);
        switch (tag.form) {
            case WriterTags::Form::NewClass: {
                const std::string_view name = ClassName(kind);
                m_w.U16(kNewClassTag);
                m_w.U16(kSchema);
                m_w.U16(static_cast<std::uint16_t>(name.size()));
                m_w.Bytes(name.data(), name.size());
                break;
            }
            case WriterTags::Form::Small:
                m_w.U16(static_cast<std::uint16_t>(kClassTag | tag.classIndex));
                break;
            case WriterTags::Form::Large:
                m_w.U16(kBigTag);
                m_w.U32(kBigClassTag | tag.classIndex);
                break;
        }
    }

    ByteWriter& m_w;
    WriterTags m_tags;
};

// ---------------------------------------------------------------------------------------------
// Reading

class ArchiveReader {
public:
    // `indexLimit` caps the running indices handed out, class registrations included, so at most
    // indexLimit - 1 are taken.
    ArchiveReader(ByteReader& r, std::uint32_t indexLimit) : m_r(r), m_indexLimit(indexLimit) {}

    // m_where is set before each tag so that every failure inside an entry names its chapter and
    // fact.
    void Book(MPT_Book& b) {
        Fields(b);
        const std::uint32_t chapters =
            Count(kMinChapterBytes, "the file is too short for its number of chapters");
        // Count has already checked that this many chapters could fit in the bytes left, so the
        // reserve cannot be driven by a made-up count.
        b.m_chapters.reserve(chapters);
        for (std::uint32_t i = 0; i < chapters; ++i) {
            m_where = {i + 1, 0};
            Tag(kChapter);
            // Entries are added before they are read. After a failure the book is partly filled
            // until ReadBookFrom resets it.
            MPT_Chapter& chapter = *b.m_chapters.emplace_back(std::make_unique<MPT_Chapter>());
            Fields(chapter);
            const std::uint32_t facts =
                Count(kMinFactBytes, "the file is too short for its number of facts");
            chapter.m_facts.reserve(facts);
            for (std::uint32_t f = 0; f < facts; ++f) {
                m_where.fact = f + 1;
                Tag(kFact);
                Fields(chapter.m_facts.emplace_back());
            }
        }
    }

private:
    template <class Record>
    void Fields(Record& record) {
        ForEachStoredField(StoredFieldsOf<Record>(), [&](const auto& field) {
            using Field = std::decay_t<decltype(field)>;
            auto& value = record.*field.member;
            if constexpr (Field::kForm == OnDisk::Text) {
                value = String(field.name);
            } else if constexpr (Field::kForm == OnDisk::Int32) {
                value = Int();
            } else if constexpr (Field::kForm == OnDisk::Unsigned32) {
                value = m_r.U32();
            } else if constexpr (Field::kForm == OnDisk::Low16) {
                value = m_r.U16();  // zero-extended
            } else if constexpr (Field::kForm == OnDisk::Byte) {
                value = m_r.U8();
            } else {
                // Read and dropped: the flag is only ever set for facts logged in this run.
                m_r.U8();
                value = 0;
            }
        });
    }

    // Gives back the two's complement value that ArchiveWriter::Int stored.
    std::int32_t Int() { return static_cast<std::int32_t>(m_r.U32()); }

    // A text longer than any book holds is refused before memory is taken for it, even when
    // the file is that long (a file of holes costs nothing on the disk).
    void CheckLength(std::string_view field, std::uint64_t bytes, std::uint64_t at) const {
        if (bytes > kMaxStoredTextBytes) {
            throw TextTooLong{TextTooLongWords(field, m_where.chapter, m_where.fact, bytes), at};
        }
    }

    // `at` is the offset of the length prefix; messages and TextTooLong report it.
    std::string String(std::string_view field) {
        const std::uint64_t at = m_r.Offset();
        std::uint32_t n = m_r.U8();
        if (n == kByteLengthEscape) {
            const std::uint16_t word = m_r.U16();
            if (word == kWideMark) {
                return WideString(field, at);
            }
            n = word == kWordLengthEscape ? m_r.U32() : word;
        }
        // Seven 0xFF bytes at the very start of the file (kSaveInProgressStart) decode to this
        // length. It is reported as a cut-off save, not as a text that is too long.
        if (at == 0 && n == 0xFFFFFFFF) {
            ByteReader::Fail(kSaveCutOff, 0);
        }
        // The length limit is checked before the bytes left, so a huge claimed length is reported
        // as too long even when the file is short.
        CheckLength(field, n, at);
        if (n > m_r.Left()) {
            ByteReader::Fail("a text runs past the end of the file", at);
        }
        // Constructed rather than assigned: construction reserves exactly n bytes, where
        // assign into an empty string may reserve up to twice as many.
        if (const std::uint8_t* p = m_r.TakeInPlace(n)) [[likely]] {
            return std::string(reinterpret_cast<const char*>(p), n);
        }
        std::string s(n, '\0');  // the text goes on past the end of the buffer
        m_r.Copy(s.data(), n);
        return s;
    }

    // After the wide mark comes an ordinary length prefix counting UTF-16 code units.
    std::string WideString(std::string_view field, std::uint64_t at) {
        // The unit count uses the same escapes as a byte length, but it has no wide mark of its
        // own.
        std::uint32_t units = m_r.U8();
        if (units == kByteLengthEscape) {
            const std::uint16_t word = m_r.U16();
            units = word == kWordLengthEscape ? m_r.U32() : word;
        }
        // Computed in 64 bits so that 0xFFFFFFFF units cannot wrap around.
        const std::uint64_t bytes = 2 * static_cast<std::uint64_t>(units);
        CheckLength(field, bytes, at);
        if (bytes > m_r.Left()) {
            ByteReader::Fail("a text runs past the end of the file", at);
        }
        // The UTF-8 result is checked again below because it can be longer than its UTF-16 bytes.
        // For example, 30 million CJK units pass as 60 million bytes but grow to 90 million, which
        // is more than the 67,108,864 allowed.
        std::string text;
        if (const std::uint8_t* p = m_r.TakeInPlace(static_cast<std::size_t>(bytes))) {
            text = Utf16LeToUtf8(p, units);
        } else {
            std::vector<std::uint8_t> gathered(static_cast<std::size_t>(bytes));
            m_r.Copy(gathered.data(), gathered.size());
            text = Utf16LeToUtf8(gathered.data(), units);
        }
        CheckLength(field, text.size(), at);  // as it is stored from now on
        return text;
    }

    // A list count, checked against the bytes that could still hold that many entries.
    std::uint32_t Count(std::uint64_t minEntryBytes, const char* tooFew) {
        // The count's offset, for the message when the list cannot fit.
        const std::uint64_t at = m_r.Offset();
        std::uint32_t n = m_r.U16();
        if (n == kCountEscape) {
            n = m_r.U32();
        }
        // n is promoted to 64 bits before it is multiplied, so even a 32-bit count of 0xFFFFFFFF
        // cannot overflow.
        if (n * minEntryBytes > m_r.Left()) {
            ByteReader::Fail(tooFew, at);
        }
        return n;
    }

    // Every class registration and every record takes one index; the limit stops a file from
    // registering without end.
    std::uint32_t TakeIndex(std::uint64_t at) {
        if (m_nextIndex >= m_indexLimit) {
            ByteReader::Fail("the file holds too many records", at);
        }
        return m_nextIndex++;
    }

    // Reads the class tag in front of a list entry that must be of class `want`, and gives
    // the entry its index.
    void Tag(ClassKind want) {
        // The offset of the tag word, reported by every failure below.
        const std::uint64_t at = m_r.Offset();
        const std::uint16_t word = m_r.U16();
        // The bit test keeps a cached tag of 0 (class not yet seen, or index too large for a small
        // tag) from matching a zero word.
        if (word == m_smallTag[want] && (word & kClassTag) != 0) [[likely]] {
            // The small tag of the class this list registered last: nearly every entry.
        } else if (word == kNewClassTag) {
            NewClass(want, at);
        } else {
            // A 0x7FFF word means a 32-bit tag follows. Otherwise the class bit moves to bit 31
            // and the low 15 bits are kept, so 0x8003 becomes 0x80000003.
            const std::uint32_t tag =
                word == kBigTag
                    ? m_r.U32()
                    : (static_cast<std::uint32_t>(word & kClassTag) << 16) | (word & kBigTag);
            // Without the class bit, a tag is either 0 (an empty entry) or a reference to an
            // earlier record; this format allows neither.
            if ((tag & kBigClassTag) == 0) {
                ByteReader::Fail(tag == 0 ? "a list holds an empty entry"
                                          : "a list entry refers to an earlier record",
                                 at);
            }
            const ClassKind kind = KnownClass(tag & ~kBigClassTag);
            if (kind == kOtherClass) {
                ByteReader::Fail("a class tag names no class of this file", at);
            }
            if (kind != want) {
                ByteReader::Fail(want == kChapter ? "the chapter list holds something else"
                                                  : "a fact list holds something else",
                                 at);
            }
        }
        // Each path gives the entry its own record index, in step with the writer's ++m_next per
        // record.
        TakeIndex(at);
    }

    // Reads the schema, then the name length and the name. An unknown name is reported before a
    // wrong schema, and both before a wrong list.
    void NewClass(ClassKind want, std::uint64_t at) {
        const std::uint64_t schemaAt = m_r.Offset();
        const std::uint16_t schema = m_r.U16();
        const std::uint64_t nameAt = m_r.Offset();
        const std::uint16_t length = m_r.U16();
        // Keeps `length` below the size of `gathered`, so the Copy below cannot overrun it.
        if (length >= kMaxClassName) {
            ByteReader::Fail("a class name is too long", nameAt);
        }
        char gathered[kMaxClassName];
        const std::uint8_t* p = m_r.TakeInPlace(length);
        if (p == nullptr) {
            m_r.Copy(gathered, length);
        }
        const std::string_view name(p != nullptr ? reinterpret_cast<const char*>(p) : gathered,
                                    length);
        // Only the two known class names are accepted.
        const ClassKind kind = name == kChapterClass ? kChapter
                               : name == kFactClass  ? kFact
                                                     : kOtherClass;
        if (kind == kOtherClass) {
            ByteReader::Fail("the file names an unknown class", nameAt);
        }
        if (schema != kSchema) {
            ByteReader::Fail("a class has an unknown schema", schemaAt);
        }
        if (kind != want) {
            ByteReader::Fail(want == kChapter ? "the chapter list holds something else"
                                              : "a fact list holds something else",
                             at);
        }
        const std::uint32_t index = TakeIndex(at);
        // Indices only grow, so push_back keeps m_classes sorted for the lower_bound in
        // KnownClass.
        m_classes.push_back({index, kind});
        m_lastClass[kind] = index;
        // From index 0x7FFF upward no small tag can hold the class, so its tags go through the
        // slow path and KnownClass.
        m_smallTag[kind] = index < kBigTag ? static_cast<std::uint16_t>(kClassTag | index) : 0;
    }

    ClassKind KnownClass(std::uint32_t index) const {
        // Nearly every tag names the class used last; a file may register a class again.
        if (index != 0 && index == m_lastClass[kChapter]) {
            return kChapter;
        }
        if (index != 0 && index == m_lastClass[kFact]) {
            return kFact;
        }
        // Reached for a class other than the last of each kind. This happens when a kind was
        // registered again and an older index is still used.
        const auto it = std::lower_bound(m_classes.begin(), m_classes.end(), index,
                                         [](const std::pair<std::uint32_t, ClassKind>& c,
                                            std::uint32_t i) { return c.first < i; });
        return it != m_classes.end() && it->first == index ? it->second : kOtherClass;
    }

    ByteReader& m_r;
    // The record being read, for messages: chapter and fact numbers from 1, 0 for none.
    struct Where {
        std::uint32_t chapter = 0;
        std::uint32_t fact = 0;
    } m_where;
    std::uint32_t m_indexLimit;
    std::uint32_t m_nextIndex = 1;  // 0 stands for "no record"
    // Classes registered so far, by rising index.
    std::vector<std::pair<std::uint32_t, ClassKind>> m_classes;
    // The index of the newest registration of each kind, 0 before any.
    std::uint32_t m_lastClass[2] = {0, 0};
    std::uint16_t m_smallTag[2] = {0, 0};  // kClassTag | m_lastClass, when that is small
};

}  // namespace

// Checks the book first, then each chapter before its facts, and reports only the first text
// found. Chapter and fact numbers count from 1.
std::string FirstTextTooLong(const MPT_Book& book) {
    std::string found;
    // Returns true as soon as a text field of the record is longer than the limit, with `found`
    // set to its sentence.
    auto check = [&found](const auto& record, std::uint32_t chapter, std::uint32_t fact) {
        using Record = std::decay_t<decltype(record)>;
        return AnyStoredField(StoredFieldsOf<Record>(), [&](const auto& field) {
            using Field = std::decay_t<decltype(field)>;
            if constexpr (Field::kForm == OnDisk::Text) {
                const std::size_t n = (record.*field.member).size();
                if (n > kMaxStoredTextBytes) {
                    found = TextTooLongWords(field.name, chapter, fact, n);
                    return true;
                }
            }
            return false;
        });
    };
    if (check(book, 0, 0)) {
        return found;
    }
    std::uint32_t c = 0;
    for (const auto& chapter : book.m_chapters) {
        ++c;
        if (check(*chapter, c, 0)) {
            return found;
        }
        std::uint32_t f = 0;
        for (const MPT_Fact& fact : chapter->m_facts) {
            if (check(fact, c, ++f)) {
                return found;
            }
        }
    }
    return found;
}

// Existing bytes in `out` are kept; the book is appended after them into space sized beforehand by
// FileBytes.
void WriteBook(const MPT_Book& book, std::vector<std::uint8_t>& out) {
    const std::size_t size = FileBytes(book);
    const std::size_t start = out.size();
    out.resize(start + size);
    ByteWriter w(out.data() + start, out.data() + start + size);
    ArchiveWriter(w).Book(book);
    // Bytes left over mean FileBytes and ArchiveWriter disagree on the format.
    if (w.Left() != 0) {
        std::abort();  // the size computation and the writer disagree
    }
}

// Writes without sizing the book first, through a chunk buffer of `chunkBytes`. It returns false
// when the writer throws ByteWriteFailure.
bool WriteBookTo(const MPT_Book& book, ByteSink& sink, std::size_t chunkBytes) {
    // A chunk size of 0 is raised to 1.
    const std::size_t size = std::max<std::size_t>(chunkBytes, 1);
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[size]);
    ByteWriter w(std::span<std::uint8_t>(chunk.get(), size), sink);
    try {
        ArchiveWriter(w).Book(book);
        w.Flush();
    } catch (const ByteWriteFailure&) {
        return false;
    }
    return true;
}

// The book is reset before reading and again on every caught failure, so a failed read leaves it
// exactly as Reset leaves it. Other exception types pass through.
bool ReadBookFrom(ByteReader& reader, MPT_Book& book, ReadError& error, std::uint32_t indexLimit) {
    // Clears whatever the book held before.
    book.Reset();
    try {
        ArchiveReader(reader, indexLimit).Book(book);
        return true;
    } catch (const ByteReadFailure& failure) {
        book.Reset();
        error.what = failure.what;
        error.offset = failure.offset;
        return false;
    } catch (const TextTooLong& failure) {
        book.Reset();
        error.what = failure.what;
        error.offset = failure.offset;
        return false;
    } catch (const std::bad_alloc&) {
        book.Reset();
        error.what = "there is not enough memory to hold the book";
        error.offset = 0;
        return false;
    }
}

bool ReadBookWithIndexLimit(std::span<const std::uint8_t> bytes, MPT_Book& book, ReadError& error,
                            std::uint32_t indexLimit) {
    ByteReader reader(bytes);
    return ReadBookFrom(reader, book, error, indexLimit);
}

// The normal read uses the running index limit kRunningIndexLimit.
bool ReadBook(std::span<const std::uint8_t> bytes, MPT_Book& book, ReadError& error) {
    return ReadBookWithIndexLimit(bytes, book, error, kRunningIndexLimit);
}

}  // namespace ovelle
