/*
 * Checks the texts that state review intervals and durations. A day count becomes days, months or
 * years, and a second count becomes whole hours, minutes and seconds.
 */
#include "activities/core/ReviewTexts.h"

#include <gtest/gtest.h>

namespace ovelle {
namespace {

// Counts below 100 show as days. Months and years keep one decimal and drop a trailing zero: 183
// days shows as 6 months, not 6.0. The largest case expects 99.9 years.
TEST(ReviewTexts, IntervalsInDaysThenMonthsThenYears) {
    const struct {
        int days;
        const char* text;
    } cases[] = {
        {1, "1 day"},      {2, "2 days"},         {99, "99 days"}, {100, "3.3 months"},
        {183, "6 months"}, {364, "12 months"},    {365, "1 year"}, {548, "1.5 years"},
        {730, "2 years"},  {36500, "99.9 years"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntervalText(c.days), c.text) << c.days;
    }
}

// Negative counts read as zero, and at most two units appear: 7322 seconds is 2 h 2 min 2 s, shown
// without the seconds.
TEST(ReviewTexts, DurationsInWholeUnits) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {-5, "0 seconds"},
        {0, "0 seconds"},
        {1, "1 second"},
        {59, "59 seconds"},
        {60, "1 minute"},
        {61, "1 minute 1 second"},
        {425, "7 minutes 5 seconds"},
        {3599, "59 minutes 59 seconds"},
        {3600, "1 hour"},
        {3660, "1 hour 1 minute"},
        {7322, "2 hours 2 minutes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
    }
}

}  // namespace
}  // namespace ovelle
