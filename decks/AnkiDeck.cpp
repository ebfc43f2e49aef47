#include "decks/AnkiDeck.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "decks/DeckMedia.h"
#include "decks/DeckStaging.h"
#include "decks/DeckText.h"
#include "decks/DeckZip.h"

namespace ovelle {
namespace {

// Protocol buffers as Anki's newer files hold them, read field by field; only the few fields
// used here are looked at, and every length is checked against the bytes left.
class ProtoReader {
public:
    explicit ProtoReader(std::string_view data) : m_data(data) {}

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
        const std::uint64_t key = Varint();
        f.number = key >> 3;
        f.wire = static_cast<int>(key & 7);
        switch (f.wire) {
            case 0:
                f.varint = Varint();
                break;
            case 1:
                Skip(8);
                break;
            case 2: {
                const std::uint64_t length = Varint();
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

// The collection, opened from memory, read-only and defensive: never a file, never written,
// its triggers and views never run.
class AnkiDb {
public:
    explicit AnkiDb(std::string bytes) : m_bytes(std::move(bytes)) {
        if (!m_bytes.starts_with(std::string_view("SQLite format 3\0", 16))) {
            throw DeckError("Its collection is not an SQLite database.");
        }
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            throw std::bad_alloc();
        }
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_create_collation_v2(m_db, "unicase", SQLITE_UTF8, nullptr, CompareUnicase, nullptr);
        auto* data = reinterpret_cast<unsigned char*>(m_bytes.data());
        const auto size = static_cast<sqlite3_int64>(m_bytes.size());
        if (sqlite3_deserialize(m_db, "main", data, size, size, SQLITE_DESERIALIZE_READONLY) !=
            SQLITE_OK) {
            throw DeckError("Its collection database cannot be opened.");
        }
        Exec("PRAGMA query_only = 1");
    }
    ~AnkiDb() { sqlite3_close(m_db); }
    AnkiDb(const AnkiDb&) = delete;
    AnkiDb& operator=(const AnkiDb&) = delete;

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
        throw DeckError(std::string("Its collection database is damaged or not Anki's (") +
                        sqlite3_errmsg(m_db) + ").");
    }

    std::string m_bytes;
    sqlite3* m_db = nullptr;
};

std::string Column(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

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

ReducedHtml JoinRest(const std::vector<ReducedHtml>& fields, std::size_t from) {
    ReducedHtml joined;
    for (std::size_t i = from; i < fields.size(); ++i) {
        const ReducedHtml& f = fields[i];
        if (!f.text.empty()) {
            joined.text += (joined.text.empty() ? "" : "\n") + f.text;
        }
        joined.pictures.insert(joined.pictures.end(), f.pictures.begin(), f.pictures.end());
        joined.sounds.insert(joined.sounds.end(), f.sounds.begin(), f.sounds.end());
    }
    return joined;
}

class PackageMedia : public DeckMediaSource {
public:
    PackageMedia(DeckZip& zip, std::vector<AnkiMediaEntry> list) : m_zip(zip) {
        for (AnkiMediaEntry& e : list) {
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
        return found;
    }

private:
    DeckZip& m_zip;
    std::unordered_map<std::string, std::string> m_entries;
};

}  // namespace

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
    const nlohmann::json json = nlohmann::json::parse(media.begin(), media.end(), nullptr, false);
    if (!json.is_object()) {
        throw DeckError("Its media list is damaged.");
    }
    for (const auto& [entry, name] : json.items()) {
        if (name.is_string()) {
            list.push_back({entry, CleanText(name.get<std::string>())});
        }
    }
    return list;
}

std::vector<ClozeFact> ClozeFacts(const std::string& text) {
    struct Cloze {
        std::size_t begin, end;  // the whole "{{c1::...}}"
        int number;
        std::string answer, hint;
    };
    std::vector<Cloze> clozes;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find("{{c", from);
        if (at == std::string::npos) {
            break;
        }
        std::size_t p = at + 3;
        int number = 0;
        while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) &&
               number < 10000) {
            number = number * 10 + (text[p++] - '0');
        }
        const std::size_t close = text.find("}}", p);
        if (number == 0 || text.compare(p, 2, "::") != 0 || close == std::string::npos) {
            from = at + 3;
            continue;
        }
        std::string inner = text.substr(p + 2, close - p - 2);
        std::string hint;
        if (const std::size_t h = inner.find("::"); h != std::string::npos) {
            hint = inner.substr(h + 2);
            inner.erase(h);
        }
        clozes.push_back({at, close + 2, number, inner, hint});
        from = close + 2;
    }
    std::vector<int> numbers;
    for (const Cloze& c : clozes) {
        if (std::find(numbers.begin(), numbers.end(), c.number) == numbers.end()) {
            numbers.push_back(c.number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<ClozeFact> facts;
    for (int n : numbers) {
        ClozeFact fact;
        std::size_t last = 0;
        for (const Cloze& c : clozes) {
            fact.question.append(text, last, c.begin - last);
            if (c.number == n) {
                fact.question += "[" + (c.hint.empty() ? std::string("...") : c.hint) + "]";
                fact.answer += (fact.answer.empty() ? "" : ", ") + c.answer;
            } else {
                fact.question += c.answer;
            }
            last = c.end;
        }
        fact.question.append(text, last);
        facts.push_back(std::move(fact));
    }
    return facts;
}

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
        collection = ZstdUnpack(*collection, budget, "collection");
    } else if (!(collection = zip.Read("collection.anki21"))) {
        collection = zip.Read("collection.anki2");
    }
    if (!collection) {
        throw DeckError("It is no Anki package: it holds no collection.");
    }
    AnkiDb db(std::move(*collection));
    collection.reset();

    std::unordered_map<std::int64_t, bool> cloze;  // note type -> is a cloze type
    std::unordered_map<std::int64_t, std::string> deckNames;
    if (db.HasTable("notetypes")) {
        db.Each("SELECT id, config FROM notetypes", [&](sqlite3_stmt* s) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, 1));
            ProtoReader config(std::string_view(
                blob == nullptr ? "" : blob, static_cast<std::size_t>(sqlite3_column_bytes(s, 1))));
            ProtoReader::Field f;
            bool isCloze = false;
            while (config.Next(f)) {
                if (f.number == 1 && f.wire == 0) {
                    isCloze = f.varint == 1;
                }
            }
            cloze[sqlite3_column_int64(s, 0)] = isCloze;
        });
        db.Each("SELECT id, name FROM decks", [&](sqlite3_stmt* s) {
            deckNames[sqlite3_column_int64(s, 0)] = ChapterNameOf(Column(s, 1), "\x1f");
        });
    } else {
        db.Each("SELECT models, decks FROM col LIMIT 1", [&](sqlite3_stmt* s) {
            const nlohmann::json models = nlohmann::json::parse(Column(s, 0), nullptr, false);
            const nlohmann::json decks = nlohmann::json::parse(Column(s, 1), nullptr, false);
            if (!models.is_object() || !decks.is_object()) {
                throw DeckError("Its collection's note types or decks are damaged.");
            }
            for (const auto& [id, model] : models.items()) {
                const auto type = model.is_object() ? model.find("type") : model.end();
                cloze[std::strtoll(id.c_str(), nullptr, 10)] =
                    type != model.end() && type->is_number() && type->get<double>() == 1;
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

    Deck deck;
    deck.staging = staging;
    deck.hadScheduling = db.Count(
                             "SELECT EXISTS(SELECT 1 FROM cards WHERE type != 0) OR "
                             "EXISTS(SELECT 1 FROM revlog)") != 0;
    // A note's chapter is its first card's deck.
    std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> firstCard;
    db.Each("SELECT nid, ord, did FROM cards", [&](sqlite3_stmt* s) {
        const std::int64_t nid = sqlite3_column_int64(s, 0);
        const std::int64_t ord = sqlite3_column_int64(s, 1);
        auto [it, added] = firstCard.try_emplace(nid, ord, sqlite3_column_int64(s, 2));
        if (!added && ord < it->second.first) {
            it->second = {ord, sqlite3_column_int64(s, 2)};
        }
    });

    std::vector<AnkiMediaEntry> mediaList;
    if (std::optional<std::string> media = zip.Read("media")) {
        mediaList = ReadAnkiMediaList(*media, limits.maxEntryBytes);
    }
    PackageMedia source(zip, std::move(mediaList));
    DeckFactMaker maker(deck, source, budget, *staging);

    std::map<std::int64_t, std::vector<DeckFact>> byDeck;
    const std::int64_t total = std::max<std::int64_t>(db.Count("SELECT count(*) FROM notes"), 1);
    std::int64_t done = 0;
    std::size_t empty = 0;
    db.Each("SELECT id, mid, flds FROM notes ORDER BY id", [&](sqlite3_stmt* s) {
        if (progress && ++done % 512 == 0 &&
            !progress(0.1 + 0.9 * static_cast<double>(done) / static_cast<double>(total))) {
            throw DeckCancelled();
        }
        const std::vector<std::string> raw = SplitFields(Column(s, 2));
        std::vector<ReducedHtml> fields;
        fields.reserve(raw.size());
        for (const std::string& f : raw) {
            fields.push_back(ReduceHtml(f));
        }
        const auto card = firstCard.find(sqlite3_column_int64(s, 0));
        const std::int64_t did = card == firstCard.end() ? 1 : card->second.second;
        std::vector<DeckFact>& chapter = byDeck[did];
        const auto made = [&](std::optional<DeckFact> fact) {
            if (!fact) {
                return;
            }
            if (fact->question.empty() && fact->answer.empty()) {
                ++empty;
                return;
            }
            budget.AddFact(fact->question.size() + fact->answer.size() + fact->example.size());
            chapter.push_back(std::move(*fact));
        };
        const auto type = cloze.find(sqlite3_column_int64(s, 1));
        if (type != cloze.end() && type->second) {
            const ReducedHtml rest = JoinRest(fields, 1);
            const std::vector<ClozeFact> clozes = ClozeFacts(fields[0].text);
            if (clozes.empty()) {
                made(maker.Make(fields[0], ReducedHtml{}, rest));
            }
            for (const ClozeFact& c : clozes) {
                ReducedHtml q = fields[0];
                q.text = c.question;
                ReducedHtml a;
                a.text = c.answer;
                made(maker.Make(q, a, rest));
            }
            return;
        }
        const ReducedHtml none;
        made(maker.Make(fields[0], fields.size() > 1 ? fields[1] : none, JoinRest(fields, 2)));
    });
    maker.Finish();
    if (empty > 0) {
        deck.leftOut.push_back(std::to_string(empty) + (empty == 1 ? " note has" : " notes have") +
                               " neither a question nor an answer and was passed over.");
    }
    // Chapters in the order Anki lists its decks: by name, each parent before its children.
    for (auto& [did, facts_] : byDeck) {
        const auto name = deckNames.find(did);
        deck.chapters.push_back(
            {name != deckNames.end() ? name->second : "Deck " + std::to_string(did),
             std::move(facts_)});
    }
    std::stable_sort(deck.chapters.begin(), deck.chapters.end(),
                     [](const DeckChapter& a, const DeckChapter& b) { return a.name < b.name; });
    return deck;
}

}  // namespace ovelle
