#include "tools/JsonBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace ovelle {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(JsonBytes, Utf8IsCheckedStrictly) {
    const Utf8Case cases[] = {
        {"empty", "", true},
        {"ascii with controls", std::string("a\tb\r\n\0c", 7), true},
        {"two-byte",
         "Gr\xc3\xb6\xc3\x9f"
         "e",
         true},
        {"three-byte", "\xe2\x82\xac", true},
        {"four-byte", "\xf0\x9f\x98\x80", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"windows-1252 byte", "M\xfcller", false},
        {"lone continuation byte", "\x80", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three-byte", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", false},
        {"cut short at the end", "ab\xe2\x82", false},
        {"continuation missing inside",
         "\xe2"
         "a"
         "\xac",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    }
}

TEST(JsonBytes, HexRoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string hex = BytesToHex(all);
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.substr(0, 6), "000102");
    EXPECT_EQ(hex.substr(506), "fdfeff");
    EXPECT_EQ(HexToBytes(hex), all);
    EXPECT_EQ(HexToBytes("C0ffEE"), std::string("\xc0\xff\xee"));
}

TEST(JsonBytes, BadHexIsRefused) {
    for (const char* bad : {"a", "abc", "zz", "0g", " 00", "0x00", "-1"}) {
        EXPECT_FALSE(HexToBytes(bad).has_value()) << bad;
    }
    EXPECT_EQ(HexToBytes(""), std::string());
}

TEST(JsonBytes, OnlyInvalidUtf8BecomesAHexObject) {
    EXPECT_EQ(BytesToJson("caf\xc3\xa9"), nlohmann::ordered_json("caf\xc3\xa9"));
    const auto hex = BytesToJson("caf\xe9");
    ASSERT_TRUE(hex.is_object());
    ASSERT_EQ(hex.size(), 1u);
    EXPECT_EQ(hex.at("hex"), "636166e9");
}

}  // namespace
}  // namespace ovelle
