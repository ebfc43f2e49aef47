/*
 * Tests that MPT_Book::Reset puts every stored field back to a written-out default but leaves the
 * file name, the activity times and the drawing objects alone, and that a newly constructed book
 * is already in that reset state. It also tests that fonts and brushes are built from the stored
 * font and colour fields, and cleared, only when asked. StoredValues and Scribble both walk
 * kStoredBookFields through ForEachStoredField. So a field added to that table is changed and
 * compared here automatically, and it then needs its default in kAfterReset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "model/Book.h"
#include "model/StoredFields.h"
#include "tests/model/ExampleBooks.h"

namespace ovelle {
namespace {

// Every stored field of the book as Reset leaves it, written out.
using FieldValue = std::variant<std::string, std::int64_t>;
// The keys must be the names the stored-field table gives, because the test compares whole maps.
// Integer defaults are held as int64_t so that fields of every integer width compare against the
// same variant alternative.
const std::map<std::string_view, FieldValue> kAfterReset = {
    {"m_course", ""},
    {"m_bookName", ""},
    {"m_authors", ""},
    {"m_publisher", ""},
    {"m_pubDate", ""},
    {"m_isbn", ""},
    {"m_overview", ""},
    {"m_createdBy", ""},
    {"m_owner", ""},
    {"m_journal", ""},
    {"m_qMsPerChar", 75},
    {"m_qMinMs", 2000},
    {"m_aMsPerChar", 75},
    {"m_aMinMs", 2000},
    {"m_colorCue", 0x00C0C0C0},
    {"m_fontHeight", -19},
    {"m_fontWidth", 0},
    {"m_fontEscapement", 0},
    {"m_fontOrientation", 0},
    {"m_fontWeight", 400},
    {"m_fontItalic", 0},
    {"m_fontUnderline", 0},
    {"m_fontStrikeOut", 0},
    {"m_fontCharSet", 0},
    {"m_fontOutPrecision", 0},
    {"m_fontClipPrecision", 0},
    {"m_fontQuality", 0},
    {"m_fontPitchAndFamily", 0x20},
    {"m_fontFace", "Arial"},
    {"m_editTime", 0},
    {"m_learnTime", 0},
    {"m_mediaDir", ""},
    {"m_logging", 0},
    {"m_indentSpaces", 4},
    {"m_reservedText1", ""},
    {"m_reservedText2", ""},
    {"m_reservedText3", ""},
    {"m_reservedFlag", 0},
    {"m_reservedValue", 0},
};

// Each stored field of `book` by name, as the table of stored fields reaches it.
std::map<std::string_view, FieldValue> StoredValues(const MPT_Book& book) {
    std::map<std::string_view, FieldValue> values;
    ForEachStoredField(kStoredBookFields, [&](const auto& field) {
        // The field is read through the table's pointer-to-member. The lambda is generic, so it is
        // instantiated once for each field type.
        const auto& value = book.*field.member;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            values[field.name] = value;
        } else {
            // Every non-string field is widened to int64_t. A uint8_t 1 and an int32_t 1 therefore
            // both become the same alternative and compare equal.
            values[field.name] = static_cast<std::int64_t>(value);
        }
    });
    return values;
}

// Changes every stored field (through the table, so a new field is changed too), and the
// fields Reset must leave alone.
void Scribble(MPT_Book& book) {
    ForEachStoredField(kStoredBookFields, [&](const auto& field) {
        auto& value = book.*field.member;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            // Each text names its own field and is never empty. It therefore differs from every
            // empty default and from "Arial".
            value = "scribble " + std::string(field.name);
        } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::uint8_t>) {
            // Byte fields get 1, which fits in a byte where 12345 would not.
            value = 1;
        } else {
            // 12345 matches no integer default in kAfterReset, so each of these fields is seen to
            // change.
            value = 12345;
        }
    });
    // The media file, the current chapter and the chapters are not in the table, but Reset must
    // clear them too.
    book.m_mediaFile = "*.wav";
    book.m_curChapter = 3;
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_facts.push_back(test::MakeFact("q", "a"));
    book.m_chapters.push_back(std::move(chapter));

    // From here on come the fields Reset must not touch.
    book.m_fileName = "/books/biology.sdz";
    book.m_activityStart = 1000;
    book.m_activityEnd = 2000;
    book.m_activitySpan = 1000;
    // This builds the drawing objects from the scribbled fields, so the cue brush comes from the
    // colour 12345 and differs from what a reset book would give.
    book.CreateFontsAndBrushes();
}

TEST(BookReset, RestoresEveryDefault) {
    MPT_Book book;
    Scribble(book);
    // The font is captured before Reset, so a later match shows Reset did not rebuild it from the
    // restored defaults.
    const LogFont font = book.m_font;
    // The scribble reached every field, so Reset has something to restore in each.
    for (const auto& [name, value] : StoredValues(book)) {
        // at() throws for a name that kAfterReset lacks, so a new table field without a default
        // fails here.
        EXPECT_NE(value, kAfterReset.at(name)) << name;
    }
    book.Reset();

    EXPECT_TRUE(book.m_chapters.empty());
    EXPECT_EQ(book.m_curChapter, -1);
    EXPECT_EQ(book.m_mediaFile, "");
    // Every stored field, against the values written out above.
    EXPECT_EQ(StoredValues(book), kAfterReset);

    // What Reset leaves alone.
    EXPECT_EQ(book.m_fileName, "/books/biology.sdz");
    EXPECT_EQ(book.m_activityStart, 1000);
    EXPECT_EQ(book.m_activityEnd, 2000);
    EXPECT_EQ(book.m_activitySpan, 1000);
    EXPECT_TRUE(book.m_drawingObjectsMade);
    // The font fields are back at their defaults, yet m_font keeps the scribbled font: drawing
    // objects change only when rebuilt.
    EXPECT_EQ(book.m_font, font);
    EXPECT_EQ(book.m_cueBrush, 12345u);
}

TEST(BookReset, ConstructorGivesTheResetBook) {
    MPT_Book book;
    EXPECT_TRUE(book.m_chapters.empty());
    EXPECT_EQ(book.m_curChapter, -1);
    EXPECT_EQ(book.m_fileName, "");
    EXPECT_FALSE(book.m_drawingObjectsMade);
}

// Every font field is set to a non-default value, so each one is seen to reach m_font in the
// LogFont field order.
TEST(BookDrawingObjects, FontsAndBrushesFollowTheFields) {
    MPT_Book book;
    book.m_colorCue = 0x000080FF;
    book.m_fontHeight = -24;
    book.m_fontWidth = 3;
    book.m_fontEscapement = 900;
    book.m_fontOrientation = 450;
    book.m_fontWeight = 700;
    book.m_fontItalic = 1;
    book.m_fontUnderline = 1;
    book.m_fontStrikeOut = 0;
    book.m_fontCharSet = 238;
    book.m_fontOutPrecision = 3;
    book.m_fontClipPrecision = 2;
    book.m_fontQuality = 5;
    book.m_fontPitchAndFamily = 0x31;
    book.m_fontFace = "Times New Roman";
    book.CreateFontsAndBrushes();

    EXPECT_TRUE(book.m_drawingObjectsMade);
    EXPECT_EQ(book.m_cueBrush, 0x000080FFu);
    // The grey brush does not follow m_colorCue: here it is 0x00C0C0C0 while the cue is
    // 0x000080FF.
    EXPECT_EQ(book.m_greyBrush, 0x00C0C0C0u);
    const LogFont expected{-24, 3, 900, 450, 700, 1, 1, 0, 238, 3, 2, 5, 0x31, "Times New Roman"};
    EXPECT_EQ(book.m_font, expected);
    // The small font is the main font with only the height set to 15 and the weight set to 500.
    LogFont small = expected;
    small.height = 15;
    small.weight = 500;
    EXPECT_EQ(book.m_smallFont, small);

    // A later change shows only after the next rebuild.
    book.m_colorCue = 0x00FF0000;
    EXPECT_EQ(book.m_cueBrush, 0x000080FFu);
    book.CreateFontsAndBrushes();
    EXPECT_EQ(book.m_cueBrush, 0x00FF0000u);

    // Deleting returns every drawing object to its zero or empty value and clears the made flag.
    book.DeleteDrawingObjects();
    EXPECT_FALSE(book.m_drawingObjectsMade);
    EXPECT_EQ(book.m_font, LogFont{});
    EXPECT_EQ(book.m_smallFont, LogFont{});
    EXPECT_EQ(book.m_cueBrush, 0u);
    EXPECT_EQ(book.m_greyBrush, 0u);
}

TEST(BookDrawingObjects, LongFaceIsCutTo31Bytes) {
    const std::string face40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    ASSERT_EQ(face40.size(), 40u);
    MPT_Book book;
    book.m_fontFace = face40;
    EXPECT_EQ(book.MakeLogFont().face, face40.substr(0, 31));
    book.CreateFontsAndBrushes();
    EXPECT_EQ(book.m_font.face, face40.substr(0, 31));
    EXPECT_EQ(book.m_smallFont.face, face40.substr(0, 31));
    // The stored field itself keeps all of it.
    EXPECT_EQ(book.m_fontFace, face40);

    // A face of exactly 31 bytes passes through unchanged, which checks the boundary of the cut.
    book.m_fontFace = face40.substr(0, 31);
    EXPECT_EQ(book.MakeLogFont().face, face40.substr(0, 31));
}

TEST(BookDrawingObjects, SetFontFieldsTakesEveryField) {
    const LogFont chosen{-13, 6, 1, 2, 600, 1, 0, 1, 161, 4, 1, 2, 0x12, "DejaVu Sans"};
    MPT_Book book;
    // SetFontFields and MakeLogFont are inverses, so the round trip gives back every LogFont
    // field.
    book.SetFontFields(chosen);
    EXPECT_EQ(book.MakeLogFont(), chosen);
    EXPECT_EQ(book.m_fontFace, "DejaVu Sans");
    EXPECT_EQ(book.m_fontCharSet, 161);
    EXPECT_EQ(book.m_fontWeight, 600);
}

}  // namespace
}  // namespace ovelle
