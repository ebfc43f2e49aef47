#include "activities/core/CplChoice.h"

namespace ovelle {

int RandomPickOrdinal(int open, int second, int attempt, bool& evenFlag) {
    int pick = second == 0 ? 30 : second;
    for (int halving = 0; halving < 5; ++halving) {
        if (pick > open && pick > 2) {
            pick /= 2;
        }
    }
    const bool even = pick % 2 == 0;
    if (attempt == 0) {
        evenFlag = even;
    } else if (evenFlag == even) {
        evenFlag = !evenFlag;
        if (pick + 1 <= open) {
            pick += 1;
        } else if (pick - 1 > 0) {
            pick -= 1;
        }
    }
    // Every path above keeps the pick among the open facts; the clamp only guards it.
    return std::clamp(pick, 1, open);
}

}  // namespace ovelle
