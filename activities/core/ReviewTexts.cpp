/*
 * Builds the review screens' interval and duration texts from a count helper and a one-decimal
 * formatter.
 */
#include "activities/core/ReviewTexts.h"

#include <cmath>
#include <cstdio>

namespace ovelle {

namespace {

std::string Count(std::int64_t n, const char* one, const char* many) {
    // Only exactly 1 takes the singular, so 0 gives "0 days".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// `value` to one decimal, "3.0" as "3".
std::string OneDecimal(double value) {
    // Rounds to tenths first: 100 days / 30.4375 is 3.285…, which is 33 tenths and gives "3.3".
    const long tenths = std::lround(value * 10.0);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += "." + std::to_string(tenths % 10);
    }
    return text;
}

}  // namespace

std::string IntervalText(int days) {
    if (days < 100) {
        return Count(days, "day", "days");
    }
    if (days < 365) {
        return OneDecimal(days / 30.4375) + " months";
    }
    const std::string years = OneDecimal(days / 365.25);
    // The singular test reads the rounded text: 365 days give 0.9993 years, which rounds to "1"
    // and reads "1 year".
    return years + (years == "1" ? " year" : " years");
}

std::string DurationText(std::int64_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    if (seconds < 60) {
        return Count(seconds, "second", "seconds");
    }
    if (seconds < 3600) {
        const std::int64_t rest = seconds % 60;
        return Count(seconds / 60, "minute", "minutes") +
               (rest ? " " + Count(rest, "second", "seconds") : std::string());
    }
    // From an hour up, seconds are dropped: 3725 seconds give "1 hour 2 minutes".
    const std::int64_t minutes = seconds / 60 % 60;
    return Count(seconds / 3600, "hour", "hours") +
           (minutes ? " " + Count(minutes, "minute", "minutes") : std::string());
}

}  // namespace ovelle
