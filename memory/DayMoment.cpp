#include "memory/DayMoment.h"

namespace ovelle::memory {

std::int64_t NoonOf(Day day) {
    std::int64_t moment = std::int64_t{day} * 86400 + 12 * 3600;  // noon in UTC
    // Zones up to 14 hours from UTC move it to the day before or after at most once.
    for (int i = 0; i < 3; ++i) {
        const Day landed = DayOf(moment);
        if (landed == day) {
            break;
        }
        moment += (std::int64_t{day} - landed) * 86400;
    }
    return moment;
}

}  // namespace ovelle::memory
