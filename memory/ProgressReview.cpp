#include "memory/ProgressReview.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "memory/FactKey.h"
#include "memory/PathExists.h"
#include "memory/ReviewDb.h"
#include "memory/ReviewFile.h"
#include "memory/SpacedReview.h"
#include "model/Book.h"

namespace ovelle::memory {

namespace {

// Every day up to `to` with an answer, one index seek a day rather than a pass over the log.
void ReadAnsweredDays(ReviewDb& db, Day to, ReviewHistory& history) {
    Statement next(db.Handle(),
                   "SELECT day FROM log WHERE day > ? AND day <= ? ORDER BY day LIMIT 1");
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        next.Bind(1, after).Bind(2, to);
        if (!next.Step()) {
            break;
        }
        after = next.Int(0);
        next.Reset();
        history.answeredDays.push_back(static_cast<Day>(after));
    }
}

void AddDay(std::vector<AnswerDay>& days, Day day, std::int64_t rating, std::int64_t count,
            std::int64_t seconds) {
    AnswerDay& entry = days[static_cast<std::size_t>(day)];
    (rating == static_cast<int>(Rating::Again) ? entry.wrong : entry.right) +=
        static_cast<int>(count);
    entry.seconds += seconds;
}

// The answers of the days `from` to `to`, summed per day and rating from the index that
// holds them, without a visit to the log's rows.
void SumDaysFromIndex(ReviewDb& db, Day from, Day to, std::vector<AnswerDay>& days) {
    Statement sums(db.Handle(),
                   "SELECT day, rating, count(*), total(max(seconds, 0)) FROM log "
                   "INDEXED BY log_day_sums WHERE day BETWEEN ? AND ? GROUP BY day, rating");
    sums.Bind(1, from).Bind(2, to);
    while (sums.Step()) {
        const std::int64_t day = sums.Int(0);
        if (day < from || day > to) {
            continue;
        }
        // A total beyond any real one (only a made-up file holds it) is held, not wrapped.
        const double seconds = std::min(sums.Real(3), 1e15);
        AddDay(days, static_cast<Day>(day - from), sums.Int(1), sums.Int(2),
               static_cast<std::int64_t>(seconds));
    }
}

// The same from the rows, for a file made before the index that is open read-only. Answers
// are logged as they are given, so the rows of those days all come after the first of them:
// the table is read on from there, in its own order, which costs a fraction of looking each
// row up from the day index.
void SumDaysFromRows(ReviewDb& db, Day from, Day to, std::vector<AnswerDay>& days) {
    std::int64_t firstRow = 0;
    {
        Statement first(db.Handle(), "SELECT min(id) FROM log WHERE day BETWEEN ? AND ?");
        first.Bind(1, from).Bind(2, to);
        if (!first.Step() || first.IsNull(0)) {
            return;
        }
        firstRow = first.Int(0);
        first.Reset();
    }
    Statement rows(db.Handle(), "SELECT day, rating, seconds FROM log WHERE id >= ?");
    rows.Bind(1, firstRow);
    while (rows.Step()) {
        const std::int64_t day = rows.Int(0);
        if (day < from || day > to) {
            continue;
        }
        AddDay(days, static_cast<Day>(day - from), rows.Int(1), 1,
               std::max<std::int64_t>(0, rows.Int(2)));
    }
}

// The answers of the days `from` to `to`.
void ReadDays(ReviewDb& db, Day from, Day to, ReviewHistory& history) {
    if (to < from) {
        return;
    }
    std::vector<AnswerDay> days(static_cast<std::size_t>(to - from) + 1);
    if (HasDaySumsIndex(db)) {
        SumDaysFromIndex(db, from, to, days);
    } else {
        SumDaysFromRows(db, from, to, days);
    }
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (days[i].right + days[i].wrong > 0) {
            days[i].day = from + static_cast<Day>(i);
            history.days.push_back(days[i]);
        }
    }
}

struct StoredFact {
    std::int64_t occurrence = 0;
    std::int64_t chapterId = 0;
    bool answered = false;
    AnsweredFact state;
};

// The file's facts by key: the keys end to end in one string and an open-addressing table of
// row numbers, each beside a tag of its key's hash, so that looking up each of a large book's
// facts reads a row only when its tag agrees (a map of strings, or a row read a probe, costs
// several memory reads a lookup, each a likely cache miss). Each row counts the book's facts
// with its key met so far, which makes the book's occurrence of the key.
class StoredFacts {
public:
    explicit StoredFacts(std::size_t expected) { m_rows.reserve(expected); }

    void Add(std::string_view key, const StoredFact& fact) {
        m_rows.push_back({std::hash<std::string_view>{}(key), m_keys.size(), key.size(), 0, fact});
        m_keys += key;
    }

    void Index() {
        std::size_t size = 16;
        while (size < 2 * m_rows.size()) {
            size *= 2;
        }
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            std::size_t slot = m_rows[i].hash & m_mask;
            while (m_slots[slot].row != 0) {
                slot = (slot + 1) & m_mask;
            }
            m_slots[slot] = {TagOf(m_rows[i].hash), static_cast<std::uint32_t>(i + 1)};
        }
    }

    bool Empty() const { return m_rows.empty(); }

    // The row of the next book fact with `key`: the one whose occurrence that fact is.
    const StoredFact* Next(std::string_view key) {
        const std::size_t hash = std::hash<std::string_view>{}(key);
        const std::uint32_t tag = TagOf(hash);
        const StoredFact* found = nullptr;
        for (std::size_t slot = hash & m_mask; m_slots[slot].row != 0; slot = (slot + 1) & m_mask) {
            if (m_slots[slot].tag != tag) {
                continue;
            }
            Row& row = m_rows[m_slots[slot].row - 1];
            if (row.hash == hash && row.length == key.size() &&
                std::string_view(m_keys).substr(row.offset, row.length) == key &&
                ++row.seen == row.fact.occurrence) {
                found = &row.fact;
            }
        }
        return found;
    }

private:
    struct Row {
        std::size_t hash;
        std::size_t offset;
        std::size_t length;
        std::int64_t seen;
        StoredFact fact;
    };
    // The low bits of a hash choose the slot, the high ones make the tag.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t row = 0;  // counted from 1; 0 for an empty slot
    };
    static std::uint32_t TagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }
    std::vector<Row> m_rows;
    std::string m_keys;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// The states of the book's facts, matched by key and place among equal facts in book order;
// the chapter each matched fact was answered in goes to `chapterIds`. False when the file
// holds facts but none of this book's.
bool ReadFacts(ReviewDb& db, const MPT_Book& book, ReviewHistory& history,
               std::vector<std::vector<std::int64_t>>& chapterIds) {
    std::size_t bookFacts = 0;
    for (const auto& chapter : book.m_chapters) {
        bookFacts += chapter->m_facts.size();
    }
    // A file of this book holds about as many facts as the book.
    StoredFacts stored(bookFacts);
    Statement facts(db.Handle(),
                    "SELECT key, occurrence, chapter_id, stability, due_day FROM facts "
                    "WHERE occurrence > 0");
    while (facts.Step()) {
        StoredFact fact;
        fact.occurrence = facts.Int(1);
        fact.chapterId = facts.IsNull(2) ? 0 : facts.Int(2);
        fact.answered = !facts.IsNull(3) && !facts.IsNull(4);
        fact.state = {facts.Real(3), static_cast<Day>(facts.Int(4))};
        stored.Add(facts.BlobView(0), fact);
    }
    stored.Index();
    std::size_t matched = 0;
    chapterIds.resize(book.m_chapters.size());
    for (std::size_t c = 0; c < book.m_chapters.size(); ++c) {
        ReviewHistory::Chapter& chapter = history.chapters[c];
        for (const MPT_Fact& fact : book.m_chapters[c]->m_facts) {
            const StoredFact* row = stored.Next(FactKeyOf(fact));
            if (!row) {
                continue;
            }
            ++matched;
            chapterIds[c].push_back(row->chapterId);
            if (row->answered) {
                chapter.answered.push_back(row->state);
            }
        }
    }
    return stored.Empty() || bookFacts == 0 || matched > 0;
}

std::string Composite(const std::string& key, std::int64_t occurrence) {
    std::string composite = key;
    composite += '\0';
    composite += std::to_string(occurrence);
    return composite;
}

// Which chapters take part: by description first, then a renamed chapter by the file's
// chapter most of whose answered facts it holds.
void ReadChapters(ReviewDb& db, const MPT_Book& book,
                  const std::vector<std::vector<std::int64_t>>& chapterIds,
                  ReviewHistory& history) {
    struct Row {
        bool included = false;
        bool taken = false;
    };
    std::unordered_map<std::string, std::int64_t> byKey;
    std::unordered_map<std::int64_t, Row> rows;
    Statement chapters(db.Handle(), "SELECT id, description, occurrence, included FROM chapters");
    while (chapters.Step()) {
        const std::int64_t id = chapters.Int(0);
        rows[id] = {chapters.Int(3) != 0, false};
        byKey.emplace(Composite(chapters.Blob(1), chapters.Int(2)), id);
    }
    std::vector<bool> matched(book.m_chapters.size(), false);
    std::unordered_map<std::string, int> seen;
    for (std::size_t c = 0; c < book.m_chapters.size(); ++c) {
        const std::string key = ChapterKeyOf(*book.m_chapters[c]);
        const auto found = byKey.find(Composite(key, ++seen[key]));
        if (found != byKey.end() && !rows[found->second].taken) {
            rows[found->second].taken = true;
            history.chapters[c].included = rows[found->second].included;
            matched[c] = true;
        }
    }
    for (std::size_t c = 0; c < book.m_chapters.size(); ++c) {
        if (matched[c] || chapterIds[c].empty()) {
            continue;
        }
        std::unordered_map<std::int64_t, int> votes;
        for (const std::int64_t id : chapterIds[c]) {
            ++votes[id];
        }
        const int answered = static_cast<int>(chapterIds[c].size());
        for (const auto& [id, count] : votes) {
            const auto row = rows.find(id);
            if (row != rows.end() && !row->second.taken && 2 * count > answered) {
                row->second.taken = true;
                history.chapters[c].included = row->second.included;
                break;
            }
        }
    }
}

// A history of `book`'s chapters with nothing read yet.
ReviewHistory Blank(const MPT_Book& book) {
    ReviewHistory history;
    history.chapters.resize(book.m_chapters.size());
    for (std::size_t c = 0; c < book.m_chapters.size(); ++c) {
        history.chapters[c].facts = static_cast<int>(book.m_chapters[c]->m_facts.size());
    }
    return history;
}

}  // namespace

ReviewHistory ReadReviewHistory(const std::string& bookPath, const MPT_Book& book, Day from,
                                Day to) {
    ReviewHistory history = Blank(book);
    if (bookPath.empty()) {
        return history;
    }
    history.path = ReviewFileFor(bookPath);
    if (!PathExists(history.path)) {
        return history;
    }
    const auto unreadable = [&](const std::string& why) {
        ReviewHistory failed = Blank(book);
        failed.path = history.path;
        failed.state = ReviewHistory::State::Unreadable;
        failed.problem = "I cannot read the spaced review file:\n\n" + failed.path + "\n\n" + why;
        return failed;
    };
    try {
        ReviewDb db(history.path, ReviewDb::Mode::ReadOnly);
        switch (InspectReviewFile(db)) {
            case FileKind::Empty:
                history.state = ReviewHistory::State::Read;  // made, but nothing answered yet
                return history;
            case FileKind::Foreign:
                return unreadable("It was not written by Ovelle's spaced review.");
            case FileKind::OtherVersion:
                return unreadable("It was written by another version of Ovelle.");
            case FileKind::Ours:
                break;
        }
        // One snapshot for every read, should spaced review write meanwhile.
        db.Exec("BEGIN");
        std::vector<std::vector<std::int64_t>> chapterIds;
        if (!ReadFacts(db, book, history, chapterIds)) {
            return unreadable("It holds none of this book's facts.");
        }
        ReadChapters(db, book, chapterIds, history);
        ReadAnsweredDays(db, to, history);
        ReadDays(db, from, to, history);
        db.Exec("COMMIT");
        history.state = ReviewHistory::State::Read;
    } catch (const DbError& failure) {
        return unreadable(std::string("(") + failure.what() + ")");
    }
    return history;
}

}  // namespace ovelle::memory
