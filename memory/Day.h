#pragma once
// Local calendar days as whole days since 1970-01-01, so that "due on" and "answered on" follow
// the learner's midnight, daylight saving time included.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovelle::memory {

using Day = std::int32_t;

Day DayOf(std::int64_t unixSeconds);       // the local day the moment falls on
std::string DayText(Day day);              // YYYY-MM-DD
std::optional<Day> ParseDay(std::string_view text);  // YYYY-MM-DD, a real date only

}  // namespace ovelle::memory
