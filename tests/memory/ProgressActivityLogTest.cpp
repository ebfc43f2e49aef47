// The moment an activity log line names is the C library's own reading of that local time
// (mktime, daylight saving time as that day has it), in zones that shift by an hour, half an
// hour or forty-five minutes, or not at all: every five minutes of the days around a change of
// the clocks, where a time can be skipped or come twice, and every three hours elsewhere.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "memory/ProgressActivityLog.h"
#include "tests/memory/ProgressCases.h"
#include "tests/support/core/ScopedEnv.h"

namespace ovelle::test {
namespace {

std::int64_t MktimeOf(const std::tm& wanted) {
    std::tm local = wanted;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

long OffsetAtNoon(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::time_t noon = std::mktime(&local);
    std::tm back{};
    localtime_r(&noon, &back);
    return back.tm_gmtoff;
}

class LineMomentTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LineMomentTest, IsTheLocalTimeMktimeGives) {
    ScopedEnv tz("TZ", std::string(GetParam()));
    int checked = 0;
    int changeDays = 0;
    // Each day of 2026 (mktime carries day 32 of January on into February).
    for (int yearDay = 1; yearDay <= 365; ++yearDay) {
        std::tm date{};
        date.tm_year = 2026 - 1900;
        date.tm_mday = yearDay;
        date.tm_hour = 12;
        date.tm_isdst = -1;
        std::mktime(&date);
        const int month = date.tm_mon + 1;
        const bool change = OffsetAtNoon(2026, month, date.tm_mday - 1) !=
                            OffsetAtNoon(2026, month, date.tm_mday + 1);
        changeDays += change ? 1 : 0;
        for (int minuteOfDay = 0; minuteOfDay < 24 * 60; minuteOfDay += change ? 5 : 180) {
            std::tm wanted = date;
            wanted.tm_hour = minuteOfDay / 60;
            wanted.tm_min = minuteOfDay % 60;
            wanted.tm_sec = 0;
            char day[32];
            char time[32];
            std::snprintf(day, sizeof day, "2026/%02d/%02d", month, date.tm_mday);
            std::snprintf(time, sizeof time, "%02d:%02d", wanted.tm_hour, wanted.tm_min);
            memory::LoggedActivity activity;
            ASSERT_TRUE(memory::ParseActivityLine(LogLine(kCaseBook, "Learn", day, time, 5),
                                                  kCaseBook, activity))
                << day << ' ' << time;
            EXPECT_EQ(activity.end, MktimeOf(wanted)) << day << ' ' << time;
            ++checked;
        }
    }
    EXPECT_GE(checked, 365 * 8);
    // The days either side of a change are the ones looked at closely.
    EXPECT_EQ(changeDays > 0, std::string(GetParam()) != "Asia/Kolkata");
}

INSTANTIATE_TEST_SUITE_P(, LineMomentTest,
                         ::testing::Values("Europe/Berlin", "America/New_York",
                                           "Australia/Lord_Howe", "Pacific/Chatham",
                                           "America/St_Johns", "Asia/Kolkata"),
                         [](const auto& entry) {
                             std::string name;
                             for (const char c : std::string(entry.param)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace ovelle::test
