/*
 * Keeps a book's spaced-review state in a file beside it: which chapters are included, each fact's
 * memory, two settings, and a log of every answer. Open builds a Review whose slots line up with
 * the book's keyed chapters and facts, and Load fills them by matching the file's rows on key and
 * occurrence. Load puts the file aside when it is damaged, foreign, of another layout version, or
 * shares no fact with the book. Queries such as DueCounts, Queue and NextDueAfter read only the
 * in-memory slots. Each change goes through Write, which makes the file on first use and runs the
 * change in one transaction before the slots are updated. Answer keeps one undo step that UndoLast
 * reverses.
 */
#include "memory/SpacedReview.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include "memory/FactKey.h"
#include "memory/KeyIndex.h"
#include "memory/PathExists.h"
#include "memory/ReviewDb.h"
#include "memory/ReviewFile.h"
#include "model/Book.h"
#include "platform/PathParts.h"

namespace ovelle::memory {

namespace {

// Allowance of facts answered for the first time each day, used until the file's settings give
// another and restored when a file is put aside.
constexpr int kDefaultNewPerDay = 20;
// Retention bounds applied both by the setter and by ReadSettings, so a stored 0.5 is read back as
// 0.70.
constexpr double kLowestRetention = 0.70;
constexpr double kHighestRetention = 0.97;

// The NUL keeps keys apart that would otherwise join into the same string. Without it, key "a"
// with occurrence 12 and key "a1" with occurrence 2 would both give "a12".
std::string Composite(std::string_view key, std::int64_t occurrence) {
    std::string composite(key);
    composite += '\0';
    composite += std::to_string(occurrence);
    return composite;
}

// Reads seven columns from `first` on: stability, difficulty, last day, due day, last rating,
// reviews and lapses. A NULL stability means the row holds no memory yet.
std::optional<FactMemory> MemoryOf(const Statement& row, int first) {
    if (row.IsNull(first)) {
        return std::nullopt;
    }
    FactMemory memory;
    memory.state.stability = row.Real(first);
    memory.state.difficulty = row.Real(first + 1);
    memory.lastDay = static_cast<Day>(row.Int(first + 2));
    memory.dueDay = static_cast<Day>(row.Int(first + 3));
    const std::int64_t rating = row.Int(first + 4);
    // A last_rating outside 1..4 reads as Good, as in the log reader.
    memory.lastRating = rating >= 1 && rating <= 4 ? static_cast<Rating>(rating) : Rating::Good;
    memory.reviews = static_cast<int>(row.Int(first + 5));
    memory.lapses = static_cast<int>(row.Int(first + 6));
    return memory;
}

// Binds a memory's seven columns from parameter `first` on (NULLs for none).
void BindMemory(Statement& statement, int first, const std::optional<FactMemory>& memory) {
    // With no memory, the five state columns are NULL and the two counters are 0, since reviews
    // and lapses are NOT NULL in the schema.
    if (!memory) {
        for (int i = 0; i < 5; ++i) {
            statement.BindNull(first + i);
        }
        statement.Bind(first + 5, 0).Bind(first + 6, 0);
        return;
    }
    statement.Bind(first, memory->state.stability)
        .Bind(first + 1, memory->state.difficulty)
        .Bind(first + 2, memory->lastDay)
        .Bind(first + 3, memory->dueDay)
        .Bind(first + 4, static_cast<int>(memory->lastRating))
        .Bind(first + 5, memory->reviews)
        .Bind(first + 6, memory->lapses);
}

// m_chapters and m_facts are indexed like m_keys, chapter by chapter and fact by fact. They are
// sized once in the constructor, and PutAside only resets them, so a FactRef checked by ValidFact
// stays valid.
class Review final : public SpacedReview {
public:
    Review(std::string bookPath, const MPT_Book& book)
        : m_path(bookPath.empty() ? "" : ReviewFileFor(bookPath)), m_keys(KeysOf(book)) {
        // An unsaved book gets no path, and the message stays in m_unusable so that every later
        // Write throws it instead of touching the disk.
        if (m_path.empty()) {
            m_unusable =
                "Please save the book first: spaced review keeps what you answer in a file "
                "beside the book.";
        }
        // Every slot starts fresh, with id 0 and no memory, until Load matches a row to it.
        m_chapters.resize(m_keys.size());
        m_facts.resize(m_keys.size());
        for (std::size_t c = 0; c < m_keys.size(); ++c) {
            m_facts[c].resize(m_keys[c].facts.size());
        }
    }

    void Load(OpenReport& report);

    bool IsIncluded(int chapter) const override {
        return ValidChapter(chapter) && m_chapters[static_cast<std::size_t>(chapter)].included;
    }

    void SetIncluded(int chapter, bool included) override {
        if (!ValidChapter(chapter)) {
            throw std::out_of_range("no such chapter");
        }
        ChapterSlot& slot = m_chapters[static_cast<std::size_t>(chapter)];
        // A chapter without a row is written even when the flag is unchanged, so setting it
        // excluded still gives it a row.
        if (slot.included == included && slot.id != 0) {
            return;
        }
        // The slot is updated only after Write returns, so a failed transaction leaves the slot as
        // it was.
        std::int64_t id = slot.id;
        Write([&] {
            id = EnsureChapterRow(chapter);
            Statement update(m_db->Handle(), "UPDATE chapters SET included = ? WHERE id = ?");
            update.Bind(1, included ? 1 : 0).Bind(2, id).Run();
        });
        slot.id = id;
        slot.included = included;
    }

    FsrsSettings Settings() const override { return m_settings; }

    void SetDesiredRetention(double retention) override {
        // For example, 0.99 is stored and kept as 0.97, so the value read back on the next open
        // matches.
        retention = std::clamp(retention, kLowestRetention, kHighestRetention);
        Write([&] { StoreSetting("desired_retention", retention); });
        m_settings.desiredRetention = retention;
    }

    int NewPerDay() const override { return m_newPerDay; }

    void SetNewPerDay(int count) override {
        // This is the same range ReadSettings enforces. A count of 0 stops new facts entirely.
        count = std::clamp(count, 0, 9999);
        Write([&] { StoreSetting("new_per_day", static_cast<double>(count)); });
        m_newPerDay = count;
    }

    // Excluded chapters are left out of the result rather than reported as zero. `fresh` counts
    // every unanswered fact, with no regard to the daily allowance.
    std::vector<ChapterDue> DueCounts(Day day) const override {
        std::vector<ChapterDue> counts;
        for (std::size_t c = 0; c < m_chapters.size(); ++c) {
            if (!m_chapters[c].included) {
                continue;
            }
            ChapterDue& due = counts.emplace_back();
            due.chapter = static_cast<int>(c);
            for (const FactSlot& fact : m_facts[c]) {
                if (!fact.memory) {
                    ++due.fresh;
                } else if (fact.memory->dueDay <= day) {
                    ++due.due;
                }
            }
        }
        return counts;
    }

    std::vector<FactRef> Queue(Day day) const override {
        struct Due {
            FactRef fact;
            Day dueDay;
        };
        std::vector<Due> due;
        std::vector<FactRef> fresh;
        // The allowance is reduced by the facts answered for the first time on `day`, and never
        // goes below zero. For example, an allowance of 20 with 23 already answered gives 0.
        const int freshRoom = std::max(0, m_newPerDay - NewAnsweredOn(day));
        for (std::size_t c = 0; c < m_chapters.size(); ++c) {
            if (!m_chapters[c].included) {
                continue;
            }
            for (std::size_t f = 0; f < m_facts[c].size(); ++f) {
                const FactRef ref{static_cast<int>(c), static_cast<int>(f)};
                const std::optional<FactMemory>& memory = m_facts[c][f].memory;
                if (memory && memory->dueDay <= day) {
                    due.push_back({ref, memory->dueDay});
                } else if (!memory && static_cast<int>(fresh.size()) < freshRoom) {
                    fresh.push_back(ref);
                }
            }
        }
        // The stable sort puts the longest overdue facts first and keeps book order among equal
        // due days. All due facts come before any fresh ones.
        std::stable_sort(due.begin(), due.end(),
                         [](const Due& a, const Due& b) { return a.dueDay < b.dueDay; });
        std::vector<FactRef> queue;
        queue.reserve(due.size() + fresh.size());
        for (const Due& d : due) {
            queue.push_back(d.fact);
        }
        queue.insert(queue.end(), fresh.begin(), fresh.end());
        return queue;
    }

    std::optional<Day> NextDueAfter(Day day) const override {
        std::optional<Day> next;
        for (std::size_t c = 0; c < m_chapters.size(); ++c) {
            if (!m_chapters[c].included) {
                continue;
            }
            for (const FactSlot& fact : m_facts[c]) {
                // Any unanswered fact in an included chapter makes the result day + 1 at most,
                // even when today's allowance is already spent.
                if (!fact.memory && m_newPerDay > 0) {
                    // New facts come again with the next day's allowance.
                    next = next ? std::min(*next, day + 1) : day + 1;
                } else if (fact.memory && fact.memory->dueDay > day) {
                    next = next ? std::min(*next, fact.memory->dueDay) : fact.memory->dueDay;
                }
            }
        }
        return next;
    }

    std::optional<FactMemory> Memory(FactRef fact) const override {
        return ValidFact(fact) ? Slot(fact).memory : std::nullopt;
    }

    // The outcomes are indexed by the rating's value minus one, as Answer reads them. Elapsed days
    // never go below zero, so a clock set back gives 0.
    std::array<Outcome, 4> Preview(FactRef fact, Day day) const override {
        const std::optional<FactMemory> memory = Memory(fact);
        return Schedule(memory ? std::optional(memory->state) : std::nullopt,
                        memory ? std::max(0, day - memory->lastDay) : 0, m_settings);
    }

    FactMemory Answer(FactRef fact, Rating rating, Verdict verdict, int secondsTaken,
                      std::int64_t when) override;
    bool UndoLast() override;

    // For CarryHistory and the tests' reach: the file's path.
    const std::string& Path() const { return m_path; }

private:
    struct FactSlot {
        std::int64_t id = 0;  // its row, 0 for none yet
        // The chapter row the fact's row points to. MatchFacts uses it to vote for renamed
        // chapters, and UndoLast uses it to restore the row.
        std::int64_t chapterId = 0;
        std::optional<FactMemory> memory;
    };
    struct ChapterSlot {
        std::int64_t id = 0;
        bool included = false;
    };
    // Holds what reverses the last answer: the slot before it, the fact row the answer wrote, and
    // the log row it added.
    struct Undo {
        FactRef fact;
        FactSlot before;
        std::int64_t rowId = 0;
        std::int64_t logId = 0;
    };

    bool ValidChapter(int chapter) const {
        return chapter >= 0 && static_cast<std::size_t>(chapter) < m_chapters.size();
    }
    bool ValidFact(FactRef fact) const {
        return ValidChapter(fact.chapter) && fact.fact >= 0 &&
               static_cast<std::size_t>(fact.fact) <
                   m_facts[static_cast<std::size_t>(fact.chapter)].size();
    }
    const FactSlot& Slot(FactRef fact) const {
        return m_facts[static_cast<std::size_t>(fact.chapter)][static_cast<std::size_t>(fact.fact)];
    }
    FactSlot& Slot(FactRef fact) {
        return m_facts[static_cast<std::size_t>(fact.chapter)][static_cast<std::size_t>(fact.fact)];
    }

    // Log rows of `day` marked first are the facts answered for the first time that day. With no
    // file, or on a read error, this gives 0 and the queue falls back to the full allowance.
    int NewAnsweredOn(Day day) const {
        if (!m_db) {
            return 0;
        }
        try {
            Statement count(m_db->Handle(), "SELECT count(*) FROM log WHERE day = ? AND first = 1");
            count.Bind(1, day);
            count.Step();
            const auto n = static_cast<int>(count.Int(0));
            count.Reset();
            return n;
        } catch (const DbError&) {
            return 0;
        }
    }

    // Runs `change` in one transaction of the file (made when missing); a failure rolls back
    // and becomes the learner's ReviewFileError.
    template <class Change>
    void Write(Change&& change) {
        // An unsaved book, or a file that could neither be opened nor put aside, refuses every
        // change here.
        if (!m_unusable.empty()) {
            throw ReviewFileError(m_unusable);
        }
        try {
            // The first write opens or makes the file. A new or empty file gets the schema, and a
            // file of another kind or version is refused.
            if (!m_db) {
                auto db = std::make_unique<ReviewDb>(m_path, ReviewDb::Mode::ReadWriteCreate);
                const FileKind kind = InspectReviewFile(*db);
                if (kind == FileKind::Empty) {
                    CreateReviewSchema(*db);
                } else if (kind != FileKind::Ours) {
                    throw DbError(SQLITE_NOTADB, "another program's file is in the way");
                }
                UseWriteAheadLog(*db);
                m_db = std::move(db);
            }
            ReviewDb::Transaction transaction(*m_db);
            change();
            transaction.Commit();
        } catch (const DbError& failure) {
            throw ReviewFileError("I could not write the spaced review file:\n\n" + m_path +
                                  "\n\n(" + failure.what() + ")");
        }
    }

    // Returns the chapter's row, inserting one marked excluded when there is none. It does not
    // store a new id in the slot, so callers record it only after their Write has committed, as
    // SetIncluded and Answer do. It uses m_db, so it must run inside Write.
    std::int64_t EnsureChapterRow(int chapter) {
        ChapterSlot& slot = m_chapters[static_cast<std::size_t>(chapter)];
        if (slot.id != 0) {
            return slot.id;
        }
        const KeyedChapter& keyed = m_keys[static_cast<std::size_t>(chapter)];
        Statement insert(m_db->Handle(),
                         "INSERT INTO chapters (description, occurrence, included) "
                         "VALUES (?, ?, 0)");
        insert.BindBlob(1, keyed.key).Bind(2, keyed.occurrence).Run();
        return m_db->LastInsertId();
    }

    // The upsert replaces any value already stored under the name. Both settings are bound as
    // doubles, so ReadSettings converts new_per_day back to an int.
    void StoreSetting(const char* name, double value) {
        Statement store(m_db->Handle(),
                        "INSERT INTO settings (name, value) VALUES (?, ?) "
                        "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
        store.BindText(1, name).Bind(2, value).Run();
    }

    void ReadSettings();
    void MatchChapters();
    void MatchFacts(std::size_t& stored, std::size_t& matched);
    void PutAside(OpenReport& report, const std::string& why);

    std::string m_path;
    std::vector<KeyedChapter> m_keys;
    std::vector<ChapterSlot> m_chapters;
    std::vector<std::vector<FactSlot>> m_facts;
    std::unique_ptr<ReviewDb> m_db;  // none until the file exists
    std::string m_unusable;          // why the file cannot be written, when it cannot
    FsrsSettings m_settings;
    int m_newPerDay = kDefaultNewPerDay;
    std::optional<Undo> m_undo;
    // Chapters of the file that no chapter of the book took by its description: id, included.
    std::unordered_map<std::int64_t, bool> m_storedChapters;
};

void Review::Load(OpenReport& report) {
    // Without a path or a file, the slots stay fresh and the first Write makes the file.
    if (m_path.empty() || !PathExists(m_path)) {
        return;
    }
    try {
        auto db = std::make_unique<ReviewDb>(m_path, ReviewDb::Mode::ReadWrite);
        switch (InspectReviewFile(*db)) {
            case FileKind::Empty:
                CreateReviewSchema(*db);
                break;
            case FileKind::Foreign:
                // The handle is closed before PutAside renames the file.
                db.reset();
                PutAside(report, "was not written by Ovelle's spaced review");
                return;
            case FileKind::OtherVersion:
                db.reset();
                PutAside(report, "was written by another version of Ovelle");
                return;
            case FileKind::Ours:
                break;
        }
        UseWriteAheadLog(*db);
        try {
            // This runs on every open; IF NOT EXISTS makes it do nothing when the index is already
            // there.
            AddDaySumsIndex(*db);
        } catch (const DbError& failure) {
            // A file that cannot be written now (read-only, busy) is read without it.
            if (failure.Damaged()) {
                // A damaged file goes on to the outer handler, which puts it aside.
                throw;
            }
        }
        // The handle is kept only from here on, so the early returns above leave m_db empty.
        m_db = std::move(db);
        ReadSettings();
        MatchChapters();
        std::size_t stored = 0;
        std::size_t matched = 0;
        MatchFacts(stored, matched);
        std::size_t bookFacts = 0;
        for (const auto& chapter : m_facts) {
            bookFacts += chapter.size();
        }
        // A file whose facts match none of a book that has facts is taken for another book's file.
        // For example, 300 stored rows with 0 matched puts it aside. An empty book, or a file with
        // no facts, is kept.
        if (stored > 0 && bookFacts > 0 && matched == 0) {
            m_db.reset();
            PutAside(report, "holds none of this book's facts");
        }
    } catch (const DbError& failure) {
        m_db.reset();
        // Only damage sets the file aside. Other failures, such as a locked or unreadable file,
        // leave it in place and turn writes off through m_unusable.
        if (failure.Damaged()) {
            PutAside(report, "is damaged");
            return;
        }
        m_unusable = "I could not open the spaced review file:\n\n" + m_path + "\n\n(" +
                     failure.what() + ")";
        report.message = m_unusable;
    }
}

void Review::PutAside(OpenReport& report, const std::string& why) {
    // Whatever was read from it is forgotten: the book starts afresh.
    for (ChapterSlot& chapter : m_chapters) {
        chapter = {};
    }
    for (auto& chapter : m_facts) {
        std::fill(chapter.begin(), chapter.end(), FactSlot{});
    }
    m_settings = {};
    m_newPerDay = kDefaultNewPerDay;
    std::string error;
    const std::string aside = SetAside(m_path, error);
    // An empty name means SetAside failed. The file stays where it was and spaced review stays off
    // for this book.
    if (aside.empty()) {
        m_unusable = "The spaced review file\n\n" + m_path + "\n\n" + why +
                     ", and I could not put it aside (" + error +
                     "). Spaced review is off for this book until it is moved.";
        report.message = m_unusable;
        return;
    }
    report.setAside = true;
    report.setAsideAs = aside;
    report.message = "The spaced review file\n\n" + m_path + "\n\n" + why +
                     ". It was put aside as\n\n" + aside +
                     "\n\nand spaced review starts afresh for this book.";
}

// Unknown names are ignored. Values are clamped to the ranges the setters use, and new_per_day is
// truncated, so 12.9 gives 12.
void Review::ReadSettings() {
    Statement settings(m_db->Handle(), "SELECT name, value FROM settings");
    while (settings.Step()) {
        const std::string name = settings.Blob(0);
        const double value = settings.Real(1);
        if (name == "desired_retention") {
            m_settings.desiredRetention = std::clamp(value, kLowestRetention, kHighestRetention);
        } else if (name == "new_per_day") {
            m_newPerDay = static_cast<int>(std::clamp(value, 0.0, 9999.0));
        }
    }
}

// Pairs each book chapter with the file chapter of the same description and occurrence, each
// stored row taken at most once. The rows no chapter took are kept in m_storedChapters for
// MatchFacts to hand out by vote.
void Review::MatchChapters() {
    struct Stored {
        std::int64_t id;
        bool included;
        bool taken = false;
    };
    std::unordered_map<std::string, std::size_t> byKey;
    std::vector<Stored> stored;
    Statement rows(m_db->Handle(), "SELECT id, description, occurrence, included FROM chapters");
    while (rows.Step()) {
        // emplace keeps the first row of a repeated key, so a later duplicate can never be matched
        // by key.
        byKey.emplace(Composite(rows.Blob(1), rows.Int(2)), stored.size());
        stored.push_back({rows.Int(0), rows.Int(3) != 0});
    }
    for (std::size_t c = 0; c < m_keys.size(); ++c) {
        const auto found = byKey.find(Composite(m_keys[c].key, m_keys[c].occurrence));
        if (found != byKey.end() && !stored[found->second].taken) {
            stored[found->second].taken = true;
            m_chapters[c] = {stored[found->second].id, stored[found->second].included};
        }
    }
    m_storedChapters.clear();
    for (const Stored& s : stored) {
        if (!s.taken) {
            m_storedChapters.emplace(s.id, s.included);
        }
    }
}

// `stored` is the number of fact rows read, and `matched` the number of book facts that found a
// row. Rows with occurrence 0 or below are not read.
void Review::MatchFacts(std::size_t& stored, std::size_t& matched) {
    struct Row {
        std::string key;
        std::int64_t occurrence;
        std::int64_t id;
        std::int64_t chapterId;
        std::optional<FactMemory> memory;
    };
    std::vector<Row> rows;
    {
        Statement count(m_db->Handle(), "SELECT count(*) FROM facts");
        count.Step();
        // The reserve is sized to the whole table. The loop below stops at that capacity so that
        // rows never reallocate under the pointers held by the index.
        rows.reserve(static_cast<std::size_t>(count.Int(0)));
        count.Reset();
    }
    Statement query(m_db->Handle(),
                    "SELECT id, key, occurrence, chapter_id, stability, difficulty, last_day, "
                    "due_day, last_rating, reviews, lapses FROM facts WHERE occurrence > 0");
    // Rows beyond the count taken a moment ago would move the keys the index views.
    while (rows.size() < rows.capacity() && query.Step()) {
        rows.push_back(
            {query.Blob(1), query.Int(2), query.Int(0), query.Int(3), MemoryOf(query, 4)});
    }
    query.Reset();
    KeyIndex<const Row*> byKey(rows.size());
    for (const Row& row : rows) {
        byKey(row.key, row.occurrence) = &row;
    }
    stored = rows.size();
    matched = 0;
    for (std::size_t c = 0; c < m_keys.size(); ++c) {
        for (std::size_t f = 0; f < m_keys[c].facts.size(); ++f) {
            const KeyedFact& keyed = m_keys[c].facts[f];
            const Row* const* found = byKey.Find(keyed.key, keyed.occurrence);
            // A book fact with no row keeps its fresh slot.
            if (found == nullptr) {
                continue;
            }
            // The slot takes the row's memory, which is none when its stability is NULL.
            m_facts[c][f] = {(*found)->id, (*found)->chapterId, (*found)->memory};
            ++matched;
        }
    }
    // A renamed chapter is the file's chapter most of whose answered facts it holds.
    for (std::size_t c = 0; c < m_keys.size() && !m_storedChapters.empty(); ++c) {
        // Only chapters that found no row by description can be matched as renamed.
        if (m_chapters[c].id != 0) {
            continue;
        }
        std::unordered_map<std::int64_t, int> votes;
        int answered = 0;
        for (const FactSlot& fact : m_facts[c]) {
            if (fact.id != 0) {
                ++answered;
                ++votes[fact.chapterId];
            }
        }
        for (const auto& [id, count] : votes) {
            const auto found = m_storedChapters.find(id);
            // A strict majority is needed. With 4 answered facts, 2 votes are not enough and 3
            // are. A file chapter taken here is erased, so no later book chapter can take it too.
            if (found != m_storedChapters.end() && 2 * count > answered) {
                m_chapters[c] = {id, found->second};
                m_storedChapters.erase(found);
                break;
            }
        }
    }
}

// A failed Write throws before the slots and the undo step change, so memory stays as it was when
// the file could not be written.
FactMemory Review::Answer(FactRef fact, Rating rating, Verdict verdict, int secondsTaken,
                          std::int64_t when) {
    if (!ValidFact(fact)) {
        throw std::out_of_range("no such fact");
    }
    const int r = static_cast<int>(rating);
    if (r < 1 || r > 4) {
        throw std::invalid_argument("no such rating");
    }
    const Day day = DayOf(when);
    const FactSlot before = Slot(fact);
    // Days since the last answer, never negative, and 0 for a first answer.
    const int elapsed = before.memory ? std::max(0, day - before.memory->lastDay) : 0;
    const Outcome outcome =
        Schedule(before.memory ? std::optional(before.memory->state) : std::nullopt, elapsed,
                 m_settings)[static_cast<std::size_t>(r - 1)];
    FactMemory after;
    after.state = outcome.state;
    after.lastDay = day;
    // A fact answered on day 100 with an interval of 7 days is due on day 107.
    after.dueDay = day + outcome.intervalDays;
    after.lastRating = rating;
    after.reviews = before.memory ? before.memory->reviews + 1 : 1;
    // Only an Again after an earlier answer is a lapse; an Again on a new fact adds none.
    after.lapses = (before.memory ? before.memory->lapses : 0) +
                   (before.memory && rating == Rating::Again ? 1 : 0);

    std::int64_t chapterId = 0;
    std::int64_t rowId = before.id;
    std::int64_t logId = 0;
    Write([&] {
        chapterId = EnsureChapterRow(fact.chapter);
        if (rowId == 0) {
            const KeyedFact& keyed = m_keys[static_cast<std::size_t>(fact.chapter)]
                                         .facts[static_cast<std::size_t>(fact.fact)];
            Statement insert(m_db->Handle(),
                             "INSERT INTO facts (key, occurrence, chapter_id, stability, "
                             "difficulty, last_day, due_day, last_rating, reviews, lapses) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            insert.BindBlob(1, keyed.key).Bind(2, keyed.occurrence).Bind(3, chapterId);
            BindMemory(insert, 4, after);
            insert.Run();
            rowId = m_db->LastInsertId();
        } else {
            Statement update(m_db->Handle(),
                             "UPDATE facts SET chapter_id = ?, stability = ?, difficulty = ?, "
                             "last_day = ?, due_day = ?, last_rating = ?, reviews = ?, "
                             "lapses = ? WHERE id = ?");
            update.Bind(1, chapterId);
            BindMemory(update, 2, after);
            update.Bind(9, rowId).Run();
        }
        Statement log(m_db->Handle(),
                      "INSERT INTO log (time, day, chapter_id, chapter_number, fact_id, "
                      "fact_number, rating, verdict, elapsed_days, seconds, first, stability, "
                      "difficulty, due_day) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        log.Bind(1, when)
            .Bind(2, day)
            .Bind(3, chapterId)
            .Bind(4, fact.chapter + 1)
            .Bind(5, rowId)
            .Bind(6, fact.fact + 1)
            .Bind(7, r)
            .Bind(8, static_cast<int>(verdict))
            .Bind(9, elapsed)
            .Bind(10, std::max(0, secondsTaken))
            .Bind(11, before.memory ? 0 : 1)
            .Bind(12, after.state.stability)
            .Bind(13, after.state.difficulty)
            .Bind(14, after.dueDay)
            .Run();
        logId = m_db->LastInsertId();
    });
    // The chapter's row id is recorded only after the commit, since EnsureChapterRow does not
    // record it.
    m_chapters[static_cast<std::size_t>(fact.chapter)].id = chapterId;
    Slot(fact) = {rowId, chapterId, after};
    // Only the latest answer can be undone; each new answer replaces the undo step.
    m_undo = Undo{fact, before, rowId, logId};
    return after;
}

bool Review::UndoLast() {
    // After an undo, m_undo is empty, so a second call returns false.
    if (!m_undo) {
        return false;
    }
    const Undo undo = *m_undo;
    Write([&] {
        Statement removeLog(m_db->Handle(), "DELETE FROM log WHERE id = ?");
        removeLog.Bind(1, undo.logId).Run();
        // A chapter row made by the same answer stays, and so does its id in m_chapters.
        if (undo.before.id == 0) {
            // The row was made by the answer taken back.
            Statement removeFact(m_db->Handle(), "DELETE FROM facts WHERE id = ?");
            removeFact.Bind(1, undo.rowId).Run();
            return;
        }
        Statement restore(m_db->Handle(),
                          "UPDATE facts SET chapter_id = ?, stability = ?, difficulty = ?, "
                          "last_day = ?, due_day = ?, last_rating = ?, reviews = ?, lapses = ? "
                          "WHERE id = ?");
        // A chapter id of 0 means the row had none before, so it is restored as NULL.
        if (undo.before.chapterId != 0) {
            restore.Bind(1, undo.before.chapterId);
        } else {
            restore.BindNull(1);
        }
        BindMemory(restore, 2, undo.before.memory);
        restore.Bind(9, undo.rowId).Run();
    });
    Slot(undo.fact) = undo.before;
    m_undo.reset();
    return true;
}

}  // namespace

// Swaps the file name's last extension for .review in the same directory, so "notes.book" gives
// "notes.review". A name with no dot, or only a leading one, keeps its whole name, so ".book"
// gives ".book.review".
std::string ReviewFileFor(const std::string& bookPath) {
    const std::string name = FileNamePart(bookPath);
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return DirectoryPart(bookPath) + stem + ".review";
}

std::unique_ptr<SpacedReview> SpacedReview::Open(const std::string& bookPath, const MPT_Book& book,
                                                 OpenReport& report) {
    // The report is reset first, so nothing from an earlier open remains in it. A Review is
    // returned even when its file is unusable, and the report tells why.
    report = {};
    auto review = std::make_unique<Review>(bookPath, book);
    review->Load(report);
    return review;
}

}  // namespace ovelle::memory
