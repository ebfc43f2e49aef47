/*
 * Builds a small Anki-style collection in an in-memory SQLite database, with one note and one card
 * per index and the note fields supplied by a callback, and returns the serialized database as a
 * byte string. WriteAnkiPackage then zips that string together with a media name list and one
 * entry per media file. The Database guard finalizes the statements and closes the database on
 * every exit path, including the runtime_error thrown by each failing step.
 */
#include "bench/support/AnkiBenchDeck.h"

#include <sqlite3.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ovelle::bench {

namespace {

// sqlite3_exec accepts several semicolon-separated statements, so one call creates all four
// tables. The message is copied into `why` before sqlite3_free releases it.
void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(why);
    }
}

// Inserts return no rows, so anything other than SQLITE_DONE counts as a failure. The reset lets
// the same prepared statement run again on the next loop pass once its parameters are rebound.
void Step(sqlite3* db, sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3_reset(statement);
}

// Only quotes and backslashes are escaped. For example, a"b becomes "a\"b".
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Closes the database and its statements whichever way the writer leaves.
struct Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* statements[3] = {};
    // Slots that were never prepared stay null, and sqlite3_finalize and sqlite3_close do nothing
    // when passed null.
    ~Database() {
        for (sqlite3_stmt* s : statements) {
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
    }
    sqlite3_stmt* Prepare(int slot, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statements[slot], nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        return statements[slot];
    }
};

}  // namespace

// Note ids run from 1 to `notes`, and each card takes its note's id as both its own id and its
// nid. Model 7 matches the models JSON stored in col, and deck 9 matches the deck that takes
// `deckName`. A `notes` of zero or less produces an empty deck.
std::string AnkiCollection(const std::string& deckName, int notes,
                           const std::function<std::string(int)>& fieldsOf) {
    Database d;
    if (sqlite3_open(":memory:", &d.db) != SQLITE_OK) {
        throw std::runtime_error("cannot open a database in memory");
    }
    Exec(d.db,
         "CREATE TABLE col (id integer primary key, models text, decks text);"
         "CREATE TABLE notes (id integer primary key, mid integer, flds text);"
         "CREATE TABLE cards (id integer primary key, nid integer, did integer, ord integer,"
         " type integer);"
         "CREATE TABLE revlog (id integer primary key);");
    const std::string decks =
        "{\"1\": {\"name\": \"Default\"}, \"9\": {\"name\": " + JsonString(deckName) + "}}";
    sqlite3_stmt* col = d.Prepare(0, "INSERT INTO col VALUES (1, '{\"7\": {\"type\": 0}}', ?)");
    sqlite3_bind_text(col, 1, decks.c_str(), -1, SQLITE_TRANSIENT);
    Step(d.db, col);
    sqlite3_stmt* note = d.Prepare(1, "INSERT INTO notes VALUES (?, 7, ?)");
    sqlite3_stmt* card = d.Prepare(2, "INSERT INTO cards VALUES (?, ?, 9, 0, 0)");
    // All inserts run inside one transaction rather than each committing separately.
    Exec(d.db, "BEGIN;");
    for (int i = 1; i <= notes; ++i) {
        const std::string fields = fieldsOf(i);
        sqlite3_bind_int(note, 1, i);
        sqlite3_bind_text(note, 2, fields.c_str(), static_cast<int>(fields.size()),
                          SQLITE_TRANSIENT);
        Step(d.db, note);
        sqlite3_bind_int(card, 1, i);
        sqlite3_bind_int(card, 2, i);
        Step(d.db, card);
    }
    Exec(d.db, "COMMIT;");
    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns its own copy, which is copied into the string and then freed.
    unsigned char* bytes = sqlite3_serialize(d.db, "main", &size, 0);
    if (bytes == nullptr) {
        throw std::runtime_error("cannot serialize the collection");
    }
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return out;
}

// The media list maps "0", "1", and so on to the given names. Each numbered entry holds the same
// mediaBytes.
void WriteAnkiPackage(const std::string& path, const std::string& collection,
                      const std::vector<std::string>& mediaNames, const std::string& mediaBytes) {
    std::string list = "{";
    for (std::size_t i = 0; i < mediaNames.size(); ++i) {
        list += (i > 0 ? ", \"" : "\"") + std::to_string(i) + "\": " + JsonString(mediaNames[i]);
    }
    list += "}";
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (z == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    const auto add = [&](const std::string& name, const std::string& bytes) {
        // With freep 0 libzip reads the buffer only at zip_close, so `collection`, `list` and
        // `mediaBytes` must stay alive until then, and they do.
        zip_source_t* source = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (source == nullptr || zip_file_add(z, name.c_str(), source, 0) < 0) {
            zip_source_free(source);
            zip_discard(z);
            throw std::runtime_error("cannot add " + name + " to " + path);
        }
    };
    add("collection.anki2", collection);
    add("media", list);
    for (std::size_t i = 0; i < mediaNames.size(); ++i) {
        add(std::to_string(i), mediaBytes);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw std::runtime_error("cannot write " + path);
    }
}

// If the file cannot be opened, the result is an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace ovelle::bench
