// Motivation quotes: the table, the C runtime generator's choice, and the quote shown.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screens/Quotes.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

TEST(QuoteTableTest, FortyOneSayingsWithTheirSources) {
    const auto quotes = QuoteTable();
    ASSERT_EQ(quotes.size(), 41u);
    EXPECT_STREQ(quotes[32], "Goals are dreams with deadlines.\n\n(seen on a sign)");
    std::set<std::string> distinct;
    for (const char* quote : quotes) {
        ASSERT_NE(quote, nullptr);
        const std::string text = quote;
        const std::size_t split = text.find("\n\n(");
        ASSERT_NE(split, std::string::npos) << text;
        EXPECT_GT(split, 0u) << text;
        EXPECT_EQ(text.find("\n\n", split + 2), std::string::npos) << text;
        EXPECT_EQ(text.back(), ')') << text;
        distinct.insert(text);
    }
    EXPECT_EQ(distinct.size(), quotes.size());
}

// The C runtime seeded with 1 draws 41, then 18467 (its well-known first values); 41 is too
// big for 41 quotes, and 18467 / 800 = 23. Seed 0 draws 2531011 >> 16 = 38 at once. The other
// seeds were found by solving seed * 214013 + 2531011 = draw << 16 (mod 2^32) for the draw.
TEST(PickQuoteIndexTest, FollowsTheCRuntimeGenerator) {
    struct Case {
        std::uint32_t seed;
        int index;
    };
    const Case cases[] = {
        {0, 38},            // draw 38
        {1, 23},            // draws 41, 18467
        {2708534849u, 0},   // draw 0: the only way to quote 0
        {2261644865u, 1},   // draw 1001, folded to 1
        {4028364353u, 40},  // draw 32767, folded to 40
        {3406886465u, 38},  // draw 800 is too big and not folded; then 30406 gives 38
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PickQuoteIndex(c.seed, 41), c.index) << c.seed;
    }
}

TEST(PickQuoteIndexTest, EverySecondGivesAValidQuoteAndTheSameOneEachTime) {
    bool sawZero = false;
    for (std::uint32_t second = 0; second < 60; ++second) {
        const int index = PickQuoteIndex(second, 41);
        EXPECT_GE(index, 0);
        EXPECT_LE(index, 40);
        EXPECT_EQ(PickQuoteIndex(second, 41), index);
        sawZero = sawZero || index == 0;
    }
    // Quote 0 needs a draw of exactly 0, which no second of the minute gives.
    EXPECT_FALSE(sawZero);
}

class ShowQuoteTest : public test::ScreenTest {};

TEST_F(ShowQuoteTest, TheSecondOfTheClockChoosesTheQuote) {
    // 1,700,000,000 is 20 seconds past a minute; 1,700,000,000 - 20 is on the minute.
    clock.SetSeconds(1'700'000'000 - 20);
    dialogs.ExpectMessage(QuoteTable()[38]);
    dialogs.ExpectMessage(QuoteTable()[38]);
    ShowQuote();
    ShowQuote();
    clock.SetSeconds(1'700'000'000 - 19);
    dialogs.ExpectMessage(QuoteTable()[23]);
    ShowQuote();
}

}  // namespace
}  // namespace ovelle
