/*
 * Checks the hex and JSON forms of raw byte strings: hex round-trips all 256 byte values,
 * malformed hex gives no value, and only bytes that aren't valid UTF-8 become a {"hex": ...}
 * object.
 */
#include "tools/JsonBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace ovelle {
namespace {

TEST(JsonBytes, HexRoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string hex = BytesToHex(all);
    // Two lower-case hex digits per byte, so 256 bytes give 512 characters.
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.substr(0, 6), "000102");
    EXPECT_EQ(hex.substr(506), "fdfeff");
    EXPECT_EQ(HexToBytes(hex), all);
    EXPECT_EQ(HexToBytes("C0ffEE"), std::string("\xc0\xff\xee"));
}

TEST(JsonBytes, BadHexIsRefused) {
    // Odd lengths, non-hex digits, spaces, prefixes and signs are all refused.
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
