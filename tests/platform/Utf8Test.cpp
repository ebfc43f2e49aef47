// The one UTF-8 check, and cutting text to a number of bytes without splitting a character.

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace ovelle {
namespace {

// The same strict table as StoredText's check. Overlong forms, surrogates, values above the
// highest code point, leads of F5 and above, and cut-off sequences fail, while ASCII controls and
// NUL pass.
TEST(Utf8, ValidityIsStrict) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii with controls", std::string("a\tb\r\n\0c\x7F", 8), true},
        {"lowest two-byte", "\xC2\x80", true},
        {"highest two-byte", "\xDF\xBF", true},
        {"two-byte words",
         "Gr\xC3\xB6\xC3\x9F"
         "e caf\xC3\xA9",
         true},
        {"lowest three-byte", "\xE0\xA0\x80", true},
        {"euro", "\xE2\x82\xAC", true},
        {"highest three-byte", "\xEF\xBF\xBF", true},
        {"lowest four-byte", "\xF0\x90\x80\x80", true},
        {"emoji", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"windows-1252 byte", "M\xFCller", false},
        {"lone continuation byte", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong two-byte", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong three-byte at the edge", "\xE0\x9F\xBF", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"low surrogate", "\xED\xA0\x80", false},
        {"high surrogate", "\xED\xBF\xBF", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"cut short after the lead", "\xC2", false},
        {"cut short at the end", "ab\xE2\x82", false},
        {"ascii where a continuation belongs", "\xC2\x41", false},
        {"continuation missing inside",
         "\xE2"
         "a"
         "\xAC",
         false},
    };
    // The case name is streamed into the failure so a failing row can be identified in the output.
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    }
}

// With max 8, a cut that would end inside a valid multi-byte sequence backs off to that sequence's
// start. When the text is not UTF-8, such as the lone Windows-1252 byte in the last row, the cut
// falls at the byte count and that byte is kept.
TEST(Utf8, FirstBytesWholeBacksOffToACharacterStart) {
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
    // Streams the text rather than a case name, so a failing row prints the input it was given.
    for (const Case& k : cases) {
        EXPECT_EQ(FirstBytesWhole(k.text, k.max), k.expected) << k.text;
    }
}

}  // namespace
}  // namespace ovelle
