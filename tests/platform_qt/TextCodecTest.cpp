// Bytes to text and back: UTF-8 when the bytes are valid UTF-8, else Windows-1252.

#include <gtest/gtest.h>

#include <string>

#include "platform/qt/TextCodec.h"

namespace ovelle {
namespace {

// Each case pairs a byte string with the text DecodeBytes must return. Its name is carried into
// any failure.
TEST(TextCodec, DecodesUtf8OrElseWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
        QString expected;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "Hello\tworld\r\n", "Hello\tworld\r\n"},
        {"utf8 accents", "Caf\xC3\xA9", QString::fromUtf8("Caf\xC3\xA9")},
        {"utf8 euro and emoji", "\xE2\x82\xAC \xF0\x9F\x98\x80",
         QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x98\x80")},
        {"latin accents", "Caf\xE9 na\xEFve \xFC",
         QString::fromUtf8("Caf\xC3\xA9 na\xC3\xAFve \xC3\xBC")},
        {"euro and quotes", "\x80 \x93q\x94 \x85",
         QString::fromUtf8("\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\xA6")},
        {"dashes and trade mark", "\x96\x97\x99",
         QString::fromUtf8("\xE2\x80\x93\xE2\x80\x94\xE2\x84\xA2")},
        {"S and Z caron, Y diaeresis", "\x8A\x8E\x9A\x9E\x9F",
         QString::fromUtf8("\xC5\xA0\xC5\xBD\xC5\xA1\xC5\xBE\xC5\xB8")},
        {"undefined codes keep their value", "\x81\x8D\x8F\x90\x9D",
         QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {"nbsp and y diaeresis", "\xA0\xFF", QString::fromUtf16(u"\u00A0\u00FF")},
        {"one bad byte turns the whole string to 1252", "\xC3\xA9 \xE9",
         QString::fromUtf8("\xC3\x83\xC2\xA9 \xC3\xA9")},
        {"overlong slash", "\xC0\xAF", QString::fromUtf8("\xC3\x80\xC2\xAF")},
        {"surrogate", "\xED\xA0\x80", QString::fromUtf16(u"\u00ED\u00A0\u20AC")},
        {"cut short", "ab\xE2\x82", QString::fromUtf16(u"ab\u00E2\u201A")},
        {"past U+10FFFF", "\xF4\x90\x80\x80", QString::fromUtf16(u"\u00F4\u0090\u20AC\u20AC")},
        {"embedded nul", std::string("a\0b", 3), QString::fromUtf16(u"a\u0000b", 3)},
    };
    for (const Case& c : cases) {
        // Tags any failure inside this iteration with the case's name, so a failing row is
        // identified.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeBytes(c.bytes), c.expected);
    }
}

// EncodeText always writes UTF-8, so text typed in any script comes back unchanged from
// DecodeBytes.
TEST(TextCodec, TypedTextIsStoredAsUtf8AndSurvivesTheRoundTrip) {
    const QString text = QString::fromUtf8(
        "Stra\xC3\x9F"
        "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    const std::string bytes = EncodeText(text);
    EXPECT_EQ(bytes,
              "Stra\xC3\x9F"
              "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeBytes(bytes), text);
    // Bytes that are not valid UTF-8 decode as Windows-1252 and re-encode as UTF-8. The round trip
    // keeps the text but changes the bytes.
    EXPECT_EQ(EncodeText(DecodeBytes("Caf\xE9")), "Caf\xC3\xA9");
    // Every single byte decodes to one character, and 1252 text re-encodes without loss.
    for (int b = 0x80; b <= 0xFF; ++b) {
        // A lone byte from 0x80 to 0xFF is never valid UTF-8, so every one of them goes the
        // Windows-1252 way.
        const std::string one(1, static_cast<char>(b));
        const QString decoded = DecodeBytes(one);
        EXPECT_EQ(decoded.size(), 1) << b;
        // The re-encoded form is valid UTF-8, so the second decode takes the UTF-8 path and must
        // still give back the same character.
        EXPECT_EQ(DecodeBytes(EncodeText(decoded)), decoded) << b;
    }
}

}  // namespace
}  // namespace ovelle
