#include "textfiles/TextCut.h"

#include <gtest/gtest.h>

namespace ovelle {
namespace {

TEST(TextCut, Utf8Validity) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"caf\xE9", false},           // Windows-1252 é
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // lone continuation
    };
    for (const Case& k : cases) {
        EXPECT_EQ(IsValidUtf8(k.bytes), k.valid) << k.bytes;
    }
}

TEST(TextCut, CountsAndCuts) {
    EXPECT_EQ(CharCount("caf\xC3\xA9"), 4u);
    EXPECT_EQ(CharCount("caf\xE9"), 4u);
    EXPECT_EQ(FirstChars("caf\xC3\xA9s", 4), "caf\xC3\xA9");
    EXPECT_EQ(FirstChars("abc", 10), "abc");
    EXPECT_EQ(FirstChars("caf\xE9s", 4), "caf\xE9");
}

TEST(TextCut, FirstBytesWholeBacksOffToACharacterStart) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"Maria Gonzales", 8, "Maria Go"},
        {"Mar", 8, "Mar"},
        {"Jos\xC3\xA9 Mar\xC3\xADn", 8, "Jos\xC3\xA9 Ma"},      // 8 bytes end on a boundary
        {"Andr\xC3\xA9s\xC3\xA9\xC3\xA9", 8, "Andr\xC3\xA9s"},  // boundary after 7 bytes
        {"abcdefg\xE2\x82\xAC", 8, "abcdefg"},                  // € would be split
        {"abcdefg\xE9xyz", 8, "abcdefg\xE9"},                   // Windows-1252: bytes
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FirstBytesWhole(k.text, k.max), k.expected) << k.text;
    }
}

}  // namespace
}  // namespace ovelle
