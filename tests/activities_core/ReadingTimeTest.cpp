/*
 * Checks the reading-time arithmetic behind the reading screens. ReadingMs turns a per-character
 * time and a minimum into milliseconds for a text. MakeReadingFaster and MakeReadingSlower rescale
 * a book's question and answer settings. The tables pin unsigned wrapping, truncation toward zero,
 * and the same character count for UTF-8 and single-byte text.
 */
#include "activities/core/ReadingTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "model/Book.h"

namespace ovelle {
namespace {

// Worked cases: 40 characters at 75 ms make 3000, which is above the 2000 minimum. 10 characters
// make only 750, so the minimum wins, and an empty text also gets the minimum. 0x40000000 times 4
// is 2^32, which wraps to 0 in 32 unsigned bits.
TEST(ReadingTimeTest, PerCharacterTimeWithItsMinimum) {
    struct Case {
        std::int32_t perChar, minimum;
        std::string text;
        std::uint32_t ms;
    };
    const Case cases[] = {
        {75, 2000, std::string(10, 'x'), 2000},  // the minimum
        {75, 2000, std::string(40, 'x'), 3000},  // 40 characters
        {75, 2000, "", 2000},
        {0, 0, "anything", 0},
        {100, 0, "\xC3\xA9t\xC3\xA9", 300},  // UTF-8: three characters, five bytes
        {100, 0, "\xE9t\xE9", 300},          // Windows-1252: three bytes
        {-1, 2000, "ab", 0xFFFFFFFEu},       // unsigned: -1 is the largest setting
        {75, -1, "ab", 0xFFFFFFFFu},         // and so is a negative minimum
        {0x40000000, 0, "abcd", 0},          // the unsigned product wraps as it did
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadingMs(c.perChar, c.minimum, c.text), c.ms);
    }
}

// The cases fit a factor of 0.9 or 1.1 for the per-character time and 0.95 or 1.05 for the
// minimum, truncated. So 75 becomes 67 (from 67.5) or 82 (from 82.5), and 9 stays 9 (from 9.9).
// -75 becomes -67, not -68. At the int32 maximum the slower settings stay unchanged instead of
// overflowing.
TEST(ReadingTimeTest, FasterAndSlowerTruncateTowardZero) {
    struct Case {
        bool faster;
        std::int32_t perChar, minimum;
        std::int32_t newPerChar, newMinimum;
    };
    const Case cases[] = {
        {true, 75, 2000, 67, 1900},
        {false, 75, 2000, 82, 2100},
        {false, 9, 19, 9, 19},  // too small to grow any more
        {false, 10, 20, 11, 21},
        {true, 0, 0, 0, 0},
        {false, 0, 0, 0, 0},
        {true, -75, -2000, -67, -1900},
        {false, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.perChar) + (c.faster ? " faster" : " slower"));
        MPT_Book book;
        book.m_qMsPerChar = c.perChar;
        book.m_aMsPerChar = c.perChar;
        book.m_qMinMs = c.minimum;
        book.m_aMinMs = c.minimum;
        c.faster ? MakeReadingFaster(book) : MakeReadingSlower(book);
        EXPECT_EQ(book.m_qMsPerChar, c.newPerChar);
        EXPECT_EQ(book.m_aMsPerChar, c.newPerChar);
        EXPECT_EQ(book.m_qMinMs, c.newMinimum);
        EXPECT_EQ(book.m_aMinMs, c.newMinimum);
    }
    // The answer's speed changes on its own value.
    MPT_Book book;
    // Only the answer field is set here, so the result comes from 100 alone: faster gives 90, then
    // slower turns 90 into 99.
    book.m_aMsPerChar = 100;
    MakeReadingFaster(book);
    EXPECT_EQ(book.m_aMsPerChar, 90);
    MakeReadingSlower(book);
    EXPECT_EQ(book.m_aMsPerChar, 99);
}

}  // namespace
}  // namespace ovelle
