#pragma once
// A moment on a given local day, for answers given "on a day" (ovelle-tool's --date): noon,
// which every time zone's day holds, whatever daylight saving time does to its midnight.

#include <cstdint>

#include "memory/Day.h"

namespace ovelle::memory {

// Seconds since 1970 of about local noon on `day`; DayOf() of it is `day`.
std::int64_t NoonOf(Day day);

}  // namespace ovelle::memory
