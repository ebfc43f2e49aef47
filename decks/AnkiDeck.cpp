/*
 * Reads an Anki package into a Deck. The zip's collection is taken from the zstd-packed .anki21b
 * if present, else .anki21, else .anki2, and opened in memory as a read-only SQLite database
 * counted in the import's budget. Note types, field names, templates and deck names come from the
 * newer notetypes, fields and templates tables, or else from the older col row's JSON. Each note
 * becomes facts through DeckFactMaker: image occlusion and cloze notes by their own rules, others
 * from their shown fields, with media streamed from the package through its media list. Facts are
 * grouped by the deck of each note's first card, and chapters are sorted by name.
 */
#include "decks/AnkiDeck.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "decks/DeckMedia.h"
#include "decks/DeckStaging.h"
#include "decks/DeckText.h"
#include "decks/DeckZip.h"
#include "decks/Occlusion.h"

namespace ovelle {
namespace {

// Protocol buffers as Anki's newer files hold them, read field by field; only the few fields
// used here are looked at, and every length is checked against the bytes left.
class ProtoReader {
public:
    explicit ProtoReader(std::string_view data) : m_data(data) {}

    // number and wire come from the key; varint is set for wire type 0, and bytes for wire type 2,
    // pointing into the reader's own data.
    struct Field {
        std::uint64_t number = 0;
        int wire = 0;
        std::uint64_t varint = 0;
        std::string_view bytes;
    };

    // False at the end; throws DeckError on anything malformed.
    bool Next(Field& f) {
        if (m_pos >= m_data.size()) {
            return false;
        }
        // The key's low three bits are the wire type and the rest the field number, e.g. key 0x0A
        // is field 1 with wire type 2.
        const std::uint64_t key = Varint();
        f.number = key >> 3;
        f.wire = static_cast<int>(key & 7);
        switch (f.wire) {
            case 0:
                f.varint = Varint();
                break;
            // Wire types 1 and 5 are fixed values of 8 and 4 bytes, skipped unread; groups (3 and
            // 4) and unknown types are refused.
            case 1:
                Skip(8);
                break;
            case 2: {
                const std::uint64_t length = Varint();
                // Compared against the bytes left rather than computing m_pos + length, so a huge
                // length cannot overflow the sum.
                if (length > m_data.size() - m_pos) {
                    throw DeckError("Its media list is damaged.");
                }
                f.bytes = m_data.substr(m_pos, static_cast<std::size_t>(length));
                m_pos += static_cast<std::size_t>(length);
                break;
            }
            case 5:
                Skip(4);
                break;
            default:
                throw DeckError("Its media list is damaged.");
        }
        return true;
    }

private:
    // Base 128, low group first: seven bits per byte, with the high bit meaning more bytes follow.
    // For example, 0x96 0x01 gives 0x16 + (1 << 7) = 150. A value running past ten bytes (shift
    // reaching 64) is refused.
    std::uint64_t Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos >= m_data.size()) {
                throw DeckError("Its media list is damaged.");
            }
            const auto byte = static_cast<unsigned char>(m_data[m_pos++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        throw DeckError("Its media list is damaged.");
    }
    void Skip(std::size_t n) {
        if (n > m_data.size() - m_pos) {
            throw DeckError("Its media list is damaged.");
        }
        m_pos += n;
    }

    std::string_view m_data;
    std::size_t m_pos = 0;
};

// Registered as "unicase" so statements that name this collation can be prepared. Bytes are
// compared after tolower, and on a tie the shorter text sorts first, e.g. "abc" equals "ABC" and
// sorts before "abcd".
int CompareUnicase(void*, int n1, const void* a, int n2, const void* b) {
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<const unsigned char*>(a)[i]);
        const int cb = std::tolower(static_cast<const unsigned char*>(b)[i]);
        if (ca != cb) {
            return ca - cb;
        }
    }
    return n1 - n2;
}

// What SQLite may keep of the collection's pages, besides the row it reads.
constexpr int kSqliteCacheKiB = 4096;
// Its statements, lookaside and parser, at most.
constexpr std::uint64_t kSqliteWorkingBytes = std::uint64_t{4} << 20;

// The collection, opened from memory, read-only and defensive: never a file, never written,
// its triggers and views never run. Held in the import's memory budget with what SQLite may
// use beside it: its page cache, and one value of a row, which is at most twice the longest
// text a book may hold (a longer one is refused as too big, never read).
class AnkiDb {
public:
    AnkiDb(std::string bytes, DeckBudget& budget) : m_bytes(std::move(bytes)) {
        // SQLite's 16-byte file header, its trailing NUL included, is checked before anything is
        // handed to SQLite.
        if (!m_bytes.starts_with(std::string_view("SQLite format 3\0", 16))) {
            throw DeckError("Its collection is not an SQLite database.");
        }
        // A note of two fields at the ceiling is read, and its note left out by the field rule.
        m_longestValue = std::min<std::uint64_t>(
            {m_bytes.size(), 2 * budget.Limits().maxFieldBytes, std::uint64_t{INT32_MAX}});
        // The hold covers the bytes, the page cache, SQLite's working memory and one longest
        // value, as Reserved adds them up.
        m_held = budget.Hold(Reserved(), "Its collection, with what SQLite needs to read it,");
        // An empty in-memory database is opened only to take the deserialized bytes; writing is
        // then shut off by the read-only deserialize and by query_only.
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must
            // still be closed; a failure to open an in-memory database is treated as running out
            // of memory.
            sqlite3_close(m_db);
            throw std::bad_alloc();
        }
        // Closed by a member, so a collection refused below is closed too.
        m_closer.reset(m_db);
        // Any string or blob longer than this makes SQLite fail with SQLITE_TOOBIG, which Fail
        // turns into a message naming the size.
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, static_cast<int>(m_longestValue));
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_create_collation_v2(m_db, "unicase", SQLITE_UTF8, nullptr, CompareUnicase, nullptr);
        auto* data = reinterpret_cast<unsigned char*>(m_bytes.data());
        const auto size = static_cast<sqlite3_int64>(m_bytes.size());
        // SQLITE_DESERIALIZE_READONLY without FREEONCLOSE: SQLite reads m_bytes in place and never
        // frees or grows it, so m_bytes must outlive the connection.
        if (sqlite3_deserialize(m_db, "main", data, size, size, SQLITE_DESERIALIZE_READONLY) !=
            SQLITE_OK) {
            throw DeckError("Its collection database cannot be opened.");
        }
        Exec("PRAGMA query_only = 1");
        // A negative cache_size is in KiB, so -4096 caps the page cache at the 4 MiB that Reserved
        // counts.
        Exec(("PRAGMA cache_size = -" + std::to_string(kSqliteCacheKiB)).c_str());
    }
    AnkiDb(const AnkiDb&) = delete;
    AnkiDb& operator=(const AnkiDb&) = delete;

    // Prepares sql, calls row for each result row and throws through Fail on any prepare or step
    // error; owned finalizes the statement on every path, including when row throws.
    template <class Row>
    void Each(const char* sql, Row&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Fail();
        }
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(stmt, sqlite3_finalize);
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) {
                return;
            }
            if (rc != SQLITE_ROW) {
                Fail();
            }
            row(stmt);
        }
    }

    // Once the longest value left to read is known (the longest note), only room for it is
    // kept, and nothing longer may be read.
    void ReadAtMost(std::uint64_t longest, DeckBudget& budget) {
        // The bound only ever shrinks; a request at or above the current bound changes nothing.
        if (longest >= m_longestValue) {
            return;
        }
        // Kept at 1 or more even when every note is empty.
        m_longestValue = std::max<std::uint64_t>(longest, 1);
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, static_cast<int>(m_longestValue));
        // The old hold is replaced first, so the old and new amounts never need to fit in the
        // budget together.
        m_held = DeckBudget::Holding();
        m_held = budget.Hold(Reserved(), "Its collection, with what SQLite needs to read it,");
    }

    // SQLITE_STATIC is enough because name outlives the statement, which is finalized here before
    // any throw.
    bool HasTable(const char* name) {
        bool found = false;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?",
                               -1, &stmt, nullptr) != SQLITE_OK) {
            Fail();
        }
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        found = rc == SQLITE_ROW;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Fail();
        }
        return found;
    }

    // The value in column 0 of the last row, or 0 when the query gives no rows.
    std::int64_t Count(const char* sql) {
        std::int64_t n = 0;
        Each(sql, [&](sqlite3_stmt* s) { n = sqlite3_column_int64(s, 0); });
        return n;
    }

private:
    void Exec(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            Fail();
        }
    }
    [[noreturn]] void Fail() {
        // SQLITE_TOOBIG means a value over m_longestValue and is worded as advice for the learner;
        // any other error is reported as a damaged or foreign database.
        if (sqlite3_errcode(m_db) == SQLITE_TOOBIG) {
            throw DeckError("A note or setting in its collection is longer than the " +
                            SizeInWords(m_longestValue) +
                            " one import reads at once. Split the deck into smaller ones, or "
                            "shorten that note in Anki.");
        }
        throw DeckError(std::string("Its collection database is damaged or not Anki's (") +
                        sqlite3_errmsg(m_db) + ").");
    }

    // E.g. a 10 MiB database with a 2 MiB longest value reserves 10 + 4 + 4 + 2 = 20 MiB.
    std::uint64_t Reserved() const {
        return m_bytes.size() + (std::uint64_t{kSqliteCacheKiB} << 10) + kSqliteWorkingBytes +
               m_longestValue;
    }

    std::string m_bytes;
    std::uint64_t m_longestValue = 0;
    DeckBudget::Holding m_held;
    // The raw handle used by every call; closing it belongs to m_closer.
    sqlite3* m_db = nullptr;
    // After m_bytes, which the connection reads in place: closed first.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_closer{nullptr, sqlite3_close};
};

// Copies of a note's text made while it is read: the text, its fields, their HTML parsed and
// reduced.
constexpr std::uint64_t kNoteCopies = 4;

// sqlite3_column_text is called before sqlite3_column_bytes so the length is that of the text
// form, and embedded NULs are kept; NULL becomes an empty string.
std::string Column(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

// Splits on 0x1F and keeps empty fields: "a\x1fb\x1f" gives "a", "b", "", and an empty string
// gives one empty field.
std::vector<std::string> SplitFields(const std::string& flds) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = flds.find('\x1f', from);
        fields.push_back(
            flds.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) {
            return fields;
        }
        from = at + 1;
    }
}

// Serves media by name from the package, mapping each listed name to its zip entry name.
class PackageMedia : public DeckMediaSource {
public:
    PackageMedia(DeckZip& zip, std::vector<AnkiMediaEntry> list) : m_zip(zip) {
        for (AnkiMediaEntry& e : list) {
            // If a name is listed twice, the first entry stays, because emplace does not replace.
            m_entries.emplace(std::move(e.name), std::move(e.entry));
        }
    }
    bool Stream(const std::string& name,
                const std::function<void(std::string_view)>& piece) override {
        const auto it = m_entries.find(name);
        if (it == m_entries.end()) {
            return false;
        }
        // Newer packages compress each file with zstd; it is unpacked as it comes, and its
        // output is counted like any other.
        std::optional<ZstdPieces> zstd;
        bool first = true;
        const bool found = m_zip.Stream(it->second, [&](std::string_view bytes) {
            // The first piece decides between zstd and plain, from its leading bytes.
            if (first) {
                first = false;
                if (IsZstd(bytes)) {
                    zstd.emplace(m_zip.Budget(), "file " + name, piece);
                }
            }
            if (zstd) {
                zstd->Feed(bytes);
            } else {
                piece(bytes);
            }
        });
        if (zstd) {
            zstd->End();
        }
        // False when the zip could not stream the entry; a name missing from the list is also
        // false.
        return found;
    }

private:
    DeckZip& m_zip;
    std::unordered_map<std::string, std::string> m_entries;
};

}  // namespace

// Two forms are read. Newer packages hold a zstd-packed protobuf list; older ones hold a JSON
// object mapping zip entry to file name. Empty media gives an empty list. In the protobuf form, an
// entry without field 255 is named by its place among the entries, e.g. the third becomes entry
// "2".
std::vector<AnkiMediaEntry> ReadAnkiMediaList(std::string_view media, std::size_t limit) {
    std::vector<AnkiMediaEntry> list;
    if (media.empty()) {
        return list;
    }
    if (IsZstd(media)) {
        const std::string plain = ZstdUnpack(media, limit);
        ProtoReader entries(plain);
        ProtoReader::Field f;
        std::size_t index = 0;
        while (entries.Next(f)) {
            // Any other top-level field is skipped.
            if (f.number != 1 || f.wire != 2) {
                continue;
            }
            AnkiMediaEntry entry;
            entry.entry = std::to_string(index++);
            ProtoReader fields(f.bytes);
            ProtoReader::Field g;
            while (fields.Next(g)) {
                if (g.number == 1 && g.wire == 2) {
                    entry.name = CleanText(g.bytes);
                } else if (g.number == 255 && g.wire == 0) {
                    entry.entry = std::to_string(g.varint);
                }
            }
            list.push_back(std::move(entry));
        }
        return list;
    }
    // Parsed without exceptions, so bad JSON gives a discarded value that fails is_object.
    const nlohmann::json json = nlohmann::json::parse(media.begin(), media.end(), nullptr, false);
    if (!json.is_object()) {
        throw DeckError("Its media list is damaged.");
    }
    for (const auto& [entry, name] : json.items()) {
        // Entries whose value is not a string are left out.
        if (name.is_string()) {
            list.push_back({entry, CleanText(name.get<std::string>())});
        }
    }
    return list;
}

namespace {

// A cloze text as a tree: plain text, and clozes holding text and further clozes.
struct ClozeNode {
    std::string text;  // plain text when number is 0
    // The cloze's number, as in "{{c3::", or 0 for a plain text node.
    int number = 0;
    // What follows "::" inside the cloze's own text.
    std::string hint;
    std::vector<ClozeNode> children;
};

// Reads nodes from `at` until the end or an unmatched "}}" (a cloze's end, consumed by the
// caller). An opening without its end is text, as Anki leaves it. Openings that find no end
// make the text be read again from there; `steps` bounds that on hostile input, after which
// openings are text.
std::vector<ClozeNode> ParseCloze(const std::string& text, std::size_t& at, int depth,
                                  std::size_t& steps) {
    std::vector<ClozeNode> nodes;
    // Consecutive text joins the last node when that node is plain text, so a run of characters
    // makes one node.
    const auto addText = [&](std::string_view t) {
        if (nodes.empty() || nodes.back().number != 0) {
            nodes.emplace_back();
        }
        nodes.back().text += t;
    };
    while (at < text.size()) {
        // One step per character looked at; the count stops at 0 instead of wrapping.
        steps -= steps > 0 ? 1 : 0;
        // "}}" ends a level only inside a cloze; at the top level it is plain text.
        if (depth > 0 && text.compare(at, 2, "}}") == 0) {
            return nodes;
        }
        // Past a depth of 32, or once the steps are spent, "{{c" is plain text, which bounds the
        // recursion.
        if (text.compare(at, 3, "{{c") == 0 && depth < 32 && steps > 0) {
            std::size_t p = at + 3;
            int number = 0;
            // Digits stop being read once the number reaches 10000, so it cannot overflow. For
            // example, "{{c123456::" stops at 12345, finds "6" where "::" should be, and is kept
            // as text.
            while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) &&
                   number < 10000) {
                number = number * 10 + (text[p++] - '0');
            }
            if (number > 0 && text.compare(p, 2, "::") == 0) {
                std::size_t inner = p + 2;
                // The inner parse stops at the first unmatched "}}" or at the end; only when a
                // "}}" is there does this become a cloze.
                std::vector<ClozeNode> children = ParseCloze(text, inner, depth + 1, steps);
                if (text.compare(inner, 2, "}}") == 0) {
                    ClozeNode cloze;
                    cloze.number = number;
                    // "::" in the cloze's own text (not in one nested in it) starts the hint.
                    for (std::size_t i = 0; i < children.size(); ++i) {
                        const std::size_t h = children[i].number == 0 ? children[i].text.find("::")
                                                                      : std::string::npos;
                        if (h != std::string::npos) {
                            cloze.hint = children[i].text.substr(h + 2);
                            children[i].text.erase(h);
                            for (std::size_t j = i + 1; j < children.size(); ++j) {
                                cloze.hint += children[j].number == 0 ? children[j].text : "";
                            }
                            children.resize(i + 1);
                            break;
                        }
                    }
                    cloze.children = std::move(children);
                    nodes.push_back(std::move(cloze));
                    at = inner + 2;
                    continue;
                }
            }
            // An opening that does not make a cloze adds its three characters as text and parsing
            // resumes right after them, so its body is read again; steps bounds that.
            addText(std::string_view(text).substr(at, 3));
            at += 3;
            continue;
        }
        addText(std::string_view(text).substr(at, 1));
        ++at;
    }
    return nodes;
}

// The text with every cloze shown.
std::string Revealed(const std::vector<ClozeNode>& nodes) {
    std::string out;
    for (const ClozeNode& n : nodes) {
        out += n.number == 0 ? n.text : Revealed(n.children);
    }
    return out;
}

// The text as the card of cloze `number` shows it: that number's clozes hidden (their text
// added to `answers`), the others shown.
std::string Asked(const std::vector<ClozeNode>& nodes, int number,
                  std::vector<std::string>& answers) {
    std::string out;
    for (const ClozeNode& n : nodes) {
        if (n.number == 0) {
            out += n.text;
        } else if (n.number == number) {
            // The hidden part shows its hint in brackets, or "[...]" when it has none.
            out += "[" + (n.hint.empty() ? std::string("...") : n.hint) + "]";
            // The answer is the cloze revealed in full, nested clozes included.
            answers.push_back(Revealed(n.children));
        } else {
            // A cloze of another number is shown, but its children may hide this number, e.g.
            // "{{c1::a {{c2::b}}}}" reads "a [...]" on card 2.
            out += Asked(n.children, number, answers);
        }
    }
    return out;
}

// Collects numbers in tree order with duplicates; ClozeFacts sorts them and removes the repeats.
void Numbers(const std::vector<ClozeNode>& nodes, std::vector<int>& numbers) {
    for (const ClozeNode& n : nodes) {
        if (n.number != 0) {
            numbers.push_back(n.number);
            Numbers(n.children, numbers);
        }
    }
}

}  // namespace

// Finds which fields a note type's templates show, by name. Tags such as "{{Front}}",
// "{{text:Front}}" or "{{cloze: Text}}" mark a field as shown. If no tag matches any name, every
// field counts as shown so that no field is lost.
std::vector<bool> AnkiFieldsShown(const std::vector<std::string>& names,
                                  const std::string& templates) {
    std::vector<bool> shown(names.size(), false);
    bool any = false;
    for (std::size_t at = templates.find("{{"); at != std::string::npos;
         at = templates.find("{{", at + 2)) {
        const std::size_t end = templates.find("}}", at + 2);
        // An opening without a closing "}}" ends the scan.
        if (end == std::string::npos) {
            break;
        }
        std::string tag = templates.substr(at + 2, end - at - 2);
        const std::size_t first = tag.find_first_not_of(' ');
        if (first == std::string::npos || std::strchr("#^/!", tag[first]) != nullptr) {
            continue;  // sections and comments: a field there only switches a card on or off
        }
        // Filters before the last colon are dropped, then the spaces on both sides are trimmed.
        tag = tag.substr(tag.rfind(':') == std::string::npos ? first : tag.rfind(':') + 1);
        tag.erase(0, tag.find_first_not_of(' '));
        tag.erase(tag.find_last_not_of(' ') + 1);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == tag) {
                // A name that appears more than once is marked at each of its places.
                shown[i] = any = true;
            }
        }
    }
    if (!any) {
        shown.assign(names.size(), true);
    }
    return shown;
}

namespace {

// An image occlusion note (its Occlusion field holds shapes) as one fact per occlusion number:
// the picture, whose masks PrepareDeckMedia draws, as the question; the label of that number,
// then the Header, Back Extra and Comments fields on lines of their own, as the answer (so no
// field is lost); the picture unmasked as the example. False for a note that is no such note.
template <typename Made>
bool OcclusionCards(const std::vector<std::string>& raw, const std::vector<std::string>& names,
                    DeckFactMaker& maker, const Made& made) {
    // By the fields' names where the note type gives them, else in the order Anki makes them.
    const auto field = [&](const char* name, std::size_t fallback) -> std::string {
        std::size_t at = fallback;
        if (!names.empty()) {
            const auto it = std::find(names.begin(), names.end(), name);
            // When the note type has names but lacks this one, the result is an empty string, not
            // the field at the fallback place.
            at = it == names.end() ? raw.size() : static_cast<std::size_t>(it - names.begin());
        }
        return at < raw.size() ? raw[at] : std::string();
    };
    const std::string occlusion = field("Occlusion", 0);
    const std::vector<OcclusionShape> shapes = ReadOcclusions(occlusion);
    const std::vector<int> numbers = OcclusionNumbers(shapes);
    // With no occlusion numbers the note is no occlusion note, and the caller reads it as an
    // ordinary cloze.
    if (numbers.empty()) {
        return false;
    }
    const ReducedHtml image = ReduceHtml(field("Image", 1));
    ReducedHtml picture;
    if (!image.pictures.empty()) {
        // Only the Image field's first picture is kept; it serves as both question and example.
        picture.pictures.push_back(image.pictures[0]);
    }
    std::vector<std::string> back;
    std::size_t fallback = 2;
    // Fallback places 2, 3 and 4 hold Header, Back Extra and Comments.
    for (const char* name : {"Header", "Back Extra", "Comments"}) {
        back.push_back(ReduceHtml(field(name, fallback++)).text);
    }
    for (const int number : numbers) {
        ReducedHtml answer;
        answer.text = OcclusionLabel(shapes, number);
        for (const std::string& text : back) {
            // A newline goes in only between two non-empty parts, e.g. label "A", Header "" and
            // Back Extra "B" give "A\nB".
            answer.text += (answer.text.empty() || text.empty() ? "" : "\n") + text;
        }
        std::optional<DeckFact> fact = maker.Make(picture, answer, picture);
        if (fact) {
            // The occlusion text for this number is kept with the fact, from which its masks are
            // drawn later.
            fact->occlusion = OcclusionFileText(number, occlusion);
        }
        // An empty optional is passed on as well; made ignores it.
        made(std::move(fact));
    }
    return true;
}

}  // namespace

std::vector<ClozeFact> ClozeFacts(const std::string& text) {
    std::size_t at = 0;
    // The parse may take eight steps per character plus 4096, e.g. 16,096 steps for 1,500
    // characters.
    std::size_t steps = 8 * text.size() + 4096;
    const std::vector<ClozeNode> nodes = ParseCloze(text, at, 0, steps);
    std::vector<int> numbers;
    Numbers(nodes, numbers);
    std::sort(numbers.begin(), numbers.end());
    // One fact per distinct number in ascending order; e.g. "{{c2::b}} {{c1::a}} {{c1::c}}" gives
    // card 1, answered "a, c", then card 2.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<ClozeFact> facts;
    for (int n : numbers) {
        std::vector<std::string> answers;
        ClozeFact fact;
        fact.question = Asked(nodes, n, answers);
        for (const std::string& a : answers) {
            fact.answer += (fact.answer.empty() ? "" : ", ") + a;
        }
        facts.push_back(std::move(fact));
    }
    return facts;
}

// Opens the zip with a new staging folder and a budget built from limits, then reads it as below.
Deck ReadAnkiPackage(std::string_view bytes, const DeckLimits& limits,
                     const DeckProgress& progress) {
    auto staging = std::make_shared<DeckStaging>("");
    DeckBudget budget(limits, staging->Folder());
    DeckZip zip(bytes, budget);
    return ReadAnkiPackage(zip, staging, progress);
}

Deck ReadAnkiPackage(DeckZip& zip, const std::shared_ptr<DeckStaging>& staging,
                     const DeckProgress& progress) {
    DeckBudget& budget = zip.Budget();
    const DeckLimits& limits = budget.Limits();
    std::optional<std::string> collection = zip.Read("collection.anki21b");
    if (collection) {
        // The packed and the unpacked collection are both held until it is unpacked.
        const DeckBudget::Holding packed = budget.Hold(collection->size(), "Its collection");
        collection = ZstdUnpack(*collection, budget, "collection");
    } else if (!(collection = zip.Read("collection.anki21"))) {
        collection = zip.Read("collection.anki2");
    }
    if (!collection) {
        throw DeckError("It is no Anki package: it holds no collection.");
    }
    // The bytes move into AnkiDb; reset then empties the moved-from optional.
    AnkiDb db(std::move(*collection), budget);
    collection.reset();

    std::unordered_map<std::int64_t, bool> cloze;  // note type -> is a cloze type
    std::unordered_map<std::int64_t, std::string> deckNames;
    std::unordered_map<std::int64_t, std::vector<std::string>> fieldNames;  // by note type
    std::unordered_map<std::int64_t, std::string> templates;                // all, joined
    // Newer collections keep note types in their own tables with protobuf configs; older ones keep
    // JSON in the col row.
    if (db.HasTable("notetypes")) {
        db.Each("SELECT id, config FROM notetypes", [&](sqlite3_stmt* s) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, 1));
            ProtoReader config(std::string_view(
                blob == nullptr ? "" : blob, static_cast<std::size_t>(sqlite3_column_bytes(s, 1))));
            ProtoReader::Field f;
            bool isCloze = false;
            while (config.Next(f)) {
                if (f.number == 1 && f.wire == 0) {
                    // Config field 1 with the varint 1 marks a cloze note type.
                    isCloze = f.varint == 1;
                }
            }
            cloze[sqlite3_column_int64(s, 0)] = isCloze;
        });
        db.Each("SELECT id, name FROM decks", [&](sqlite3_stmt* s) {
            // Newer deck names separate their levels with 0x1F, older ones with "::".
            deckNames[sqlite3_column_int64(s, 0)] = ChapterNameOf(Column(s, 1), "\x1f");
        });
        if (db.HasTable("fields") && db.HasTable("templates")) {
            // Ordered by ord so each name's place matches its field's place in flds.
            db.Each("SELECT ntid, name FROM fields ORDER BY ntid, ord", [&](sqlite3_stmt* s) {
                fieldNames[sqlite3_column_int64(s, 0)].push_back(CleanText(Column(s, 1)));
            });
            db.Each("SELECT ntid, config FROM templates", [&](sqlite3_stmt* s) {
                const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, 1));
                ProtoReader config(
                    std::string_view(blob == nullptr ? "" : blob,
                                     static_cast<std::size_t>(sqlite3_column_bytes(s, 1))));
                ProtoReader::Field f;
                // All of a note type's templates add to one text, which AnkiFieldsShown scans as a
                // whole.
                std::string& text = templates[sqlite3_column_int64(s, 0)];
                while (config.Next(f)) {
                    if ((f.number == 1 || f.number == 2) && f.wire == 2) {
                        text += CleanText(f.bytes) + "\n";
                    }
                }
            });
        }
    } else {
        // Older collections hold note types and decks as JSON objects in their col row.
        db.Each("SELECT models, decks FROM col LIMIT 1", [&](sqlite3_stmt* s) {
            const nlohmann::json models = nlohmann::json::parse(Column(s, 0), nullptr, false);
            const nlohmann::json decks = nlohmann::json::parse(Column(s, 1), nullptr, false);
            if (!models.is_object() || !decks.is_object()) {
                throw DeckError("Its collection's note types or decks are damaged.");
            }
            for (const auto& [id, model] : models.items()) {
                const auto type = model.is_object() ? model.find("type") : model.end();
                // The keys are ids written as text; strtoll gives 0 for a key that is not a
                // number.
                const std::int64_t mid = std::strtoll(id.c_str(), nullptr, 10);
                // Type 1 is a cloze type; a model that is not an object is recorded as not cloze.
                cloze[mid] = type != model.end() && type->is_number() && type->get<double>() == 1;
                if (!model.is_object()) {
                    continue;
                }
                const auto flds = model.find("flds");
                const auto tmpls = model.find("tmpls");
                // A model without both arrays gets no field names, so every field of its notes
                // counts as shown later.
                if (flds == model.end() || !flds->is_array() || tmpls == model.end() ||
                    !tmpls->is_array()) {
                    continue;
                }
                for (const auto& field : *flds) {
                    const auto name = field.is_object() ? field.find("name") : field.end();
                    // A field without a name keeps its place with an empty name, so places still
                    // match flds.
                    fieldNames[mid].push_back(name != field.end() && name->is_string()
                                                  ? CleanText(name->get<std::string>())
                                                  : std::string());
                }
                for (const auto& tmpl : *tmpls) {
                    for (const char* side : {"qfmt", "afmt"}) {
                        const auto format = tmpl.is_object() ? tmpl.find(side) : tmpl.end();
                        if (format != tmpl.end() && format->is_string()) {
                            templates[mid] += CleanText(format->get<std::string>()) + "\n";
                        }
                    }
                }
            }
            for (const auto& [id, deck] : decks.items()) {
                const auto name = deck.is_object() ? deck.find("name") : deck.end();
                if (name != deck.end() && name->is_string()) {
                    deckNames[std::strtoll(id.c_str(), nullptr, 10)] =
                        ChapterNameOf(name->get<std::string>(), "::");
                }
            }
        });
    }

    // Masks exist only for note types with known field names; notes of any other type show every
    // field.
    std::unordered_map<std::int64_t, std::vector<bool>> shown;
    for (const auto& [mid, names] : fieldNames) {
        shown[mid] = AnkiFieldsShown(names, templates[mid]);
    }

    Deck deck;
    deck.staging = staging;
    // Any card that is no longer new, or any review log, means the collection held scheduling.
    deck.hadScheduling = db.Count(
                             "SELECT EXISTS(SELECT 1 FROM cards WHERE type != 0) OR "
                             "EXISTS(SELECT 1 FROM revlog)") != 0;
    // A note's chapter is its first card's deck; a card in a filtered deck is in its home deck
    // (odid) there only for a while. Collections written by other tools may lack the column.
    const bool homeDecks =
        db.Count("SELECT count(*) FROM pragma_table_info('cards') WHERE name = 'odid'") != 0;
    std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> firstCard;
    db.Each(homeDecks ? "SELECT nid, ord, CASE WHEN odid != 0 THEN odid ELSE did END FROM cards"
                      : "SELECT nid, ord, did FROM cards",
            [&](sqlite3_stmt* s) {
                const std::int64_t nid = sqlite3_column_int64(s, 0);
                const std::int64_t ord = sqlite3_column_int64(s, 1);
                // The card with the lowest ord chooses the note's deck, e.g. cards (ord 1, deck 5)
                // then (ord 0, deck 7) leave deck 7.
                auto [it, added] = firstCard.try_emplace(nid, ord, sqlite3_column_int64(s, 2));
                if (!added && ord < it->second.first) {
                    it->second = {ord, sqlite3_column_int64(s, 2)};
                }
            });

    std::vector<AnkiMediaEntry> mediaList;
    if (std::optional<std::string> media = zip.Read("media")) {
        // The list is read under the largest entry size one import allows.
        mediaList = ReadAnkiMediaList(*media, limits.maxEntryBytes);
    }
    PackageMedia source(zip, std::move(mediaList));
    DeckFactMaker maker(deck, source, budget, *staging);

    // SQLite keeps room for the longest note only, not for the longest the collection might
    // hold, so that the facts have the rest.
    db.ReadAtMost(static_cast<std::uint64_t>(
                      db.Count("SELECT coalesce(max(length(CAST(flds AS BLOB))), 0) FROM notes")),
                  budget);
    std::map<std::int64_t, std::vector<DeckFact>> byDeck;
    // At least 1, so the progress fraction never divides by zero.
    const std::int64_t total = std::max<std::int64_t>(db.Count("SELECT count(*) FROM notes"), 1);
    std::int64_t done = 0;
    std::int64_t notes = 0;
    db.Each("SELECT id, mid, flds FROM notes ORDER BY id", [&](sqlite3_stmt* s) {
        // Every 512th note reports progress from 0.1 to 1.0, e.g. note 512 of 1024 reports 0.55; a
        // false answer cancels the import by throwing.
        if (progress && ++done % 512 == 0 &&
            !progress(0.1 + 0.9 * static_cast<double>(done) / static_cast<double>(total))) {
            throw DeckCancelled();
        }
        // The note in hand: its text, its fields, and their HTML as it is reduced.
        const std::uint64_t noteBytes = static_cast<std::uint64_t>(sqlite3_column_bytes(s, 2));
        ++notes;
        // Four copies of the note's text are counted; a note that does not fit is left out with a
        // reason and named by its place, not its id.
        const std::optional<DeckBudget::Holding> note = budget.TryHold(kNoteCopies * noteBytes);
        if (!note) {
            maker.Leave("notes too long to read within the " + SizeInWords(limits.maxMemoryBytes) +
                            " of memory one import may hold",
                        "note " + std::to_string(notes));
            return;
        }
        const std::vector<std::string> raw = SplitFields(Column(s, 2));
        const auto mask = shown.find(sqlite3_column_int64(s, 1));
        std::vector<ReducedHtml> fields;
        fields.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Fields the templates do not show are dropped; fields beyond the mask's length are
            // kept.
            if (mask == shown.end() || i >= mask->second.size() || mask->second[i]) {
                fields.push_back(ReduceHtml(raw[i]));
            }
        }
        if (fields.empty()) {
            // A note whose every field is hidden still gets one empty field, so fields[0] always
            // exists.
            fields.emplace_back();
        }
        const auto card = firstCard.find(sqlite3_column_int64(s, 0));
        // A note with no cards goes to deck 1.
        const std::int64_t did = card == firstCard.end() ? 1 : card->second.second;
        std::vector<DeckFact>& chapter = byDeck[did];
        const auto made = [&](std::optional<DeckFact> fact) {
            if (!fact) {
                return;
            }
            // Each kept fact's text sizes are added to the budget.
            budget.AddFact(fact->question.size() + fact->answer.size() + fact->example.size());
            chapter.push_back(std::move(*fact));
        };
        const auto type = cloze.find(sqlite3_column_int64(s, 1));
        // Notes of a cloze type are first tried as image occlusion notes.
        if (type != cloze.end() && type->second &&
            OcclusionCards(raw, fieldNames[sqlite3_column_int64(s, 1)], maker, made)) {
            return;
        }
        if (type != cloze.end() && type->second) {
            const ReducedHtml rest = JoinFields(fields, 1);
            const std::vector<ClozeFact> clozes = ClozeFacts(fields[0].text);
            if (clozes.empty()) {
                // A cloze note with no clozes becomes one fact: its first field as question, no
                // answer, and the rest as example.
                made(maker.Make(fields[0], ReducedHtml{}, rest));
            }
            for (const ClozeFact& c : clozes) {
                // q keeps fields[0]'s pictures and everything else, with only its text replaced by
                // the card's.
                ReducedHtml q = fields[0];
                q.text = c.question;
                ReducedHtml a;
                a.text = c.answer;
                made(maker.Make(q, a, rest));
            }
            return;
        }
        const ReducedHtml none;
        // An ordinary note: the first shown field as question, the second as answer, the rest
        // joined as example.
        made(maker.Make(fields[0], fields.size() > 1 ? fields[1] : none, JoinFields(fields, 2)));
    });
    // Called after every note has been read and before the chapters are built.
    maker.Finish();
    // Chapters in the order Anki lists its decks: by name, each parent before its children.
    for (auto& [did, facts_] : byDeck) {
        const auto name = deckNames.find(did);
        deck.chapters.push_back(
            {name != deckNames.end() ? name->second : "Deck " + std::to_string(did),
             std::move(facts_)});
    }
    // The sort is stable, so chapters with equal names stay in deck id order.
    std::stable_sort(deck.chapters.begin(), deck.chapters.end(),
                     [](const DeckChapter& a, const DeckChapter& b) { return a.name < b.name; });
    return deck;
}

}  // namespace ovelle
