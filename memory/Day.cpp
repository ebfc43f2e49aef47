/*
 * Converts between Unix seconds, day numbers counted from 1970-01-01 as day 0, and YYYY-MM-DD
 * text. Day numbers come from the local calendar date when the C library can give one, and are
 * clamped to Day's range. Parsed text must name a real date from year 1 on.
 */
#include "memory/Day.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace ovelle::memory {
namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so a leap day falls at the end of its year; January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Back from the March-based year: January and February add one to it.
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool IsLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

int Digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    // Returns -1 on any non-digit, which ParseDay's range checks then reject.
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

Day ToDay(std::int64_t days) {
    // Clamped, so a far date gives Day's smallest or largest value instead of wrapping.
    return static_cast<Day>(std::clamp<std::int64_t>(days, std::numeric_limits<Day>::min(),
                                                     std::numeric_limits<Day>::max()));
}

}  // namespace

Day DayOf(std::int64_t unixSeconds) {
    const auto seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // The equality check catches a time_t too narrow to hold the value.
    if (seconds == unixSeconds && localtime_r(&seconds, &local) != nullptr) {
        return ToDay(DaysFromCivil(std::int64_t{local.tm_year} + 1900,
                                   static_cast<unsigned>(local.tm_mon + 1),
                                   static_cast<unsigned>(local.tm_mday)));
    }
    // Beyond what the C library converts: the UTC day is as good as any.
    return ToDay(unixSeconds / 86400 - (unixSeconds % 86400 < 0 ? 1 : 0));
}

std::string DayText(Day day) {
    const Civil civil = CivilFromDays(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(civil.year),
                  civil.month, civil.day);
    return text;
}

std::optional<Day> ParseDay(std::string_view text) {
    // Only exactly ten characters, with dashes in the fifth and eighth places; 1970-01-01 gives
    // day 0.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    // Rejects year 0, month 13, or a day past the month's end, such as the 29th of February in
    // 1900, which is not a leap year.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > static_cast<int>(DaysInMonth(year, static_cast<unsigned>(month)))) {
        return std::nullopt;
    }
    return static_cast<Day>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

}  // namespace ovelle::memory
