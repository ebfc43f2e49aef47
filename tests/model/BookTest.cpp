#include <gtest/gtest.h>

#include "model/Book.h"
#include "model/BookCompare.h"
#include "tests/model/ExampleBooks.h"

namespace ovelle {
namespace {

// Changes every field Reset looks after, and the ones it must leave alone.
void Scribble(MPT_Book& book) {
    for (std::string* s :
         {&book.m_course, &book.m_bookName, &book.m_authors, &book.m_publisher, &book.m_pubDate,
          &book.m_isbn, &book.m_overview, &book.m_createdBy, &book.m_owner, &book.m_journal,
          &book.m_mediaDir, &book.m_reservedText1, &book.m_reservedText2, &book.m_reservedText3}) {
        *s = "scribble";
    }
    book.m_qMsPerChar = book.m_qMinMs = book.m_aMsPerChar = book.m_aMinMs = 1;
    book.m_colorCue = 0x00123456;
    book.m_fontHeight = 30;
    book.m_fontWidth = book.m_fontEscapement = book.m_fontOrientation = 5;
    book.m_fontWeight = 700;
    book.m_fontItalic = book.m_fontUnderline = book.m_fontStrikeOut = book.m_fontCharSet = 1;
    book.m_fontOutPrecision = book.m_fontClipPrecision = book.m_fontQuality = 1;
    book.m_fontPitchAndFamily = 0x31;
    book.m_fontFace = "Courier New";
    book.m_editTime = book.m_learnTime = 99;
    book.m_logging = 1;
    book.m_indentSpaces = 8;
    book.m_reservedFlag = 1;
    book.m_reservedValue = 7;
    book.m_mediaFile = "*.wav";
    book.m_curChapter = 3;
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_facts.push_back(test::MakeFact("q", "a"));
    book.m_chapters.push_back(std::move(chapter));

    book.m_fileName = "/books/biology.sdz";
    book.m_activityStart = 1000;
    book.m_activityEnd = 2000;
    book.m_activitySpan = 1000;
    book.CreateFontsAndBrushes();
}

TEST(BookReset, RestoresEveryDefault) {
    MPT_Book book;
    Scribble(book);
    const LogFont font = book.m_font;
    book.Reset();

    EXPECT_TRUE(book.m_chapters.empty());
    EXPECT_EQ(book.m_curChapter, -1);
    EXPECT_EQ(book.m_mediaFile, "");
    EXPECT_EQ(book.m_fontFace, "Arial");
    EXPECT_EQ(book.m_fontHeight, -19);
    EXPECT_EQ(book.m_fontWeight, 400);
    EXPECT_EQ(book.m_fontPitchAndFamily, 0x20);
    EXPECT_EQ(book.m_qMsPerChar, 75);
    EXPECT_EQ(book.m_qMinMs, 2000);
    EXPECT_EQ(book.m_aMsPerChar, 75);
    EXPECT_EQ(book.m_aMinMs, 2000);
    EXPECT_EQ(book.m_indentSpaces, 4);
    EXPECT_EQ(book.m_colorCue, 0x00C0C0C0u);

    // Every stored field equals that of a freshly made book.
    const MPT_Book fresh;
    EXPECT_EQ(FirstStoredDifference(book, fresh), "");

    // What Reset leaves alone.
    EXPECT_EQ(book.m_fileName, "/books/biology.sdz");
    EXPECT_EQ(book.m_activityStart, 1000);
    EXPECT_EQ(book.m_activityEnd, 2000);
    EXPECT_EQ(book.m_activitySpan, 1000);
    EXPECT_TRUE(book.m_drawingObjectsMade);
    EXPECT_EQ(book.m_font, font);
    EXPECT_EQ(book.m_cueBrush, 0x00123456u);
}

TEST(BookReset, ConstructorGivesTheResetBook) {
    MPT_Book book;
    EXPECT_TRUE(book.m_chapters.empty());
    EXPECT_EQ(book.m_curChapter, -1);
    EXPECT_EQ(book.m_fileName, "");
    EXPECT_FALSE(book.m_drawingObjectsMade);
}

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
    EXPECT_EQ(book.m_greyBrush, 0x00C0C0C0u);
    const LogFont expected{-24, 3, 900, 450, 700, 1, 1, 0, 238, 3, 2, 5, 0x31, "Times New Roman"};
    EXPECT_EQ(book.m_font, expected);
    LogFont small = expected;
    small.height = 15;
    small.weight = 500;
    EXPECT_EQ(book.m_smallFont, small);

    // A later change shows only after the next rebuild.
    book.m_colorCue = 0x00FF0000;
    EXPECT_EQ(book.m_cueBrush, 0x000080FFu);
    book.CreateFontsAndBrushes();
    EXPECT_EQ(book.m_cueBrush, 0x00FF0000u);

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

    book.m_fontFace = face40.substr(0, 31);
    EXPECT_EQ(book.MakeLogFont().face, face40.substr(0, 31));
}

TEST(BookDrawingObjects, SetFontFieldsTakesEveryField) {
    const LogFont chosen{-13, 6, 1, 2, 600, 1, 0, 1, 161, 4, 1, 2, 0x12, "DejaVu Sans"};
    MPT_Book book;
    book.SetFontFields(chosen);
    EXPECT_EQ(book.MakeLogFont(), chosen);
    EXPECT_EQ(book.m_fontFace, "DejaVu Sans");
    EXPECT_EQ(book.m_fontCharSet, 161);
    EXPECT_EQ(book.m_fontWeight, 600);
}

}  // namespace
}  // namespace ovelle
