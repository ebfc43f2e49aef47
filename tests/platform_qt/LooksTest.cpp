// Fonts and colours from the stored descriptions, and back.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/qt/Looks.h"

namespace ovelle {
namespace {

// Builds a LogFont with only the fields these tests vary; every other field keeps its LogFont
// default. pitchAndFamily defaults to 0x20, the same value MakeLogFont is expected to write back
// for a plain font further down.
LogFont Font(std::int32_t height, std::int32_t weight, std::uint8_t italic, const char* face,
             std::uint8_t pitchAndFamily = 0x20) {
    LogFont lf;
    lf.height = height;
    lf.weight = weight;
    lf.italic = italic;
    lf.face = face;
    lf.pitchAndFamily = pitchAndFamily;
    return lf;
}

TEST(Looks, StoredFontBecomesAQtFont) {
    struct Case {
        const char* name;
        LogFont lf;
        int pixelSize;  // -1: left to the default
        int weight;
        bool italic;
    };
    // A negative stored height becomes that many pixels, so -19 gives pixelSize 19. Each stored
    // weight here maps to the matching QFont weight, and 0 is read as Normal. A height of 0 leaves
    // the size unset, so pixelSize() reports -1.
    const Case cases[] = {
        {"book default", Font(-19, 400, 0, "Arial"), 19, QFont::Normal, false},
        {"small bold", Font(-15, 700, 0, "DejaVu Sans"), 15, QFont::Bold, false},
        {"italic medium", Font(-15, 500, 1, "DejaVu Sans"), 15, QFont::Medium, true},
        {"thin", Font(-12, 100, 0, "DejaVu Sans"), 12, QFont::Thin, false},
        {"black", Font(-12, 900, 0, "DejaVu Sans"), 12, QFont::Black, false},
        {"weight not given", Font(-12, 0, 0, "DejaVu Sans"), 12, QFont::Normal, false},
        {"height not given", Font(0, 400, 0, "DejaVu Sans"), -1, QFont::Normal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont f = MakeQFont(c.lf);
        EXPECT_EQ(f.pixelSize(), c.pixelSize);
        EXPECT_EQ(f.weight(), c.weight);
        EXPECT_EQ(f.italic(), c.italic);
        EXPECT_EQ(f.family(), QString::fromStdString(c.lf.face));
    }
}

// A positive height is the whole line cell. For 19, the line height from QFontMetrics must fall
// between 16 and 20, and the pixel size, which measures the characters alone, must be below 19.
TEST(Looks, PositiveHeightIsTheWholeCell) {
    for (int cell : {12, 19, 30, 48}) {
        SCOPED_TRACE(cell);
        const QFont f = MakeQFont(Font(cell, 400, 0, "DejaVu Sans"));
        const int height = QFontMetrics(f).height();
        EXPECT_LE(height, cell + 1);
        EXPECT_GE(height, cell - 3);
        EXPECT_LT(f.pixelSize(), cell) << "the characters are smaller than their cell";
        // Whereas a negative height is the characters' own height, so the cell is taller.
        EXPECT_GT(QFontMetrics(MakeQFont(Font(-cell, 400, 0, "DejaVu Sans"))).height(), cell);
    }
}

TEST(Looks, UnderlineStrikeOutAndFamilyHints) {
    LogFont lf = Font(-14, 400, 0, "");
    lf.underline = 1;
    lf.strikeOut = 1;
    lf.pitchAndFamily = 0x31;  // fixed pitch, modern
    const QFont f = MakeQFont(lf);
    EXPECT_TRUE(f.underline());
    EXPECT_TRUE(f.strikeOut());
    EXPECT_TRUE(f.fixedPitch());
    EXPECT_EQ(f.styleHint(), QFont::TypeWriter);
    // The test expects 0x12 to give a Serif hint and 0x22 a SansSerif one, while 0x31 also sets
    // fixed pitch.
    EXPECT_EQ(MakeQFont(Font(-14, 400, 0, "", 0x12)).styleHint(), QFont::Serif);
    EXPECT_EQ(MakeQFont(Font(-14, 400, 0, "", 0x22)).styleHint(), QFont::SansSerif);
}

// Going back, a pixel size becomes a negative height (22 gives -22) and Bold becomes 700.
// Strike-out, which was not set, comes out as 0, charSet is 0 and pitchAndFamily is 0x20.
TEST(Looks, ChosenFontGoesBackIntoTheStoredFields) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(22);
    f.setWeight(QFont::Bold);
    f.setItalic(true);
    f.setUnderline(true);
    const LogFont lf = MakeLogFont(f);
    EXPECT_EQ(lf.height, -22);
    EXPECT_EQ(lf.weight, 700);
    EXPECT_EQ(lf.italic, 1);
    EXPECT_EQ(lf.underline, 1);
    EXPECT_EQ(lf.strikeOut, 0);
    EXPECT_EQ(lf.charSet, 0);
    EXPECT_EQ(lf.face, "DejaVu Serif");
    EXPECT_EQ(lf.pitchAndFamily, 0x20);

    // A font sized in points has no pixel size of its own (pixelSize() is -1). The stored height
    // therefore comes from the pixel size Qt resolved for it, negated.
    QFont points(QStringLiteral("DejaVu Sans"), 12);
    const LogFont fromPoints = MakeLogFont(points);
    EXPECT_EQ(fromPoints.height, -QFontInfo(points).pixelSize());
    EXPECT_EQ(fromPoints.weight, 400);

    // Round trip through the stored form.
    const LogFont stored = Font(-17, 700, 1, "DejaVu Sans");
    // Height -17, weight 700, italic and face must all survive MakeQFont followed by MakeLogFont
    // unchanged.
    const LogFont back = MakeLogFont(MakeQFont(stored));
    EXPECT_EQ(back.height, stored.height);
    EXPECT_EQ(back.weight, stored.weight);
    EXPECT_EQ(back.italic, stored.italic);
    EXPECT_EQ(back.face, stored.face);
}

TEST(Looks, LongFaceNamesAreCutOnACharacterBoundary) {
    // The name is 34 bytes: a two-byte character, 26 letters and three more two-byte characters.
    // The expected face is 30 bytes and stops after the first trailing character, so the cut drops
    // whole characters rather than leaving half of one.
    QFont f(
        QString::fromUtf8("\xC3\xA9"
                          "abcdefghijklmnopqrstuvwxyz\xC3\xA9\xC3\xA9\xC3\xA9"));
    const LogFont lf = MakeLogFont(f);
    EXPECT_LE(lf.face.size(), LogFont::kMaxFaceBytes);
    EXPECT_EQ(lf.face,
              "\xC3\xA9"
              "abcdefghijklmnopqrstuvwxyz\xC3\xA9");
}

TEST(Looks, ColoursAreStoredBlueGreenRed) {
    struct Case {
        std::uint32_t bgr;
        QColor color;
    };
    // Red sits in the low byte, green in the next and blue in the third, so 0x00123456 is red
    // 0x56, green 0x34, blue 0x12. Each case is checked in both directions.
    const Case cases[] = {
        {0x00C0C0C0, QColor(192, 192, 192)},    {0x000000FF, QColor(255, 0, 0)},
        {0x0000FF00, QColor(0, 255, 0)},        {0x00FF0000, QColor(0, 0, 255)},
        {0x00123456, QColor(0x56, 0x34, 0x12)}, {0x00000000, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeQColor(c.bgr), c.color) << std::hex << c.bgr;
        EXPECT_EQ(MakeBgr(c.color), c.bgr) << std::hex << c.bgr;
    }
    EXPECT_EQ(MakeQColor(0xFF0000FF), QColor(255, 0, 0)) << "the top byte is not a colour";
    // The colour is specified in HSV, yet MakeBgr must still put pure red in the low byte, reading
    // it by its red, green and blue parts.
    EXPECT_EQ(MakeBgr(QColor::fromHsv(0, 255, 255)), 0x000000FFu);
}

// Books made on Windows name "Arial"; the screens' layout counts on its widths, so it must
// come out as a font with the same metrics (Debian's fonts-liberation2), not a fallback.
TEST(Looks, ArialResolvesToAFontWithArialsMetrics) {
    LogFont arial;
    arial.face = "Arial";
    arial.height = -15;
    const QFont font = MakeQFont(arial);
    // QFontInfo reports the family actually matched rather than the one asked for, so the check
    // accepts Arial or a metric-compatible substitute.
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans" || family == "Arimo")
        << family.toStdString();
    // Arial's advance widths at 2048 units per em: "W" 1933, "i" 455, " " 569.
    QFont unit = font;
    // At 2048 pixels, one pixel equals one design unit of a 2048-unit em. Hinting is off so
    // advances are not rounded to the pixel grid, and they can be compared with the unit widths
    // within 2.
    unit.setPixelSize(2048);
    unit.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF fm(unit);
    EXPECT_NEAR(fm.horizontalAdvance(QStringLiteral("W")), 1933, 2);
    EXPECT_NEAR(fm.horizontalAdvance(QStringLiteral("i")), 455, 2);
    EXPECT_NEAR(fm.horizontalAdvance(QStringLiteral(" ")), 569, 2);
}

}  // namespace
}  // namespace ovelle
