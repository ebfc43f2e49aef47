#include "activities/core/CplChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovelle {
namespace {

// Open facts marked 1, done ones 0.
auto OpenAmong(const std::vector<int>& open) {
    return [open](int i) { return open.at(static_cast<std::size_t>(i)) == 1; };
}

int Choose(const std::vector<int>& open, int shown, int second) {
    return RandomOpenFact(static_cast<int>(open.size()), OpenAmong(open), shown,
                          [second] { return second; });
}

TEST(CplChoiceTest, FixedOrderTakesTheEarliestOpenFact) {
    EXPECT_EQ(FirstOpenFact(4, OpenAmong({0, 0, 1, 1})), 2);
    EXPECT_EQ(FirstOpenFact(3, OpenAmong({0, 0, 0})), -1);
    EXPECT_EQ(CountOpenFacts(5, OpenAmong({1, 0, 1, 1, 0})), 3);
}

TEST(CplChoiceTest, RandomOrderNeverRepeatsTheShownFactWhileAnotherIsOpen) {
    for (int second = 0; second < 60; ++second) {
        SCOPED_TRACE("second " + std::to_string(second));
        // Two open facts, the one just answered among them: the other one comes.
        EXPECT_EQ(Choose({1, 0, 1}, 0, second), 2);
        EXPECT_EQ(Choose({1, 0, 1}, 2, second), 0);
        // One open fact: it comes again, even when it was just shown.
        EXPECT_EQ(Choose({0, 1, 0}, 1, second), 1);
        // None open.
        EXPECT_EQ(Choose({0, 0, 0}, 1, second), -1);
    }
}

TEST(CplChoiceTest, RandomOrderPicksAnOpenFactFromTheSeconds) {
    // The seconds, halved while larger than the open count, name the open fact by ordinal;
    // the first attempt takes it as it is.
    const std::vector<int> tenOpen(10, 1);
    EXPECT_EQ(Choose(tenOpen, -1, 7), 6);
    EXPECT_EQ(Choose(tenOpen, -1, 40), 9);  // 40, 20, 10: the tenth
    EXPECT_EQ(Choose(tenOpen, -1, 0), 6);   // 0 counts as 30: 30, 15, 7
    EXPECT_EQ(Choose({0, 1, 0, 1, 1}, -1, 2), 3);
    // A pick that lands on the shown fact is nudged to its neighbour.
    EXPECT_EQ(Choose(tenOpen, 6, 7), 7);
    EXPECT_EQ(Choose(tenOpen, 9, 40), 8);
    // Every choice is an open fact other than the shown one, whatever the counts.
    for (int count = 2; count <= 70; ++count) {
        std::vector<int> open(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; i += 1 + count % 3) {
            open[static_cast<std::size_t>(i)] = 1;
        }
        for (int second = 0; second < 60; ++second) {
            const int shown = count - 1;
            const int chosen = Choose(open, shown, second);
            ASSERT_GE(chosen, 0);
            EXPECT_EQ(open[static_cast<std::size_t>(chosen)], 1);
            if (CountOpenFacts(count, OpenAmong(open)) >= 2) {
                EXPECT_NE(chosen, shown) << count << " facts, second " << second;
            }
        }
    }
}

}  // namespace
}  // namespace ovelle
