// Local calendar days: the learner's midnight decides, daylight saving time included, and only
// real dates are read.

#include "memory/Day.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace ovelle::memory {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> old_;
};

struct MomentCase {
    std::string name;
    const char* zone;
    std::int64_t unixSeconds;
    const char* day;  // the local date of the moment
};
void PrintTo(const MomentCase& c, std::ostream* out) {
    *out << c.name;
}

class DayOfTest : public ::testing::TestWithParam<MomentCase> {};

TEST_P(DayOfTest, FollowsLocalMidnight) {
    const MomentCase& c = GetParam();
    const ZoneGuard zone(c.zone);
    EXPECT_EQ(DayText(DayOf(c.unixSeconds)), c.day);
    EXPECT_EQ(DayOf(c.unixSeconds), ParseDay(c.day));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayOfTest,
    ::testing::Values(
        MomentCase{"Epoch", "UTC", 0, "1970-01-01"},
        MomentCase{"SecondBeforeEpoch", "UTC", -1, "1969-12-31"},
        // Five hours west of UTC the first hours of 1970 are still the last day of 1969.
        MomentCase{"WestBeforeMidnight", "America/New_York", 17999, "1969-12-31"},
        MomentCase{"WestAtMidnight", "America/New_York", 18000, "1970-01-01"},
        // Spring forward in Berlin: 2026-03-29 has 23 hours, from 23:00 to 22:00 UTC.
        MomentCase{"BerlinBeforeShortDay", "Europe/Berlin", 1774738799, "2026-03-28"},
        MomentCase{"BerlinShortDayStarts", "Europe/Berlin", 1774738800, "2026-03-29"},
        MomentCase{"BerlinShortDayEnds", "Europe/Berlin", 1774821599, "2026-03-29"},
        MomentCase{"BerlinAfterShortDay", "Europe/Berlin", 1774821600, "2026-03-30"},
        // Fall back: 2026-10-25 has 25 hours, from 22:00 to 23:00 UTC the next evening.
        MomentCase{"BerlinBeforeLongDay", "Europe/Berlin", 1792879199, "2026-10-24"},
        MomentCase{"BerlinLongDayStarts", "Europe/Berlin", 1792879200, "2026-10-25"},
        MomentCase{"BerlinLongDayEnds", "Europe/Berlin", 1792969199, "2026-10-25"},
        MomentCase{"BerlinAfterLongDay", "Europe/Berlin", 1792969200, "2026-10-26"},
        // Sao Paulo's clocks went from midnight to one o'clock: that day had no midnight.
        MomentCase{"SaoPauloBeforeSkippedMidnight", "America/Sao_Paulo", 1541300399, "2018-11-03"},
        MomentCase{"SaoPauloDayStartsAtOne", "America/Sao_Paulo", 1541300400, "2018-11-04"},
        // Samoa skipped 2011-12-30 altogether.
        MomentCase{"ApiaBeforeSkippedDay", "Pacific/Apia", 1325239199, "2011-12-29"},
        MomentCase{"ApiaAfterSkippedDay", "Pacific/Apia", 1325239200, "2011-12-31"}),
    [](const auto& c) { return c.param.name; });

TEST(DayOf, CountsCalendarDaysAcrossAChangeOfClock) {
    const ZoneGuard zone("Europe/Berlin");
    // Noon to noon across the short night is one day, though only 23 hours apart.
    const std::int64_t noon = 1774695600;  // 2026-03-28 12:00 CET
    EXPECT_EQ(DayOf(noon + 23 * 3600) - DayOf(noon), 1);
    EXPECT_EQ(DayText(DayOf(noon + 23 * 3600)), "2026-03-29");
    // Samoa's skipped day still counts: the day numbers are the calendar's.
    const ZoneGuard samoa("Pacific/Apia");
    EXPECT_EQ(DayOf(1325239200) - DayOf(1325239199), 2);
}

struct TextCase {
    const char* text;
    Day day;
};

TEST(DayText, KnownDates) {
    for (const TextCase& c : {TextCase{"1970-01-01", 0}, TextCase{"1969-12-31", -1},
                              TextCase{"2000-02-29", 11016}, TextCase{"2000-03-01", 11017},
                              TextCase{"2024-02-29", 19782}, TextCase{"2026-12-13", 20800},
                              TextCase{"0001-01-01", -719162}, TextCase{"9999-12-31", 2932896}}) {
        EXPECT_EQ(DayText(c.day), c.text);
        EXPECT_EQ(ParseDay(c.text), std::optional<Day>(c.day)) << c.text;
    }
}

TEST(ParseDay, RealDatesOnly) {
    for (const char* text : {"2023-02-29",
                             "1900-02-29",
                             "2100-02-29",
                             "2026-04-31",
                             "2026-06-31",
                             "2026-13-01",
                             "2026-00-10",
                             "2026-01-00",
                             "2026-01-32",
                             "0000-01-01",
                             "2026-1-01",
                             "2026-01-1",
                             "26-01-01",
                             "2026/01/01",
                             "2026.01.01",
                             " 2026-01-01",
                             "2026-01-01 ",
                             "2026-01-01\n",
                             "",
                             "+026-01-01",
                             "-026-01-01",
                             "2026-+1-01",
                             "2026-01-1a",
                             "20260101",
                             "2026-01-011",
                             "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96-01-01"}) {
        EXPECT_EQ(ParseDay(text), std::nullopt) << '"' << text << '"';
    }
    // Leap days of leap years are real.
    EXPECT_TRUE(ParseDay("2000-02-29"));
    EXPECT_TRUE(ParseDay("1600-02-29"));
    EXPECT_TRUE(ParseDay("2028-02-29"));
}

TEST(DayText, RoundTripsFromYearOneToYear9999) {
    // Every day of the years a learner meets, each a later date than the one before...
    std::string previous = "1949-12-31";
    for (Day day = *ParseDay("1950-01-01"); day <= *ParseDay("2149-12-31"); ++day) {
        std::string text = DayText(day);
        ASSERT_EQ(ParseDay(text), std::optional<Day>(day)) << text;
        ASSERT_LT(previous, text);
        previous = std::move(text);
    }
    // ...and a sample of the rest of the four-digit years.
    for (Day day = -719162; day <= 2932896; day += 97) {
        ASSERT_EQ(ParseDay(DayText(day)), std::optional<Day>(day)) << DayText(day);
    }
}

}  // namespace
}  // namespace ovelle::memory
