/*
 * Checks that CharCount and FirstChars count and cut both UTF-8 and single-byte text by
 * characters.
 */
#include "textfiles/TextCut.h"

#include <gtest/gtest.h>

namespace ovelle {
namespace {

TEST(TextCut, CountsAndCuts) {
    EXPECT_EQ(CharCount("caf\xC3\xA9"), 4u);
    EXPECT_EQ(CharCount("caf\xE9"), 4u);
    EXPECT_EQ(FirstChars("caf\xC3\xA9s", 4), "caf\xC3\xA9");
    EXPECT_EQ(FirstChars("abc", 10), "abc");
    EXPECT_EQ(FirstChars("caf\xE9s", 4), "caf\xE9");
}

}  // namespace
}  // namespace ovelle
