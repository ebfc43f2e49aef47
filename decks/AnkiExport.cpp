/*
 * Builds an Anki package in memory from a book's chapters and writes it to a file. MakeAnkiPackage
 * fills an in-memory SQLite collection in the older layout with one note type (Question, Answer,
 * Example), a deck for the book and one nested deck per chapter, and one new card per fact. While
 * the fields are turned into HTML, OutgoingMedia collects each media file once. The collection,
 * the JSON media map and the numbered media entries then go into a zip built by ZipInMemory.
 * ExportAnkiPackage turns any failure into a message and writes the result atomically, and Sha1
 * supplies the note checksum.
 */
#include "decks/AnkiExport.h"

#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <variant>

#include "decks/DeckText.h"
#include "decks/PngBytes.h"
#include "media/core/BookMediaDir.h"
#include "media/core/MediaPath.h"
#include "media/core/ReadPicture.h"
#include "platform/AtomicFile.h"
#include "platform/OutsideFile.h"
#include "platform/PathParts.h"

namespace ovelle {
namespace {

// The tables and indexes of the "collection.anki2" layout; the single col row carries the
// settings, note types and decks as JSON text.
constexpr const char* kSchema = R"(
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null,
  factor integer not null, time integer not null, type integer not null);
CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
)";

// The back shows the question, the answer and, where there is one, the example.
constexpr const char* kFront = "{{Question}}";
// FrontSide repeats the question above the rule, and the Example section renders only when that
// field is not empty.
constexpr const char* kBack =
    "{{FrontSide}}\n\n<hr id=answer>\n\n{{Answer}}"
    "{{#Example}}<br><br><div class=example>{{Example}}</div>{{/Example}}";
// The .example rule styles the div that kBack wraps around the example.
constexpr const char* kCss =
    ".card {\n font-family: arial;\n font-size: 20px;\n text-align: center;\n color: black;\n"
    " background-color: white;\n}\n.example {\n font-size: 16px;\n color: #555;\n}\n";

// Makes plain text into field HTML: the four markup characters become entities and each line break
// becomes "<br>", so "a\r\nb" gives "a<br>b" and a lone "\r" also gives "<br>".
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\r':
                // The CR is dropped here, so the LF that follows writes the only <br>.
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    break;  // CR LF is one line break
                }
                out += "<br>";
                break;
            case '\n':
                out += "<br>";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Anki's own guid alphabet (base 91).
std::string Guid(std::uint64_t seed) {
    // 62 letters and digits plus 29 punctuation marks make the 91 digits the modulo below relies
    // on.
    static constexpr char kDigits[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./"
        ":;<=>?@[]^_`{|}~";
    // splitmix64: spreads consecutive seeds over the whole range.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    // Each step (odd multiply, xor-shift) can be undone, so distinct seeds give distinct values
    // and so distinct guids.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::string guid;
    // Digits come least significant first; a 64-bit value needs at most 10 of them, and zero still
    // yields one digit.
    do {
        guid += kDigits[z % 91];
        z /= 91;
    } while (z != 0);
    return guid;
}

// Gives nothing when the file cannot be opened or fully read.
std::optional<std::string> ReadWhole(const std::string& file) {
    OutsideFile in;
    std::string bytes;
    if (in.Open(file) != 0 || !in.ReadAll(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// The media files the package carries, each once, under names unique without regard to case.
class OutgoingMedia {
public:
    // Keeps references to the book and the result, so both must outlive this object; failures and
    // conversions are recorded in the result.
    OutgoingMedia(const MPT_Book& book, AnkiExported& result) : m_book(book), m_result(result) {}

    // The name the package knows the fact's file by; none when it cannot be taken along.
    std::optional<std::string> Add(const std::string& stored, MediaKind kind) {
        // Each stored name is looked up once; a failure stays in the map as an empty optional, so
        // a file used by many facts is reported in leftOut only once.
        const auto known = m_byStored.find(stored);
        if (known != m_byStored.end()) {
            return known->second;
        }
        std::optional<std::string>& name = m_byStored[stored];
        const MediaPath path = BookMediaPath(m_book, stored);
        // A learning file's names may be Windows-1252: the package's map is UTF-8 JSON.
        std::string base = CleanText(stored.substr(stored.find_last_of("/\\") + 1));
        // Characters that would end a [sound:...] tag or break the field's HTML, and control
        // characters, become '_'.
        for (char& c : base) {
            if (std::strchr("[]<>\"&:", c) != nullptr || static_cast<unsigned char>(c) < 0x20) {
                c = '_';
            }
        }
        std::string bytes;
        // A bitmap is decoded and re-encoded as PNG; the last four characters of the name are
        // replaced, so "Old.BMP" becomes "Old.png".
        if (kind == MediaKind::Picture && AsciiLower(FileExtension(stored)) == "bmp") {
            PictureRead read = ReadPicture(path.file, path.shown);
            std::string why;
            std::optional<std::string> png;
            if (read.picture) {
                png = EncodePng(*read.picture, why);
            }
            // A picture that cannot be decoded or encoded is left out, and its name stays as text
            // in the field.
            if (!png) {
                m_result.leftOut.push_back(stored + " (the picture cannot be read)");
                return std::nullopt;
            }
            bytes = std::move(*png);
            base = base.substr(0, base.size() - 4) + ".png";
            ++m_result.picturesConverted;
        } else {
            // An empty path.file counts as a missing file, just like one that cannot be read.
            std::optional<std::string> read =
                path.file ? ReadWhole(*path.file) : std::optional<std::string>();
            if (!read) {
                m_result.leftOut.push_back(stored + " (not in the multimedia folder)");
                return std::nullopt;
            }
            bytes = std::move(*read);
        }
        // Keeps the stem from being empty: "" becomes "media" and ".wav" becomes "media.wav".
        if (base.empty() || base.front() == '.') {
            base = "media" + base;
        }
        // Names are compared in lower case, so after "a.png" a later "A.png" becomes "A-2.png" and
        // a third becomes "A-3.png"; without a dot the extension is empty and the suffix goes at
        // the end.
        const std::size_t dot = base.rfind('.');
        const std::string stem = base.substr(0, dot);
        const std::string ext = dot == std::string::npos ? "" : base.substr(dot);
        std::string unique = base;
        for (int n = 2; m_taken.contains(AsciiLower(unique)); ++n) {
            unique = stem + "-" + std::to_string(n) + ext;
        }
        m_taken.insert(AsciiLower(unique));
        // The order of m_files sets the numbered zip entries and the media map.
        m_files.push_back({unique, std::move(bytes)});
        name = unique;
        return name;
    }

    struct File {
        std::string name;
        std::string bytes;
    };
    const std::vector<File>& Files() const { return m_files; }

private:
    const MPT_Book& m_book;
    AnkiExported& m_result;
    // Stored name to package name, or an empty optional for a file left out.
    std::map<std::string, std::optional<std::string>> m_byStored;
    // Lower-cased package names already in use.
    std::set<std::string> m_taken;
    std::vector<File> m_files;
};

// A fact field as Anki's HTML; `plain` gets its text for sorting and the duplicate check.
std::string FieldHtml(const std::string& stored, OutgoingMedia& media, std::string& plain) {
    // plain first holds the cleaned text and is replaced by the package name only when a media
    // file is carried.
    const std::string text = CleanText(stored);
    plain = text;
    const MediaKind kind = MediaKindOf(stored);
    // Text fields and empty fields never touch the media folder.
    if (kind == MediaKind::Text || text.empty()) {
        return Escape(text);
    }
    const std::optional<std::string> name = media.Add(stored, kind);
    // A file that cannot be carried keeps its stored name as visible text.
    if (!name) {
        return Escape(text);
    }
    plain = *name;
    if (kind == MediaKind::Picture) {
        return "<img src=\"" + Escape(*name) + "\">";
    }
    // Any media kind other than a picture is written as Anki's sound tag.
    return "[sound:" + *name + "]";
}

// An in-memory SQLite database that throws on every failure: std::runtime_error with SQLite's
// message, or std::bad_alloc when it cannot be opened or serialized, which ExportAnkiPackage
// reports as lack of memory.
class Db {
public:
    Db() {
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            throw std::bad_alloc();
        }
    }
    ~Db() { sqlite3_close(m_db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // sqlite3_exec runs every statement in the string, which is how the whole schema is created in
    // one call.
    void Exec(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            Fail();
        }
    }

    // Runs `sql` once with the values bound in order: integers and texts, never spliced in.
    using Value = std::variant<std::int64_t, std::string>;
    // The reset lets one prepared insert be reused for every row; positions are 1-based, and each
    // call binds every placeholder, so no value from the previous row remains.
    void Run(sqlite3_stmt* stmt, std::initializer_list<Value> values) {
        sqlite3_reset(stmt);
        int i = 0;
        for (const Value& v : values) {
            ++i;
            if (const auto* n = std::get_if<std::int64_t>(&v)) {
                sqlite3_bind_int64(stmt, i, *n);
            } else {
                const std::string& s = std::get<std::string>(v);
                // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries in the initializer
                // list may go away before the step.
                sqlite3_bind_text(stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        // Only statements that finish without returning rows pass, which is all the inserts here
        // need.
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            Fail();
        }
    }

    // The statement is owned by m_statements and finalized in Bytes or at destruction; the caller
    // must not finalize it.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Fail();
        }
        m_statements.emplace_back(stmt, sqlite3_finalize);
        return stmt;
    }

    // Finalizes every prepared statement first, so none may be used after this call, then copies
    // the serialized "main" database into a string and frees SQLite's buffer.
    std::string Bytes() {
        m_statements.clear();
        sqlite3_int64 size = 0;
        unsigned char* data = sqlite3_serialize(m_db, "main", &size, 0);
        if (data == nullptr) {
            throw std::bad_alloc();
        }
        std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
        sqlite3_free(data);
        return bytes;
    }

private:
    [[noreturn]] void Fail() { throw std::runtime_error(sqlite3_errmsg(m_db)); }

    sqlite3* m_db = nullptr;
    std::vector<std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>> m_statements;
};

// A regular deck (dyn 0) with zeroed daily counters and usn -1; conf 1 points at the options group
// from DeckConfigJson.
nlohmann::json DeckJson(std::int64_t id, const std::string& name, std::int64_t modSecs) {
    return {{"id", id},           {"name", name},
            {"mod", modSecs},     {"usn", -1},
            {"lrnToday", {0, 0}}, {"revToday", {0, 0}},
            {"newToday", {0, 0}}, {"timeToday", {0, 0}},
            {"collapsed", false}, {"browserCollapsed", false},
            {"desc", ""},         {"dyn", 0},
            {"conf", 1},          {"extendNew", 10},
            {"extendRev", 50}};
}

// One standard note type whose fields are ordered the same as the \x1f-joined flds of each note.
// sortf 0 sorts by Question, and req makes card 0 depend on field 0 being filled.
nlohmann::json ModelJson(std::int64_t id, std::int64_t did, std::int64_t modSecs) {
    nlohmann::json fields = nlohmann::json::array();
    int ord = 0;
    for (const char* name : {"Question", "Answer", "Example"}) {
        fields.push_back({{"name", name},
                          {"ord", ord++},
                          {"sticky", false},
                          {"rtl", false},
                          {"font", "Arial"},
                          {"size", 20},
                          {"media", nlohmann::json::array()}});
    }
    return {{"id", id},
            {"name", "Ovelle (question, answer, example)"},
            {"type", 0},
            {"mod", modSecs},
            {"usn", -1},
            {"sortf", 0},
            {"did", did},
            {"tmpls",
             {{{"name", "Card 1"},
               {"ord", 0},
               {"qfmt", kFront},
               {"afmt", kBack},
               {"did", nullptr},
               {"bqfmt", ""},
               {"bafmt", ""}}}},
            {"flds", fields},
            {"css", kCss},
            {"latexPre",
             "\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n\\usepackage[utf8]"
             "{inputenc}\n\\usepackage{amssymb,amsmath}\n\\pagestyle{empty}\n\\setlength{"
             "\\parindent}{0in}\n\\begin{document}\n"},
            {"latexPost", "\\end{document}"},
            {"req", {{0, "all", {0}}}},
            {"tags", nlohmann::json::array()},
            {"vers", nlohmann::json::array()}};
}

// The single options group, stored under key "1" with id 1, which every deck's conf refers to.
nlohmann::json DeckConfigJson() {
    return {{"1",
             {{"id", 1},
              {"name", "Default"},
              {"mod", 0},
              {"usn", 0},
              {"maxTaken", 60},
              {"autoplay", true},
              {"timer", 0},
              {"replayq", true},
              {"dyn", false},
              {"new",
               {{"delays", {1, 10}},
                {"ints", {1, 4, 7}},
                {"initialFactor", 2500},
                {"order", 1},
                {"perDay", 20},
                {"bury", true},
                {"separate", true}}},
              {"rev",
               {{"perDay", 200},
                {"ease4", 1.3},
                {"fuzz", 0.05},
                {"ivlFct", 1},
                {"maxIvl", 36500},
                {"bury", true},
                {"minSpace", 1}}},
              {"lapse",
               {{"delays", {10}},
                {"mult", 0},
                {"minInt", 1},
                {"leechFails", 8},
                {"leechAction", 0}}}}}};
}

// A deck name part: no "::" inside (Anki would nest there), never empty.
std::string DeckPart(std::string name, const std::string& otherwise) {
    // The search restarts at the same spot, so any run of colons shrinks to one: "A::B" and
    // "A:::B" both become "A:B".
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) {
        name.replace(at, 2, ":");
    }
    // Only spaces are trimmed; a name of spaces alone falls back to `otherwise`.
    const std::size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? ""
                                      : name.substr(first, name.find_last_not_of(' ') - first + 1);
    return name.empty() ? otherwise : name;
}

struct ZipFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// Builds the zip in a libzip memory buffer. The entries' strings are referenced rather than copied
// and must stay alive until this returns.
std::string ZipInMemory(const std::vector<std::pair<std::string, const std::string*>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, ZipFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        throw std::bad_alloc();
    }
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error(zip_error_strerror(&error));
    }
    // Closing or discarding the archive releases the source it was opened on; this extra reference
    // keeps the buffer alive to be read afterwards, and the unique_ptr drops it at the end.
    zip_source_keep(buffer.get());
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        const zip_int64_t index =
            s == nullptr ? -1 : zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        // A source that was not added is still ours to free; freeing a null source is allowed.
        if (index < 0) {
            zip_source_free(s);
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error(why);
        }
    }
    // zip_close is what actually writes the archive into the buffer.
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error(why);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // The finished archive is read back out of the buffer source in one read of its stated size.
    if (zip_source_stat(buffer.get(), &st) != 0 || zip_source_open(buffer.get()) != 0) {
        throw std::runtime_error("the package cannot be put together");
    }
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    if (got != static_cast<zip_int64_t>(bytes.size())) {
        throw std::runtime_error("the package cannot be put together");
    }
    return bytes;
}

}  // namespace

// Uses the book name, or when that is blank the file name without its last extension, so
// "Verbs.v2.txt" gives "Verbs.v2"; dot > 0 keeps a name such as ".cards" whole, and "Ovelle" is
// the last fallback.
std::string AnkiDeckNameOf(const MPT_Book& book) {
    std::string title = CleanText(book.m_bookName);
    if (title.find_first_not_of(' ') == std::string::npos && !book.m_fileName.empty()) {
        title = FileNamePart(book.m_fileName);
        const std::size_t dot = title.rfind('.');
        if (dot != std::string::npos && dot > 0) {
            title.erase(dot);
        }
        title = CleanText(title);
    }
    return DeckPart(title, "Ovelle");
}

std::string MakeAnkiPackage(const MPT_Book& book, std::span<const MPT_Chapter* const> chapters,
                            std::int64_t nowMs, AnkiExported& result) {
    // crt below is rounded down to a whole UTC day: nowSecs 90000 gives 86400.
    const std::int64_t nowSecs = nowMs / 1000;
    const std::string bookDeck = AnkiDeckNameOf(book);
    // Ids all come from nowMs: the model takes nowMs, decks take nowMs+1 onward, notes and cards
    // take nowMs+n.
    const std::int64_t modelId = nowMs;
    nlohmann::json decks = nlohmann::json::object();
    // The Default deck with id 1 is always present; the conf's curDeck and activeDecks point at
    // it.
    decks["1"] = DeckJson(1, "Default", nowSecs);
    std::map<std::string, std::int64_t> deckIds;
    // A name seen before gets its earlier id, so chapters with the same cleaned name share a deck;
    // the book deck is made first as nowMs+1 and a new chapter name gets nowMs+2.
    const auto deckId = [&](const std::string& name) {
        auto [it, added] = deckIds.try_emplace(name, nowMs + 1 + std::int64_t(deckIds.size()));
        if (added) {
            decks[std::to_string(it->second)] = DeckJson(it->second, name, nowSecs);
        }
        return it->second;
    };
    const std::int64_t topDeck = deckId(bookDeck);

    Db db;
    db.Exec(kSchema);
    // All inserts run in one transaction, committed before the database is serialized.
    db.Exec("BEGIN");
    sqlite3_stmt* note = db.Prepare("INSERT INTO notes VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt* card =
        db.Prepare("INSERT INTO cards VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    OutgoingMedia media(book, result);
    // n counts facts across all chapters; it gives note ids, each card's due position and nextPos.
    std::int64_t n = 0;
    std::size_t chapterNumber = 0;
    for (const MPT_Chapter* chapter : chapters) {
        // Null chapters are counted too, so the "Chapter N" fallback matches the chapter's place
        // in the span.
        ++chapterNumber;
        if (chapter == nullptr) {
            continue;
        }
        // DeckPart keeps the chapter name to one level under the book deck.
        const std::int64_t did = deckId(bookDeck + "::" +
                                        DeckPart(CleanText(chapter->m_description),
                                                 "Chapter " + std::to_string(chapterNumber)));
        for (const MPT_Fact& fact : chapter->m_facts) {
            ++n;
            std::string sortField, unused;
            // \x1f is Anki's field separator; the order must match the fields of ModelJson.
            const std::string flds = FieldHtml(fact.m_question, media, sortField) + '\x1f' +
                                     FieldHtml(fact.m_answer, media, unused) + '\x1f' +
                                     FieldHtml(fact.m_example, media, unused);
            // The checksum is the first four digest bytes read big-endian: Sha1("abc") starts a9
            // 99 3e 36, giving 2845392438.
            const std::string digest = Sha1(sortField);
            std::int64_t csum = 0;
            for (int i = 0; i < 4; ++i) {
                csum =
                    (csum << 8) | static_cast<unsigned char>(digest[static_cast<std::size_t>(i)]);
            }
            const std::int64_t nid = nowMs + n;
            db.Run(note,
                   {nid, Guid(static_cast<std::uint64_t>(nid)), modelId, nowSecs, std::int64_t{-1},
                    std::string(), flds, sortField, csum, std::int64_t{0}, std::string()});
            // A new card, due in the order of the book.
            db.Run(card, {nid, nid, did, std::int64_t{0}, nowSecs, std::int64_t{-1},
                          std::int64_t{0}, std::int64_t{0}, n, std::int64_t{0}, std::int64_t{0},
                          std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, std::int64_t{0},
                          std::int64_t{0}, std::int64_t{0}, std::string()});
            ++result.notes;
        }
    }
    const nlohmann::json models = {{std::to_string(modelId), ModelJson(modelId, topDeck, nowSecs)}};
    // nextPos continues new-card positions after the last due value n.
    const nlohmann::json conf = {
        {"nextPos", n + 1},      {"estTimes", true},  {"activeDecks", {1}},
        {"sortType", "noteFld"}, {"timeLim", 0},      {"sortBackwards", false},
        {"addToCur", true},      {"curDeck", 1},      {"newBury", true},
        {"newSpread", 0},        {"dueCounts", true}, {"curModel", std::to_string(modelId)},
        {"collapseTime", 1200}};
    // Seven placeholders fill crt, mod, scm, conf, models, decks and dconf; ver 11 is the
    // collection schema version.
    sqlite3_stmt* col = db.Prepare("INSERT INTO col VALUES (1,?,?,?,11,0,0,0,?,?,?,?,'{}')");
    db.Run(col, {nowSecs - nowSecs % 86400, nowMs, nowMs, conf.dump(), models.dump(), decks.dump(),
                 DeckConfigJson().dump()});
    db.Exec("COMMIT");
    const std::string collection = db.Bytes();

    // The media map sends the zip entry names "0", "1", ... to the package names, in Files()
    // order.
    nlohmann::json map = nlohmann::json::object();
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < media.Files().size(); ++i) {
        numbers.push_back(std::to_string(i));
        map[numbers.back()] = media.Files()[i].name;
    }
    const std::string mapText = map.dump();
    std::vector<std::pair<std::string, const std::string*>> entries = {
        {"collection.anki2", &collection}, {"media", &mapText}};
    for (std::size_t i = 0; i < media.Files().size(); ++i) {
        entries.emplace_back(numbers[i], &media.Files()[i].bytes);
    }
    // The collection, map and media bytes are referenced by entries, so they must outlive the
    // ZipInMemory call.
    result.mediaFiles = media.Files().size();
    return ZipInMemory(entries);
}

// bad_alloc is caught before std::exception, because it derives from it. Any failure returns a
// fresh result holding only the message, and for a write failure the system's reason, with no
// counts.
AnkiExported ExportAnkiPackage(const MPT_Book& book, std::span<const MPT_Chapter* const> chapters,
                               const std::string& path, std::int64_t nowMs) {
    AnkiExported result;
    std::string bytes;
    try {
        bytes = MakeAnkiPackage(book, chapters, nowMs, result);
    } catch (const std::bad_alloc&) {
        return AnkiExported{{}, {}, {}, {}, "There is not enough memory to export the book.", {}};
    } catch (const std::exception& e) {
        return AnkiExported{{}, {}, {}, {}, std::string("The package cannot be made: ") + e.what(),
                            {}};
    }
    std::string why;
    if (!WriteFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            why)) {
        return AnkiExported{{}, {}, {}, {}, "I cannot write the file:\n\n" + path + "\n\n" + why,
                            why};
    }
    return result;
}

// The "Not carried over" heading and its lines appear only when something was left out.
std::vector<std::string> AnkiExportSummary(const AnkiExported& exported) {
    std::vector<std::string> lines = {
        "Notes written: " + std::to_string(exported.notes),
        "Multimedia files written: " + std::to_string(exported.mediaFiles),
        "Bitmaps converted to PNG: " + std::to_string(exported.picturesConverted)};
    if (!exported.leftOut.empty()) {
        lines.push_back("Not carried over (the name is kept as text):");
        for (const std::string& left : exported.leftOut) {
            lines.push_back("- " + left);
        }
    }
    return lines;
}

// Standard SHA-1 over the whole input in memory, returning the 20 raw digest bytes. Padding adds
// 0x80, then zeros up to 56 mod 64, then the bit length in 8 big-endian bytes: 3 bytes fit one
// block, but 56 bytes need two.
std::string Sha1(std::string_view bytes) {
    std::array<std::uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string data(bytes);
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    data += '\x80';
    while (data.size() % 64 != 56) {
        data += '\0';
    }
    for (int i = 7; i >= 0; --i) {
        data += static_cast<char>(bits >> (i * 8));
    }
    // k is only ever 1, 5 or 30 here, so the shift by 32 - k stays below 32.
    const auto rotl = [](std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); };
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::array<std::uint32_t, 80> w{};
        // The block's sixteen words are read big-endian; the remaining 64 are expanded from them.
        for (int i = 0; i < 16; ++i) {
            for (int k = 0; k < 4; ++k) {
                w[i] = (w[i] << 8) | static_cast<unsigned char>(data[block + i * 4 + k]);
            }
        }
        for (int i = 16; i < 80; ++i) {
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        // The four 20-round stages differ only in their mixing function and constant.
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::string digest;
    // Each state word gives four bytes, most significant first.
    for (std::uint32_t v : h) {
        for (int i = 3; i >= 0; --i) {
            digest += static_cast<char>(v >> (i * 8));
        }
    }
    return digest;
}

}  // namespace ovelle
