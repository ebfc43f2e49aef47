#include "memory/ReviewFile.h"
#include "memory/PathExists.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/AtomicFile.h"

namespace ovelle::memory {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE chapters (
    id INTEGER PRIMARY KEY,
    description BLOB NOT NULL,
    occurrence INTEGER NOT NULL,
    included INTEGER NOT NULL DEFAULT 0);
CREATE TABLE facts (
    id INTEGER PRIMARY KEY,
    key BLOB NOT NULL,
    occurrence INTEGER NOT NULL,
    chapter_id INTEGER,
    carried_from INTEGER,
    stability REAL,
    difficulty REAL,
    last_day INTEGER,
    due_day INTEGER,
    last_rating INTEGER,
    reviews INTEGER NOT NULL DEFAULT 0,
    lapses INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX facts_by_key ON facts (key, occurrence);
CREATE TABLE settings (
    name TEXT PRIMARY KEY,
    value NOT NULL);
CREATE TABLE log (
    id INTEGER PRIMARY KEY,
    time INTEGER NOT NULL,
    day INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    chapter_number INTEGER NOT NULL,
    fact_id INTEGER NOT NULL,
    fact_number INTEGER NOT NULL,
    rating INTEGER NOT NULL,
    verdict INTEGER NOT NULL,
    elapsed_days INTEGER NOT NULL,
    seconds INTEGER NOT NULL,
    first INTEGER NOT NULL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    due_day INTEGER NOT NULL);
CREATE INDEX log_by_day ON log (day, first);
)";

// Made apart from the tables so that a file written before it gains it when next opened.
constexpr const char* kDaySumsIndex =
    "CREATE INDEX IF NOT EXISTS log_day_sums ON log (day, rating, seconds)";

}  // namespace

FileKind InspectReviewFile(ReviewDb& db) {
    // Reading the schema is what fails on a file that is not a database.
    const std::int64_t tables = [&] {
        Statement count(db.Handle(), "SELECT count(*) FROM sqlite_schema");
        count.Step();
        const std::int64_t n = count.Int(0);
        count.Reset();
        return n;
    }();
    const std::int64_t application = db.PragmaInt("application_id");
    if (application == 0 && tables == 0) {
        return FileKind::Empty;
    }
    if (application != kReviewApplicationId) {
        return FileKind::Foreign;
    }
    if (db.PragmaInt("user_version") != kReviewSchemaVersion) {
        return FileKind::OtherVersion;
    }
    Statement names(db.Handle(),
                    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                    "('chapters', 'facts', 'settings', 'log')");
    names.Step();
    const std::int64_t ours = names.Int(0);
    names.Reset();
    if (ours != 4) {
        throw DbError(SQLITE_CORRUPT, "tables are missing");
    }
    return FileKind::Ours;
}

void CreateReviewSchema(ReviewDb& db) {
    // Pages of 16 KiB, not 4: the progress figures read the log's index and the facts whole,
    // a page a read, and a quarter of the reads take a quarter less time. Set before the first
    // table, or it does nothing (files made before keep theirs).
    db.Exec("PRAGMA page_size = 16384");
    ReviewDb::Transaction transaction(db);
    db.Exec(kSchema);
    db.Exec(kDaySumsIndex);
    db.Exec(("PRAGMA application_id = " + std::to_string(kReviewApplicationId)).c_str());
    db.Exec(("PRAGMA user_version = " + std::to_string(kReviewSchemaVersion)).c_str());
    transaction.Commit();
}

bool HasDaySumsIndex(ReviewDb& db) {
    Statement index(db.Handle(),
                    "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND "
                    "name = 'log_day_sums' AND tbl_name = 'log'");
    index.Step();
    const bool found = index.Int(0) == 1;
    index.Reset();
    return found;
}

void AddDaySumsIndex(ReviewDb& db) {
    db.Exec(kDaySumsIndex);
}

void UseWriteAheadLog(ReviewDb& db) {
    db.Exec("PRAGMA journal_mode = WAL");
    db.Exec("PRAGMA synchronous = NORMAL");
}

std::string SetAside(const std::string& path, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".aside-" + std::to_string(n);
        if (PathExists(aside) || PathExists(aside + "-wal") || PathExists(aside + "-shm")) {
            continue;
        }
        // The write-ahead log goes first: left behind, it would be read into the next file of
        // the name; gone with the file, the copy set aside stays whole.
        for (const char* part : {"-wal", "-shm"}) {
            if (PathExists(path + part)) {
                std::rename((path + part).c_str(), (aside + part).c_str());
            }
        }
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            error = WhyReadOnly(path);
            if (error.empty()) {
                error = "it could not be renamed";
            }
            return "";
        }
        return aside;
    }
    error = "too many files were put aside beside it";
    return "";
}

}  // namespace ovelle::memory
