#pragma once
// Small books for the spaced review tests, written as chapters of question/answer pairs, and
// a look into a review file's log that does not go through the code under test.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "memory/DayMoment.h"
#include "memory/SpacedReview.h"
#include "model/Book.h"

namespace ovelle::test {

struct ChapterToMake {
    std::string description;
    std::vector<std::pair<std::string, std::string>> facts;  // question, answer
};

inline std::unique_ptr<MPT_Book> MakeBook(const std::vector<ChapterToMake>& chapters) {
    auto book = std::make_unique<MPT_Book>();
    for (const ChapterToMake& wanted : chapters) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = wanted.description;
        for (const auto& [question, answer] : wanted.facts) {
            MPT_Fact fact;
            fact.m_question = question;
            fact.m_answer = answer;
            chapter->m_facts.push_back(fact);
        }
        book->m_chapters.push_back(std::move(chapter));
    }
    return book;
}

// A chapter of `count` facts "q<first>".."q<first+count-1>".
inline ChapterToMake NumberedChapter(const std::string& description, int first, int count) {
    ChapterToMake wanted{description, {}};
    for (int i = first; i < first + count; ++i) {
        wanted.facts.emplace_back("q" + std::to_string(i), "a" + std::to_string(i));
    }
    return wanted;
}

// One value of a query straight from the file (-1 when it gives no row).
// Runs `sql` on the file; SQLite's message when it fails, "" when it does not.
inline std::string ExecOnFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string why;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        why = "cannot open " + path;
    } else {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            why = error != nullptr ? error : "failed";
        }
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return why;
}

inline long long QueryFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// The first value of a query as text ("" when it gives no row).
inline std::string QueryFileText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

inline constexpr memory::Day kDay0 = 20000;  // 2024-10-04

}  // namespace ovelle::test
