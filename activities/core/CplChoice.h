#pragma once
// Which fact CPL Test asks next. A fact is open while it still needs a right answer. In fixed
// order the earliest open fact comes next; in random order the seconds of the clock pick one
// of the open facts, never the one just shown while another is open.
//
// `isOpen(index)` tells whether the fact at a position of the chapter is open. The walks run
// over whole chapters at every step, so they take it as a template argument and stay inline.

#include <algorithm>

namespace ovelle {

// Position of the first open fact among `count`, or -1 when none is open.
template <class IsOpen>
int FirstOpenFact(int count, const IsOpen& isOpen) {
    for (int i = 0; i < count; ++i) {
        if (isOpen(i)) {
            return i;
        }
    }
    return -1;
}

// Number of open facts among `count`.
template <class IsOpen>
int CountOpenFacts(int count, const IsOpen& isOpen) {
    int open = 0;
    for (int i = 0; i < count; ++i) {
        open += isOpen(i) ? 1 : 0;
    }
    return open;
}

// Position of the `ordinal`-th (from 1) open fact; -1 when there are fewer.
template <class IsOpen>
int NthOpenFact(int count, const IsOpen& isOpen, int ordinal) {
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        if (isOpen(i) && ++seen == ordinal) {
            return i;
        }
    }
    return -1;
}

// The ordinal among `open` (at least 2) open facts that one attempt of the random choice takes
// from the clock's `second` (0..59). `evenFlag` carries the parity flag from attempt to attempt,
// so that a clock that stands still still reaches a second fact.
int RandomPickOrdinal(int open, int second, int attempt, bool& evenFlag);

// Position of the open fact the random order shows next, or -1 when none is open. `shown` is
// the position of the fact current when the choice starts (-1 for none); with two or more open
// facts it is never chosen. `second()` gives the seconds of the local time now, read again at
// every attempt.
template <class IsOpen, class Second>
int RandomOpenFact(int count, const IsOpen& isOpen, int shown, const Second& second) {
    const int open = CountOpenFacts(count, isOpen);
    if (open == 0) {
        return -1;
    }
    if (open == 1) {
        return FirstOpenFact(count, isOpen);
    }
    bool evenFlag = false;
    for (int attempt = 0;; ++attempt) {
        const int pick = RandomPickOrdinal(open, second(), attempt, evenFlag);
        const int candidate = NthOpenFact(count, isOpen, pick);
        if (candidate != shown) {
            return candidate;
        }
    }
}

}  // namespace ovelle
