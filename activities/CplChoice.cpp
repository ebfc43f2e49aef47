#include "activities/CplChoice.h"

#include <algorithm>

namespace ovelle {

namespace {

// Position of the `ordinal`-th (from 1) open fact; -1 when there are fewer.
int NthOpenFact(int count, const IsOpenFact& isOpen, int ordinal) {
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        if (isOpen(i) && ++seen == ordinal) {
            return i;
        }
    }
    return -1;
}

}  // namespace

int FirstOpenFact(int count, const IsOpenFact& isOpen) {
    for (int i = 0; i < count; ++i) {
        if (isOpen(i)) {
            return i;
        }
    }
    return -1;
}

int CountOpenFacts(int count, const IsOpenFact& isOpen) {
    int open = 0;
    for (int i = 0; i < count; ++i) {
        open += isOpen(i) ? 1 : 0;
    }
    return open;
}

int RandomOpenFact(int count, const IsOpenFact& isOpen, int shown,
                   const std::function<int()>& second) {
    const int open = CountOpenFacts(count, isOpen);
    if (open == 0) {
        return -1;
    }
    if (open == 1) {
        return FirstOpenFact(count, isOpen);
    }
    // The parity flag alternates the pick between attempts, so a clock that stands still
    // still reaches a second fact.
    bool evenFlag = false;
    for (int attempt = 0;; ++attempt) {
        int pick = second();
        if (pick == 0) {
            pick = 30;
        }
        for (int halving = 0; halving < 5; ++halving) {
            if (pick > open && pick > 2) {
                pick /= 2;
            }
        }
        const bool even = pick % 2 == 0;
        bool nudge = false;
        if (attempt == 0) {
            evenFlag = even;
        } else if (evenFlag == even) {
            nudge = true;
            evenFlag = !evenFlag;
        }
        if (nudge) {
            if (pick + 1 <= open) {
                pick += 1;
            } else if (pick - 1 > 0) {
                pick -= 1;
            }
        }
        // Every path above keeps the pick among the open facts; the clamp only guards it.
        const int candidate = NthOpenFact(count, isOpen, std::clamp(pick, 1, open));
        if (candidate != shown) {
            return candidate;
        }
    }
}

}  // namespace ovelle
