// The fact editor's change of a fact: its row in the review file takes the edited text, and
// the equal facts around it keep their place among equals (the n-th of several equal facts is
// known by n), so neither the edited fact nor its twins lose or swap a history.

#include <filesystem>
#include <system_error>

#include "memory/FactKey.h"
#include "memory/ReviewDb.h"
#include "memory/ReviewFile.h"
#include "memory/SpacedReview.h"
#include "model/Book.h"

namespace ovelle::memory {

namespace {

// Row ids of `key`'s rows with an occurrence in the range, in the order given.
std::vector<std::int64_t> RowsOf(ReviewDb& db, const std::string& key, const char* where,
                                 int occurrence) {
    Statement rows(db.Handle(), std::string("SELECT id FROM facts WHERE key = ? AND ") + where);
    rows.BindBlob(1, key).Bind(2, occurrence);
    std::vector<std::int64_t> ids;
    while (rows.Step()) {
        ids.push_back(rows.Int(0));
    }
    return ids;
}

void Renumber(ReviewDb& db, const std::vector<std::int64_t>& ids, int by) {
    Statement shift(db.Handle(), "UPDATE facts SET occurrence = occurrence + ? WHERE id = ?");
    for (const std::int64_t id : ids) {
        shift.Bind(1, by).Bind(2, id).Run();
    }
}

}  // namespace

void CarryHistory(const std::string& bookPath, const MPT_Book& bookBefore, const MPT_Fact& before,
                  const MPT_Fact& after) {
    const std::string path = ReviewFileFor(bookPath);
    std::error_code ec;
    if (bookPath.empty() || !std::filesystem::is_regular_file(path, ec)) {
        return;
    }
    const std::string beforeKey = FactKeyOf(before);
    const std::string afterKey = FactKeyOf(after);
    if (beforeKey == afterKey) {
        return;
    }
    // Where the edited fact stands, and so which of its equals it is before and after.
    int beforeOccurrence = 1;
    int afterOccurrence = 1;
    bool found = false;
    for (const auto& chapter : bookBefore.m_chapters) {
        for (const MPT_Fact& fact : chapter->m_facts) {
            if (&fact == &before) {
                found = true;
                break;
            }
            const std::string key = FactKeyOf(fact);
            beforeOccurrence += key == beforeKey ? 1 : 0;
            afterOccurrence += key == afterKey ? 1 : 0;
        }
        if (found) {
            break;
        }
    }
    if (!found) {
        beforeOccurrence = 1;
        afterOccurrence = 1;
    }
    try {
        ReviewDb db(path, ReviewDb::Mode::ReadWrite);
        if (InspectReviewFile(db) != FileKind::Ours) {
            return;  // the next opening reports it
        }
        UseWriteAheadLog(db);
        ReviewDb::Transaction transaction(db);
        const std::vector<std::int64_t> row =
            RowsOf(db, beforeKey, "occurrence = ?", beforeOccurrence);
        if (row.empty()) {
            return;
        }
        Statement park(db.Handle(), "UPDATE facts SET occurrence = -id WHERE id = ?");
        park.Bind(1, row.front()).Run();
        // Later twins of the old text move up one place, later ones of the new text down one,
        // each in the order that never makes two rows equal.
        Renumber(db, RowsOf(db, beforeKey, "occurrence > ? ORDER BY occurrence", beforeOccurrence),
                 -1);
        Renumber(db,
                 RowsOf(db, afterKey, "occurrence >= ? ORDER BY occurrence DESC", afterOccurrence),
                 +1);
        Statement carry(db.Handle(),
                        "UPDATE facts SET key = ?, occurrence = ?, carried_from = id WHERE id = ?");
        carry.BindBlob(1, afterKey).Bind(2, afterOccurrence).Bind(3, row.front()).Run();
        transaction.Commit();
    } catch (const DbError&) {
        // A file that cannot be read or written is reported when the book's review is opened;
        // the edit itself goes ahead.
    }
}

}  // namespace ovelle::memory
