/*
 * Converts the book's stored font descriptions (LogFont) and packed colours to Qt's QFont and
 * QColor and back, and builds the fixed grey palette. The family nibble of pitchAndFamily becomes
 * a Qt style hint through HintFor, and MakeLogFont maps the hint back through FamilyFor, so a
 * round trip keeps the family class. Face names pass through DecodeBytes and EncodeText, so stored
 * bytes and Qt strings follow the stored-text rule.
 */
#include "platform/qt/Looks.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/StoredText.h"
#include "platform/qt/TextCodec.h"

namespace ovelle {

namespace {

// The family nibble of a stored pitch-and-family byte.
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilySwiss = 0x20;
constexpr std::uint8_t kFamilyModern = 0x30;
constexpr std::uint8_t kFamilyScript = 0x40;
constexpr std::uint8_t kFamilyDecorative = 0x50;
constexpr std::uint8_t kFixedPitch = 0x01;

// Only the high nibble is compared; a family value not listed, such as 0x00 or 0x60, gives
// AnyStyle and leaves the choice to Qt.
QFont::StyleHint HintFor(std::uint8_t pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
        case kFamilyRoman:
            return QFont::Serif;
        case kFamilySwiss:
            return QFont::SansSerif;
        case kFamilyModern:
            return QFont::TypeWriter;
        case kFamilyScript:
            return QFont::Cursive;
        case kFamilyDecorative:
            return QFont::Decorative;
        default:
            return QFont::AnyStyle;
    }
}

// A hint with no stored family, such as AnyStyle, falls back on the pitch: fixed-pitch fonts
// become Modern, others Swiss.
std::uint8_t FamilyFor(QFont::StyleHint hint, bool fixedPitch) {
    switch (hint) {
        case QFont::Serif:
            return kFamilyRoman;
        case QFont::TypeWriter:
            return kFamilyModern;
        case QFont::Cursive:
            return kFamilyScript;
        case QFont::Decorative:
            return kFamilyDecorative;
        case QFont::SansSerif:
            return kFamilySwiss;
        default:
            return fixedPitch ? kFamilyModern : kFamilySwiss;
    }
}

}  // namespace

QFont MakeQFont(const LogFont& lf) {
    QFont font;
    font.setStyleHint(HintFor(lf.pitchAndFamily));
    if (!lf.face.empty())
        font.setFamily(DecodeBytes(lf.face));
    // Only the low two bits hold the pitch; any other pitch value leaves Qt's pitch setting as it
    // is.
    if ((lf.pitchAndFamily & 0x03) == kFixedPitch)
        font.setFixedPitch(true);
    // Zero or negative means the normal weight 400; other values are clamped, so 1500 becomes
    // 1000.
    font.setWeight(
        static_cast<QFont::Weight>(lf.weight <= 0 ? 400 : std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    // A height of zero sets no size, so Qt's default size stays.
    if (lf.height < 0) {
        font.setPixelSize(-lf.height);
    } else if (lf.height > 0) {
        // A positive height is the whole cell (ascent plus descent); the pixel size Qt takes
        // is the character height, so scale it by what the cell of the face turns out to be.
        font.setPixelSize(lf.height);
        const int cell = QFontMetrics(font).height();
        if (cell > lf.height) {
            // For example, height 20 whose face measures a 23-pixel cell gives 20*20/23 = 17.39,
            // so 17 pixels; when the cell is no taller than asked, the first size stays.
            const double scaled = double(lf.height) * lf.height / cell;
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(scaled))));
        }
    }
    return font;
}

LogFont MakeLogFont(const QFont& font) {
    const QFontInfo info(font);
    LogFont lf;
    // A font sized in points has pixelSize -1, so the size QFontInfo resolved is used instead.
    const int px = font.pixelSize() > 0 ? font.pixelSize() : info.pixelSize();
    lf.height = -px;
    // Clamped to 100..900, narrower than the 1..1000 MakeQFont accepts.
    lf.weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    lf.charSet = 0;
    const bool fixed = font.fixedPitch() || info.fixedPitch();
    lf.pitchAndFamily =
        static_cast<std::uint8_t>(FamilyFor(font.styleHint(), fixed) | (fixed ? kFixedPitch : 0));
    lf.face = FirstBytesWhole(EncodeText(font.family()), LogFont::kMaxFaceBytes);
    return lf;
}

// Red is the lowest byte: 0x00FF0000 gives (0, 0, 255); bits above the third byte are ignored.
QColor MakeQColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t MakeBgr(const QColor& color) {
    // Converted first so a colour held as HSV or CMYK still yields RGB components.
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

QColor GreyColor() {
    return QColor(0xC0, 0xC0, 0xC0);
}

QPalette GreyPalette() {
    const QColor grey = GreyColor();
    // The two-colour constructor derives every role from grey; the loop then overrides the roles
    // that must not follow the theme, and the disabled group keeps its derived text colours.
    QPalette palette(grey, grey);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, grey);
        palette.setColor(group, QPalette::Button, grey);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, grey);
    palette.setColor(QPalette::Disabled, QPalette::Button, grey);
    palette.setColor(QPalette::Disabled, QPalette::Base, grey);
    return palette;
}

}  // namespace ovelle
