#pragma once
// Spaced review of one book: which chapters take part, each fact's memory state, what is due
// on a day, and the log of every answer. Kept beside the book in NAME.review (SQLite), never in
// the learning file. A fact is known by its decoded, normalised question, answer and example
// (FactKey), not by its place, so moving and reordering keep its history; the n-th of several
// equal facts in book order is a fact of its own.
// Days are local calendar days counted from 1970-01-01 (see Day.h).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "memory/Day.h"
#include "memory/Fsrs.h"

namespace ovelle {
class MPT_Book;
class MPT_Fact;
}  // namespace ovelle

namespace ovelle::memory {

struct FactRef {
    int chapter = -1;  // 0-based, as in theBook.m_chapters
    int fact = -1;     // 0-based, as in the chapter's m_facts
    bool operator==(const FactRef&) const = default;
};

enum class Verdict : int { None = 0, Right = 1, Wrong = 2 };  // the typed answer's, if any

struct FactMemory {
    MemoryState state;
    Day lastDay = 0;  // day of the last answer
    Day dueDay = 0;
    Rating lastRating = Rating::Good;
    int reviews = 0;
    int lapses = 0;  // answers rated Again after the first
};

struct ChapterDue {
    int chapter = -1;  // 0-based
    int due = 0;       // due on the day, overdue included
    int fresh = 0;     // never answered (new), whatever the daily limit
};

// What opening found; `message` is the learner's sentence when something was set aside
// ("... was put aside as NAME"), empty otherwise.
struct OpenReport {
    bool setAside = false;
    std::string setAsideAs;  // the new name of the file put aside
    std::string message;
};

// Thrown by every call that changes the review file when the change could not be written
// (a read-only folder, a full disk, the file taken by another program for too long); what()
// is the learner's sentence and names the file. Nothing changed then, in memory or on disk.
class ReviewFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// NAME.review for NAME.sdz (any other name: NAME.sdz.review is never made; the extension is
// replaced when there is one).
std::string ReviewFileFor(const std::string& bookPath);

class SpacedReview {
public:
    // Opens NAME.review beside `bookPath` and matches its facts to `book`'s; never null. A
    // missing file gives a review with nothing included (the file is made at the first
    // change). A damaged file, one of another schema, or one whose facts match none of the
    // book's is renamed aside (never deleted), reported, and a fresh one used. The review
    // follows `book` as it was: after the book's facts or chapters change, open it again.
    // A book never saved (`bookPath` "") has nothing to remember yet: every change throws
    // ReviewFileError asking to save it first.
    // A chapter is known by its description (the n-th of several equal descriptions, in book
    // order, is one of its own) and, when renamed, by the facts it held.
    static std::unique_ptr<SpacedReview> Open(const std::string& bookPath, const MPT_Book& book,
                                              OpenReport& report);
    virtual ~SpacedReview() = default;

    virtual bool IsIncluded(int chapter) const = 0;
    virtual void SetIncluded(int chapter, bool included) = 0;  // committed at once
    // (every setter and Answer/UndoLast throw ReviewFileError when the file cannot be written)

    virtual FsrsSettings Settings() const = 0;
    virtual void SetDesiredRetention(double retention) = 0;  // 0.70 to 0.97
    virtual int NewPerDay() const = 0;                       // default 20
    virtual void SetNewPerDay(int count) = 0;

    // One row per included chapter, in book order.
    virtual std::vector<ChapterDue> DueCounts(Day day) const = 0;
    // What the screen offers on `day`: due facts first (the most overdue first), then new ones
    // in book order up to the daily limit less the new facts already answered that day.
    virtual std::vector<FactRef> Queue(Day day) const = 0;
    // The first day after `day` on which a fact of an included chapter is due, if any.
    virtual std::optional<Day> NextDueAfter(Day day) const = 0;

    virtual std::optional<FactMemory> Memory(FactRef fact) const = 0;
    // The four outcomes answering `fact` on `day` would give (for "Good: 4 days").
    virtual std::array<Outcome, 4> Preview(FactRef fact, Day day) const = 0;
    // Schedules and logs one answer, committed before it returns. `when` is seconds since 1970.
    virtual FactMemory Answer(FactRef fact, Rating rating, Verdict verdict, int secondsTaken,
                              std::int64_t when) = 0;
    // Takes back the last answer given through this object (one step); false when there is none.
    virtual bool UndoLast() = 0;
};

// The fact editor's change of a fact carries its history to the edited text; a no-op when the
// book has no review file or the fact no history.
void CarryHistory(const std::string& bookPath, const MPT_Book& bookBefore, const MPT_Fact& before,
                  const MPT_Fact& after);
// Save As: the review file copied beside the new name (atomically), when there is one. A
// review file already there (a book saved over, or a new book, `fromBookPath` "") that is not
// the book's own is put aside. False, with `error` the learner's reason, when either fails.
bool CopyReviewFile(const std::string& fromBookPath, const std::string& toBookPath,
                    std::string& error);

}  // namespace ovelle::memory
