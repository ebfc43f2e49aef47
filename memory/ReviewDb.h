#pragma once
// A thin SQLite connection for the review file: statements with bound parameters only (what a
// review file holds may come from someone else and never becomes SQL), triggers and untrusted
// schema features off, and every failure thrown as a DbError carrying SQLite's code.

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ovelle::memory {

class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    int Code() const { return m_code; }  // the primary SQLite result code
    // The file is not a database or is damaged (as opposed to busy, full or read-only).
    bool Damaged() const { return m_code == SQLITE_CORRUPT || m_code == SQLITE_NOTADB; }

private:
    int m_code;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters counted from 1.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& BindBlob(int index, std::string_view bytes);
    Statement& BindText(int index, std::string_view utf8);
    Statement& BindNull(int index);

    // True while there is a row to read; resets itself after the last row.
    bool Step();
    // Runs a statement that returns no rows, then resets it for the next use.
    void Run();
    void Reset();

    // Columns counted from 0.
    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Blob(int column) const;
    // The column's bytes, valid until the next Step or Reset.
    std::string_view BlobView(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class ReviewDb {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly, Memory };
    ReviewDb(const std::string& path, Mode mode);
    ~ReviewDb();
    ReviewDb(const ReviewDb&) = delete;
    ReviewDb& operator=(const ReviewDb&) = delete;

    void Exec(const char* sql);
    std::int64_t PragmaInt(const char* pragma);  // PRAGMA name with an integer result
    std::int64_t LastInsertId() const;
    sqlite3* Handle() const { return m_db; }

    // A transaction that rolls back unless committed.
    class Transaction {
    public:
        explicit Transaction(ReviewDb& db);
        ~Transaction();
        void Commit();

    private:
        ReviewDb& m_db;
        bool m_done = false;
    };

private:
    sqlite3* m_db = nullptr;
};

// Throws a DbError for `code` unless it is a success.
void Check(sqlite3* db, int code);

}  // namespace ovelle::memory
