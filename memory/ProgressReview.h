#pragma once
// What the progress figures need from a book's review file, read without changing it: the
// answers of every day, and the memory state of each of the book's facts, matched to the
// book as spaced review matches them (a fact by its key and place among equal ones, a
// chapter by its description or, renamed, by the facts it holds). A file that cannot be read
// is only reported: putting it aside is spaced review's business, when the learner opens it.

#include <cstdint>
#include <string>
#include <vector>

#include "memory/Day.h"

namespace ovelle {
class MPT_Book;
}

namespace ovelle::memory {

struct AnswerDay {
    Day day = 0;    // the local day the answers were given on
    int right = 0;  // Hard, Good or Easy
    int wrong = 0;  // Again
    std::int64_t seconds = 0;
};

struct AnsweredFact {
    double stability = 0;  // days
    Day dueDay = 0;
};

struct ReviewHistory {
    enum class State {
        None,        // the book has no review file (or no name, so none can be found)
        Read,        // read whole
        Unreadable,  // damaged, another program's or version's, or not readable: `problem`
    };
    State state = State::None;
    std::string path;               // the review file's name
    std::string problem;            // the learner's sentence when Unreadable
    std::vector<AnswerDay> days;    // the days asked for that have answers, in day order
    std::vector<Day> answeredDays;  // every day up to the last one asked for with an answer
    // Per chapter of the book, in book order: whether it takes part in spaced review, how
    // many of its facts there are, and the state of those answered at least once.
    struct Chapter {
        bool included = false;
        int facts = 0;
        std::vector<AnsweredFact> answered;
    };
    std::vector<Chapter> chapters;
};

// Reads the review file beside `bookPath` ("" for a book never saved: none) for `book`, with
// the answers of the days `from` to `to`.
ReviewHistory ReadReviewHistory(const std::string& bookPath, const MPT_Book& book, Day from,
                                Day to);

}  // namespace ovelle::memory
