#pragma once
// Which fact CPL Test asks next. A fact is open while it still needs a right answer. In fixed
// order the earliest open fact comes next; in random order the seconds of the clock pick one
// of the open facts, never the one just shown while another is open.

#include <functional>

namespace ovelle {

// Whether the fact at a position of the chapter is open.
using IsOpenFact = std::function<bool(int index)>;

// Position of the first open fact among `count`, or -1 when none is open.
int FirstOpenFact(int count, const IsOpenFact& isOpen);

// Number of open facts among `count`.
int CountOpenFacts(int count, const IsOpenFact& isOpen);

// Position of the open fact the random order shows next, or -1 when none is open. `shown` is
// the position of the fact current when the choice starts (-1 for none); with two or more open
// facts it is never chosen. `second` gives the seconds (0..59) of the local time now, read
// again at every attempt.
int RandomOpenFact(int count, const IsOpenFact& isOpen, int shown,
                   const std::function<int()>& second);

}  // namespace ovelle
