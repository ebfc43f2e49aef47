// The scheduler's properties, case by case: a new fact's first state, the order of the four
// intervals, the maximum interval, the bounds of the desired retention, the forgetting curve,
// same-day answers and states read back out of range.

#include "memory/Fsrs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ovelle::memory {
namespace {

std::array<int, 4> Intervals(const std::array<Outcome, 4>& outcomes) {
    return {outcomes[0].intervalDays, outcomes[1].intervalDays, outcomes[2].intervalDays,
            outcomes[3].intervalDays};
}

void ExpectSame(const std::array<Outcome, 4>& actual, const std::array<Outcome, 4>& expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(actual[i].state.stability, expected[i].state.stability) << "rating " << i;
        EXPECT_DOUBLE_EQ(actual[i].state.difficulty, expected[i].state.difficulty)
            << "rating " << i;
        EXPECT_EQ(actual[i].intervalDays, expected[i].intervalDays) << "rating " << i;
    }
}

TEST(Fsrs, FirstAnswerStartsFromTheWeights) {
    const FsrsSettings settings;
    const std::array<double, 21>& w = settings.w;
    const auto outcomes = Schedule(std::nullopt, 0, settings);
    for (int g = 1; g <= 4; ++g) {
        // S0 = w[G-1]; D0 = w4 - e^(w5 (G-1)) + 1, held within 1 to 10.
        const double d0 = std::clamp(w[4] - std::exp(w[5] * (g - 1)) + 1, 1.0, 10.0);
        EXPECT_NEAR(outcomes[g - 1].state.stability, w[g - 1], 1e-8) << g;
        EXPECT_NEAR(outcomes[g - 1].state.difficulty, d0, 1e-7) << g;
    }
    // Easy's first difficulty falls below 1 with the default weights and is held at 1.
    EXPECT_EQ(outcomes[3].state.difficulty, 1.0);
    // At 90% desired retention the interval is the stability in whole days, kept in order.
    EXPECT_EQ(Intervals(outcomes), (std::array<int, 4>{1, 2, 3, 8}));
}

TEST(Fsrs, FourIntervalsAlwaysInOrder) {
    int cases = 0;
    for (const double retention : {0.70, 0.80, 0.90, 0.97}) {
        FsrsSettings settings;
        settings.desiredRetention = retention;
        for (const double s : {0.001, 0.1, 1.0, 3.0, 10.0, 100.0, 1000.0, 20000.0, 36500.0}) {
            for (const double d : {1.0, 5.0, 10.0}) {
                for (const int elapsed : {0, 1, int(s), int(10 * s) + 1, 100000}) {
                    const auto intervals =
                        Intervals(Schedule(MemoryState{s, d}, elapsed, settings));
                    SCOPED_TRACE(std::to_string(s) + " days, D " + std::to_string(d) + ", " +
                                 std::to_string(elapsed) + " elapsed, retention " +
                                 std::to_string(retention));
                    EXPECT_GE(intervals[0], 1);
                    EXPECT_LE(intervals[0], intervals[1]);
                    EXPECT_LT(intervals[1], intervals[2]);
                    EXPECT_LT(intervals[2], intervals[3]);
                    EXPECT_LE(intervals[1], settings.maximumInterval);
                    EXPECT_LE(intervals[3], settings.maximumInterval + 2);
                    ++cases;
                }
            }
        }
    }
    EXPECT_EQ(cases, 4 * 9 * 3 * 5);
}

struct MaximumCase {
    std::string name;
    int maximumInterval;
    MemoryState state;
    int elapsed;
    std::array<int, 3> hardGoodEasy;
};
void PrintTo(const MaximumCase& c, std::ostream* out) {
    *out << c.name;
}

class FsrsMaximum : public ::testing::TestWithParam<MaximumCase> {};

// Hard is held at the maximum; Good and Easy, kept longer than Hard, go a day and two past it
// (as ts-fsrs schedules them). Hard is at least 2 days, Again's 1 and a day.
TEST_P(FsrsMaximum, HoldsHardAndKeepsTheOrder) {
    const MaximumCase& c = GetParam();
    FsrsSettings settings;
    settings.maximumInterval = c.maximumInterval;
    const auto intervals = Intervals(Schedule(c.state, c.elapsed, settings));
    EXPECT_EQ((std::array<int, 3>{intervals[1], intervals[2], intervals[3]}), c.hardGoodEasy);
    EXPECT_LE(intervals[0], c.maximumInterval);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FsrsMaximum,
    ::testing::Values(
        MaximumCase{"LongestStability", 36500, {36500, 5}, 36500, {36500, 36501, 36502}},
        MaximumCase{"LongestAfterYearsAway", 36500, {30000, 1}, 80000, {36500, 36501, 36502}},
        MaximumCase{"SmallMaximum", 30, {1000, 5}, 1000, {30, 31, 32}},
        MaximumCase{"MaximumOfOneDayLeavesHardAbove", 1, {100, 5}, 100, {2, 3, 4}}),
    [](const auto& c) { return c.param.name; });

struct RetentionCase {
    std::string name;
    double asked;
    double held;  // the retention scheduled with
};
void PrintTo(const RetentionCase& c, std::ostream* out) {
    *out << c.name;
}

class FsrsRetention : public ::testing::TestWithParam<RetentionCase> {};

TEST_P(FsrsRetention, HeldWithinTheLearnersRange) {
    const RetentionCase& c = GetParam();
    FsrsSettings asked;
    asked.desiredRetention = c.asked;
    FsrsSettings held;
    held.desiredRetention = c.held;
    for (const MemoryState state : {MemoryState{5, 5}, MemoryState{300, 3}, MemoryState{40, 9}}) {
        ExpectSame(Schedule(state, 7, asked), Schedule(state, 7, held));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FsrsRetention,
    ::testing::Values(RetentionCase{"BelowLowest", 0.5, 0.70}, RetentionCase{"Zero", 0, 0.70},
                      RetentionCase{"AboveHighest", 0.99, 0.97}, RetentionCase{"One", 1, 0.97},
                      RetentionCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0.90}),
    [](const auto& c) { return c.param.name; });

TEST(Fsrs, HigherRetentionNeverLengthensAnInterval) {
    const MemoryState state{200, 5};
    std::array<int, 4> previous{};
    bool first = true;
    for (double retention = 0.70; retention <= 0.9700001; retention += 0.01) {
        FsrsSettings settings;
        settings.desiredRetention = retention;
        const auto intervals = Intervals(Schedule(state, 150, settings));
        if (!first) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_LE(intervals[i], previous[i]) << "retention " << retention;
            }
        }
        first = false;
        previous = intervals;
    }
    // The ends differ plainly: 0.70 gives several times 0.97's Good interval.
    FsrsSettings low;
    low.desiredRetention = 0.70;
    FsrsSettings high;
    high.desiredRetention = 0.97;
    EXPECT_GT(Schedule(state, 150, low)[2].intervalDays,
              4 * Schedule(state, 150, high)[2].intervalDays);
}

TEST(Fsrs, ForgettingCurve) {
    FsrsSettings settings;
    const MemoryState state{20, 5};
    // Stability is the time recall takes to fall to 90%.
    EXPECT_NEAR(Retrievability(state, 20, settings), 0.9, 1e-7);
    EXPECT_EQ(Retrievability(state, 0, settings), 1.0);
    double previous = 1;
    for (const double t : {0.5, 1.0, 10.0, 100.0, 1000.0, 100000.0}) {
        const double r = Retrievability(state, t, settings);
        EXPECT_LT(r, previous) << t;
        EXPECT_GT(r, 0) << t;
        previous = r;
    }
    // The curve's shape: R = (1 + F t / S)^-w20 with F = 0.9^(-1/w20) - 1.
    const double w20 = settings.w[20];
    const double f = std::pow(0.9, -1 / w20) - 1;
    EXPECT_NEAR(Retrievability(state, 73, settings), std::pow(1 + f * 73 / 20, -w20), 1e-7);
    // The interval is when recall falls to the desired retention.
    for (const double retention : {0.70, 0.85, 0.97}) {
        settings.desiredRetention = retention;
        const MemoryState strong{300, 5};
        const Outcome good = Schedule(strong, 300, settings)[2];
        EXPECT_NEAR(Retrievability(good.state, good.intervalDays, settings), retention, 1e-3);
    }
}

TEST(Fsrs, SameDayAnswerKeepsStabilityUnlessForgotten) {
    const FsrsSettings settings;
    const MemoryState state{12, 6};
    const auto outcomes = Schedule(state, 0, settings);
    for (int i = 1; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(outcomes[i].state.stability, state.stability) << i;
    }
    EXPECT_LT(outcomes[0].state.stability, state.stability);
    // Difficulty still moves: up for Again and Hard, down for Easy.
    EXPECT_GT(outcomes[0].state.difficulty, state.difficulty);
    EXPECT_GT(outcomes[1].state.difficulty, state.difficulty);
    EXPECT_LT(outcomes[3].state.difficulty, state.difficulty);
    // Equal stabilities give Hard, Good and Easy a day apart.
    EXPECT_EQ(outcomes[2].intervalDays, outcomes[1].intervalDays + 1);
    EXPECT_EQ(outcomes[3].intervalDays, outcomes[2].intervalDays + 1);
}

TEST(Fsrs, RecallGrowsAndLapseShrinksStability) {
    const FsrsSettings settings;
    for (const double s : {0.5, 4.0, 60.0, 2000.0}) {
        for (const int elapsed : {1, int(s) + 1, int(5 * s) + 1}) {
            const auto outcomes = Schedule(MemoryState{s, 5}, elapsed, settings);
            EXPECT_LE(outcomes[0].state.stability, s) << s << " " << elapsed;
            EXPECT_GT(outcomes[1].state.stability, s) << s << " " << elapsed;
            EXPECT_LT(outcomes[1].state.stability, outcomes[2].state.stability);
            EXPECT_LT(outcomes[2].state.stability, outcomes[3].state.stability);
            for (const Outcome& o : outcomes) {
                EXPECT_GE(o.state.difficulty, 1);
                EXPECT_LE(o.state.difficulty, 10);
            }
        }
    }
}

TEST(Fsrs, StatesOutOfRangeAreBroughtWithinIt) {
    const FsrsSettings settings;
    // A state of zeros is a fact never answered.
    ExpectSame(Schedule(MemoryState{0, 0}, 5, settings), Schedule(std::nullopt, 0, settings));
    // A clock set back counts as the same day.
    ExpectSame(Schedule(MemoryState{10, 5}, -3, settings),
               Schedule(MemoryState{10, 5}, 0, settings));
    ExpectSame(Schedule(MemoryState{-4, 20}, 2, settings),
               Schedule(MemoryState{0.001, 10}, 2, settings));
    ExpectSame(Schedule(MemoryState{90000, 0.5}, 2, settings),
               Schedule(MemoryState{36500, 1}, 2, settings));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Outcome& o : Schedule(MemoryState{nan, nan}, 3, settings)) {
        EXPECT_TRUE(std::isfinite(o.state.stability));
        EXPECT_TRUE(std::isfinite(o.state.difficulty));
        EXPECT_GE(o.intervalDays, 1);
    }
    EXPECT_EQ(Retrievability(MemoryState{0, 0}, 3, settings), 0.0);
}

TEST(Fsrs, WeightsAreHeldWithinTheirRanges) {
    FsrsSettings wild;
    wild.w[4] = 50;    // first difficulty weight, at most 10
    wild.w[20] = 0.0;  // decay, at least 0.1
    FsrsSettings held;
    held.w[4] = 10;
    held.w[20] = 0.1;
    ExpectSame(Schedule(std::nullopt, 0, wild), Schedule(std::nullopt, 0, held));
    ExpectSame(Schedule(MemoryState{10, 4}, 9, wild), Schedule(MemoryState{10, 4}, 9, held));
}

}  // namespace
}  // namespace ovelle::memory
