/*
 * Wraps the SQLite C API for the review file. ReviewDb opens a connection with triggers, views and
 * untrusted schema off; Statement prepares SQL against that connection's handle, binds parameters,
 * steps through rows and reads columns. Every SQLite result passes through Check, which turns any
 * code other than OK, ROW or DONE into a DbError. Transaction begins an immediate transaction and
 * rolls it back on destruction unless Commit succeeded.
 */
#include "memory/ReviewDb.h"

namespace ovelle::memory {

void Check(sqlite3* db, int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) {
        return;
    }
    // The connection's own message is more specific; without a connection only the generic text
    // for the code exists. Masking with 0xFF turns any extended code into its primary one, which
    // is what DbError::Damaged compares against.
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw DbError(code & 0xFF, message);
}

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
    Check(m_db,
          sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr));
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    Check(m_db, sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    Check(m_db, sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob, not NULL, for an empty key.
    Check(m_db, sqlite3_bind_blob64(m_stmt, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                                    SQLITE_TRANSIENT));
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view need not outlive the call;
// BindBlob relies on the same.
Statement& Statement::BindText(int index, std::string_view utf8) {
    Check(m_db, sqlite3_bind_text64(m_stmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT,
                                    SQLITE_UTF8));
    return *this;
}

Statement& Statement::BindNull(int index) {
    Check(m_db, sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool Statement::Step() {
    const int code = sqlite3_step(m_stmt);
    if (code == SQLITE_ROW) {
        return true;
    }
    // Resetting on DONE or on an error, before Check throws, lets the same statement run again.
    // Bindings are kept, so a loop can rebind only what changes.
    sqlite3_reset(m_stmt);
    Check(m_db, code);
    return false;
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    // Clearing bindings means any parameter not bound again before the next Step reads as NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::Real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

std::string Statement::Blob(int column) const {
    return std::string(BlobView(column));
}

std::string_view Statement::BlobView(int column) const {
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    // A NULL column and a zero-length blob both give a null pointer here and become an empty view.
    return data != nullptr
               ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size))
               : std::string_view();
}

ReviewDb::ReviewDb(const std::string& path, Mode mode) {
    // NOMUTEX drops SQLite's per-connection locking, so one connection must not be used by two
    // threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::ReadWriteCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::Memory:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
            break;
    }
    const int code =
        sqlite3_open_v2(mode == Mode::Memory ? ":memory:" : path.c_str(), &m_db, flags, nullptr);
    // The handle can be allocated even when opening fails, so the message is read from it before
    // it is closed.
    if (code != SQLITE_OK) {
        const std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(code & 0xFF, message);
    }
    // The file may come from someone else: nothing in it runs, nothing it declares is trusted.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // Extended codes are turned off so results come back as primary codes.
    sqlite3_extended_result_codes(m_db, 0);
    // A lock held by another connection is waited on for up to 2000 ms before SQLITE_BUSY is
    // returned.
    sqlite3_busy_timeout(m_db, 2000);
}

ReviewDb::~ReviewDb() {
    sqlite3_close_v2(m_db);
}

void ReviewDb::Exec(const char* sql) {
    Check(m_db, sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr));
}

std::int64_t ReviewDb::PragmaInt(const char* pragma) {
    Statement statement(m_db, std::string("PRAGMA ") + pragma);
    std::int64_t value = 0;
    if (statement.Step()) {
        value = statement.Int(0);
        statement.Reset();
    }
    return value;
}

std::int64_t ReviewDb::LastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

ReviewDb::Transaction::Transaction(ReviewDb& db) : m_db(db) {
    // IMMEDIATE takes the write lock at once, so a busy file fails here rather than partway
    // through the writes.
    m_db.Exec("BEGIN IMMEDIATE");
}

ReviewDb::Transaction::~Transaction() {
    if (!m_done) {
        // sqlite3_exec is called directly rather than Exec, so a failing rollback cannot throw out
        // of a destructor.
        sqlite3_exec(m_db.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void ReviewDb::Transaction::Commit() {
    m_db.Exec("COMMIT");
    // Set only after COMMIT succeeded; if Exec throws, m_done stays false and the destructor rolls
    // back.
    m_done = true;
}

}  // namespace ovelle::memory
