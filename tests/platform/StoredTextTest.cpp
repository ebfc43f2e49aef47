// The text rule: which form a stored string is in, decoding, cutting, comparing and finding.

#include "platform/StoredText.h"

#include <gtest/gtest.h>

#include <string>

namespace ovelle {
namespace {

// The table covers the edges of each UTF-8 length. Overlong forms, surrogates, values above the
// highest code point and cut-off sequences are all rejected, while ASCII controls and NUL pass.
// The cases are the same as Utf8Test's table.
TEST(StoredText, ValidityIsStrict) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The control string holds a NUL, so it is built with an explicit length of 8, because the
    // C-string constructor would stop at the NUL.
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
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    }
}

// FirstBytesWhole keeps at most max bytes and drops a trailing part of a UTF-8 sequence. With max
// 8, seven ASCII letters and a three-byte euro would be cut one byte into the euro, so only the
// seven letters remain.
TEST(StoredText, FirstBytesWholeBacksOffToACharacterStart) {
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

// The form decides how bytes are grouped. Valid UTF-8 counts code points, and anything else counts
// one Windows-1252 character per byte. In the last row the first two bytes alone would be valid
// UTF-8, but the final byte makes the whole string Windows-1252. So its first two characters are
// two bytes, which decode to four UTF-8 bytes.
TEST(StoredText, CountsAndCutsWholeCharactersOfEitherForm) {
    struct Case {
        std::string stored;
        std::size_t n;
        std::size_t count;
        std::string first;      // in the stored form
        std::string firstUtf8;  // decoded
    };
    const Case cases[] = {
        {"caf\xC3\xA9s", 4, 5, "caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9s", 4, 5, "caf\xE9", "caf\xC3\xA9"},
        {"abc", 10, 3, "abc", "abc"},
        {"\xBF" "C\xF3mo?", 1, 6, "\xBF", "\xC2\xBF"},
        {"5\xB0" "C", 2, 3, "5\xB0", "5\xC2\xB0"},
        {"5\xC2\xB0" "C", 2, 3, "5\xC2\xB0", "5\xC2\xB0"},
        {"\xF0\x9F\x98\x80x", 1, 2, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        // A Windows-1252 string whose first bytes alone would read as UTF-8 "é".
        {"\xC3\xA9x\xFF", 2, 4, "\xC3\xA9", "\xC3\x83\xC2\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CharCount(c.stored), c.count);
        EXPECT_EQ(FirstChars(c.stored, c.n), c.first);
        EXPECT_EQ(FirstCharsUtf8(c.stored, c.n), c.firstUtf8);
    }
}

// Each high byte on its own is not UTF-8, so it is read as Windows-1252. It must decode to one
// valid code point and encode back to the same byte, which makes all 128 values a round trip.
TEST(StoredText, Windows1252DecodesAndEncodesEveryByteBack) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string one(1, static_cast<char>(b));
        ASSERT_EQ(FormOf(one), StoredForm::Windows1252) << b;
        const std::string utf8 = StoredToUtf8(one);
        EXPECT_TRUE(IsValidUtf8(utf8)) << b;
        EXPECT_EQ(StoredToCodePoints(one).size(), 1u) << b;
        EXPECT_EQ(Utf8ToWindows1252(utf8), one) << b;
    }
    EXPECT_EQ(StoredToUtf8("\x80 \x93q\x94 \x85"),
              "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\xA6");
    EXPECT_EQ(StoredToCodePoints("Espa\xC3\xB1" "a"), U"Espa\u00F1a");
    EXPECT_EQ(Utf8ToWindows1252("Espa\xC3\xB1" "a \xE2\x82\xAC"), "Espa\xF1" "a \x80");
    // Utf8ToWindows1252 gives nullopt, rather than dropping or replacing anything, when any
    // character has no single byte or the input is not UTF-8.
    EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\xAD"), std::nullopt);  // no byte for it
    EXPECT_EQ(Utf8ToWindows1252("a\xC4\x80"), std::nullopt);
    EXPECT_EQ(Utf8ToWindows1252("\xC2\x80"), std::nullopt);  // U+0080: 0x80 is the euro
    EXPECT_EQ(Utf8ToWindows1252("M\xFCller"), std::nullopt);  // not UTF-8 at all
}

// StoreTyped turns typed UTF-8 into Windows-1252 only for a Windows book, and only when every
// character has a byte. Otherwise it keeps UTF-8. In the "would read as utf8" row, the converted
// bytes would themselves be valid UTF-8, so they would not read back as what was typed, and the
// text stays UTF-8.
TEST(StoredText, TypedTextKeepsTheBooksForm) {
    struct Case {
        const char* name;
        std::string typed;
        bool windowsBook;
        std::string stored;
    };
    const Case cases[] = {
        {"utf8 book", "Espa\xC3\xB1" "a", false, "Espa\xC3\xB1" "a"},
        {"windows book", "Espa\xC3\xB1" "a", true, "Espa\xF1" "a"},
        {"windows book, euro and quote", "\xE2\x82\xAC\xE2\x80\x99", true, "\x80\x92"},
        {"no windows byte", "Espa\xC3\xB1" "a \xE4\xB8\xAD", true, "Espa\xC3\xB1" "a \xE4\xB8\xAD"},
        {"bytes that would read as utf8", "\xC3\x83\xC2\xA9", true, "\xC3\x83\xC2\xA9"},
        {"ascii", "plain", true, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = StoreTyped(c.typed, c.windowsBook);
        EXPECT_EQ(stored, c.stored);
        // This read-back rule is what forces the UTF-8 fallback in the rows above.
        EXPECT_EQ(StoredToUtf8(stored), c.typed);  // reads back as what was typed
    }
}

// SameText decodes both sides and normalises them, so a composed letter equals its base letter
// plus a combining mark. Case, accents, trailing spaces and mojibake still make texts differ.
TEST(StoredText, SameTextComparesDecodedNormalisedTexts) {
    struct Case {
        const char* name;
        std::string stored;
        std::string typed;
        bool same;
    };
    const Case cases[] = {
        {"windows answer, composed typing", "Espa\xF1" "a", "Espa\xC3\xB1" "a", true},
        {"windows answer, combining tilde", "Espa\xF1" "a", "Espan\xCC\x83" "a", true},
        {"utf8 answer, combining tilde", "Espa\xC3\xB1" "a", "Espan\xCC\x83" "a", true},
        {"question mark and degree", "\xBF" "C\xF3mo? 5\xB0", "\xC2\xBF" "C\xC3\xB3mo? 5\xC2\xB0",
         true},
        {"case counts", "Espa\xF1" "a", "espa\xC3\xB1" "a", false},
        {"accent counts", "Espa\xF1" "a", "Espana", false},
        {"spaces count", "Espa\xF1" "a", "Espa\xC3\xB1" "a ", false},
        {"no windows byte in the typed text", "Espa\xF1" "a", "Espa\xC3\xB1" "a\xE4\xB8\xAD",
         false},
        {"mojibake is not the text", "Espa\xF1" "a", "Espa\xC3\x83\xC2\xB1" "a", false},
        {"empty", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameText(c.stored, c.typed), c.same);
        // Both argument orders are checked, so SameText must not depend on which side is stored.
        EXPECT_EQ(SameText(c.typed, c.stored), c.same);
    }
}

// TextFinder matches decoded characters, not raw bytes. A search whose bytes only match the tail
// of a longer character is not a hit, UTF-8 bytes inside a Windows-1252 string are not the
// character they spell, and an empty search finds nothing.
TEST(StoredText, FinderHitsDecodedTextOnly) {
    struct Case {
        const char* name;
        std::string typed;
        std::string stored;
        bool found;
    };
    const Case cases[] = {
        {"ascii", "pa", "Espa\xF1" "a", true},
        {"utf8 word in a utf8 string", "Espa\xC3\xB1" "a", "La Espa\xC3\xB1" "a", true},
        {"utf8 word in a windows string", "Espa\xC3\xB1" "a", "La Espa\xF1" "a", true},
        {"combining typing", "Espan\xCC\x83" "a", "La Espa\xF1" "a", true},
        {"copyright is not inside e acute", "\xC2\xA9", "caf\xC3\xA9", false},
        {"copyright in windows text", "\xC2\xA9", "\xA9 1999 \xFF", true},
        {"euro is not inside a utf8 quote", "\xE2\x82\xAC", "it\xE2\x80\x99s", false},
        {"euro is not inside a utf8 dash", "\xE2\x82\xAC", "a \xE2\x80\x93 b", false},
        {"euro in windows text", "\xE2\x82\xAC", "5 \x80", true},
        {"utf8 bytes in a windows string are mojibake", "\xC3\xA9", "caf\xC3\xA9 \xFF", false},
        {"no windows byte", "\xE4\xB8\xAD", "\xE4\xB8\xAD\xE6\x96\x87", true},
        {"case counts", "espa", "Espa\xF1" "a", false},
        {"empty finds nothing", "", "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFinder(c.typed).FoundIn(c.stored), c.found);
    }
}

}  // namespace
}  // namespace ovelle
