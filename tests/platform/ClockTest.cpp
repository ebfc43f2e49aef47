/*
 * Tests FormatLocalTime, LocalSecond and SystemClock. Each time test sets TZ through ScopedEnv for
 * one case or one test. It then checks the output against fixed strings or against strftime in the
 * C locale, so the results depend only on the zone chosen and not on the machine.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

#include "tests/support/core/ScopedEnv.h"

namespace ovelle {
namespace {

constexpr std::int64_t kDec5th2026 = 1796457309;  // Saturday 5 December 2026, 07:55:09 UTC

TEST(FormatLocalTime, KnownStampsInUtc) {
    // With TZ fixed to UTC, every expected string can be written out literally.
    test::ScopedEnv tz("TZ", "UTC");
    struct Case {
        std::int64_t t;
        const char* format;
        const char* expected;
    };
    // The last four rows check that %% yields one percent sign, that text without fields and the
    // empty format pass through unchanged, and that an unknown conversion such as %Q and a
    // trailing lone percent are copied literally rather than dropped.
    const Case cases[] = {
        {kDec5th2026, "%a, %b %d, %Y - %H:%M", "Sat, Dec 05, 2026 - 07:55"},
        {kDec5th2026, "%Y/%m/%d", "2026/12/05"},
        {kDec5th2026, "%H:%M", "07:55"},
        {kDec5th2026, "%S", "09"},
        {953129100, "%Y/%m/%d %H:%M", "2000/03/15 14:05"},
        {953129100, "%A, %B %d, %y", "Wednesday, March 15, 00"},
        {915148859, "%a %b %d %Y %H:%M:%S", "Fri Jan 01 1999 00:00:59"},
        {1709251170, "%A %d %B", "Thursday 29 February"},
        {0, "%Y-%m-%d %H:%M:%S %a", "1970-01-01 00:00:00 Thu"},
        {kDec5th2026, "100%% at %H%%", "100% at 07%"},
        {kDec5th2026, "no fields", "no fields"},
        {kDec5th2026, "", ""},
        {kDec5th2026, "%Q stays, so does a lone %", "%Q stays, so does a lone %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatLocalTime(c.t, c.format), c.expected);
    }
}

TEST(FormatLocalTime, UsesTheLocalZone) {
    struct Case {
        const char* tz;
        const char* expected;
    };
    // POSIX zone strings, so no time zone database is needed.
    const Case cases[] = {
        {"UTC", "Sat 2026/12/05 07:55"},
        {"CET-1", "Sat 2026/12/05 08:55"},
        {"IST-5:30", "Sat 2026/12/05 13:25"},
        {"HST10", "Fri 2026/12/04 21:55"},
    };
    // POSIX offsets are written west-positive, so CET-1 is one hour ahead of UTC. IST-5:30 is five
    // and a half hours ahead, giving 13:25. HST10 is ten hours behind, which crosses back to
    // Friday the 4th.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        test::ScopedEnv tz("TZ", c.tz);
        EXPECT_EQ(FormatLocalTime(kDec5th2026, "%a %Y/%m/%d %H:%M"), c.expected);
    }
}

// strftime in the C locale is the reference; ours must agree with it on every field, across
// centuries, leap days and a zone with summer time.
TEST(FormatLocalTime, AgreesWithStrftimeInTheCLocale) {
    // Passing nullptr only queries the locale. The name is copied because the next setlocale call
    // may overwrite the returned string.
    const char* previous = std::setlocale(LC_TIME, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    std::setlocale(LC_TIME, "C");
    const char* format = "%a %A %b %B %Y %y %m %d %H %M %S %%";
    // The second zone has a summer-time rule, so the sweep crosses changes of offset as well as
    // fixed hours.
    for (const char* zone : {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        test::ScopedEnv tz("TZ", zone);
        // The step of 7,777,777 seconds (just over 90 days) is not a whole number of days. The
        // samples therefore drift through every hour, weekday and month, from well before 1970 to
        // past the 32-bit time_t limit.
        for (std::int64_t t = -2'000'000'000; t < 5'000'000'000; t += 7'777'777) {
            const auto when = static_cast<std::time_t>(t);
            std::tm tm{};
            ASSERT_NE(localtime_r(&when, &tm), nullptr);
            char expected[200];
            // The format always produces text, so a return of zero would mean the buffer was too
            // small.
            ASSERT_GT(std::strftime(expected, sizeof expected, format, &tm), 0u);
            ASSERT_EQ(FormatLocalTime(t, format), expected) << zone << " " << t;
        }
    }
    std::setlocale(LC_TIME, saved.c_str());
}

TEST(LocalSecond, IsTheSecondsFieldOfLocalTime) {
    for (const char* zone : {"UTC", "IST-5:30"}) {
        test::ScopedEnv tz("TZ", zone);
        for (std::int64_t t : {std::int64_t{0}, std::int64_t{59}, std::int64_t{60}, kDec5th2026,
                               kDec5th2026 + 50, std::int64_t{915148859}}) {
            SCOPED_TRACE(t);
            // Both zones are offset by whole minutes, so the seconds field equals t % 60. For
            // example, kDec5th2026 + 50 ends in 09 + 50 = 59.
            EXPECT_EQ(LocalSecond(t), static_cast<int>(t % 60));
        }
    }
}

TEST(SystemClock, ReadsTheSystemTime) {
    SystemClock clock;
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    // Reading time() before and after brackets Now(), so the check holds even if a second ticks
    // over in between.
    const std::int64_t now = clock.Now();
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);

    // TickMs only has to never go backwards; equal successive readings pass.
    std::int64_t last = clock.TickMs();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t tick = clock.TickMs();
        ASSERT_GE(tick, last);
        last = tick;
    }
}

}  // namespace
}  // namespace ovelle
