/*
 * Holds the one global book and the code that puts a book back to its starting values and turns
 * its stored font and colour fields into drawing-object descriptions. Reset sets every stored
 * field and the unstored m_mediaFile and m_curChapter. MakeLogFont and SetFontFields move the font
 * fields to and from one LogFont, shortening the face on both ways. CreateFontsAndBrushes builds
 * m_font, m_smallFont and the two brushes from those fields, and DeleteDrawingObjects clears them,
 * with m_drawingObjectsMade telling which of the two ran last.
 */
#include "model/Book.h"

#include <algorithm>

namespace ovelle {

// The single book the program works on, declared extern in the header; its constructor runs Reset
// before main.
MPT_Book theBook;

namespace {

constexpr std::uint32_t kGrey = 0x00C0C0C0;
constexpr std::int32_t kSmallFontHeight = 15;
constexpr std::int32_t kSmallFontWeight = 500;

// Keeps at most LogFont::kMaxFaceBytes bytes; the min keeps substr within the string, and a
// shorter face comes back whole.
std::string CutFace(const std::string& face) {
    return face.substr(0, std::min(face.size(), LogFont::kMaxFaceBytes));
}

}  // namespace

MPT_Book::MPT_Book() {
    Reset();
}

// The values set here match the member initialisers in the header, so a reset book stores the same
// fields as a newly built one.
void MPT_Book::Reset() {
    // Facts go with their chapters: each chapter owns its facts.
    m_chapters.clear();

    m_course.clear();
    m_bookName.clear();
    m_authors.clear();
    m_publisher.clear();
    m_pubDate.clear();
    m_isbn.clear();
    m_overview.clear();
    m_createdBy.clear();
    m_owner.clear();
    m_journal.clear();
    m_qMsPerChar = 75;
    m_qMinMs = 2000;
    m_aMsPerChar = 75;
    m_aMinMs = 2000;
    m_colorCue = kGrey;
    m_fontHeight = -19;
    m_fontWidth = 0;
    m_fontEscapement = 0;
    m_fontOrientation = 0;
    m_fontWeight = 400;
    m_fontItalic = 0;
    m_fontUnderline = 0;
    m_fontStrikeOut = 0;
    m_fontCharSet = 0;
    m_fontOutPrecision = 0;
    m_fontClipPrecision = 0;
    m_fontQuality = 0;
    m_fontPitchAndFamily = 0x20;
    m_fontFace = "Arial";
    m_editTime = 0;
    m_learnTime = 0;
    m_mediaDir.clear();
    m_logging = 0;
    m_indentSpaces = 4;
    m_reservedText1.clear();
    m_reservedText2.clear();
    m_reservedText3.clear();
    m_reservedFlag = 0;
    m_reservedValue = 0;

    // These two are not stored but still go back to their starting values, unlike m_fileName and
    // the activity times.
    m_mediaFile.clear();
    m_curChapter = -1;
}

// Copies each font field unchanged except the face, which is cut as in SetFontFields, so a long
// face read from a file never reaches a LogFont whole.
LogFont MPT_Book::MakeLogFont() const {
    LogFont font;
    font.height = m_fontHeight;
    font.width = m_fontWidth;
    font.escapement = m_fontEscapement;
    font.orientation = m_fontOrientation;
    font.weight = m_fontWeight;
    font.italic = m_fontItalic;
    font.underline = m_fontUnderline;
    font.strikeOut = m_fontStrikeOut;
    font.charSet = m_fontCharSet;
    font.outPrecision = m_fontOutPrecision;
    font.clipPrecision = m_fontClipPrecision;
    font.quality = m_fontQuality;
    font.pitchAndFamily = m_fontPitchAndFamily;
    font.face = CutFace(m_fontFace);
    return font;
}

void MPT_Book::SetFontFields(const LogFont& font) {
    m_fontHeight = font.height;
    m_fontWidth = font.width;
    m_fontEscapement = font.escapement;
    m_fontOrientation = font.orientation;
    m_fontWeight = font.weight;
    m_fontItalic = font.italic;
    m_fontUnderline = font.underline;
    m_fontStrikeOut = font.strikeOut;
    m_fontCharSet = font.charSet;
    m_fontOutPrecision = font.outPrecision;
    m_fontClipPrecision = font.clipPrecision;
    m_fontQuality = font.quality;
    m_fontPitchAndFamily = font.pitchAndFamily;
    // A font's face never holds more than the face-name array did.
    m_fontFace = CutFace(font.face);
}

// m_font must be set before m_smallFont copies it: the small font keeps the face, italic and other
// fields and overrides only height and weight.
void MPT_Book::CreateFontsAndBrushes() {
    m_greyBrush = kGrey;
    m_cueBrush = m_colorCue;
    m_font = MakeLogFont();
    m_smallFont = m_font;
    m_smallFont.height = kSmallFontHeight;
    m_smallFont.weight = kSmallFontWeight;
    m_drawingObjectsMade = true;
}

// Each description goes back to a default LogFont and each brush to 0, and the flag is cleared so
// code can tell that CreateFontsAndBrushes has to run again.
void MPT_Book::DeleteDrawingObjects() {
    m_font = LogFont{};
    m_smallFont = LogFont{};
    m_cueBrush = 0;
    m_greyBrush = 0;
    m_drawingObjectsMade = false;
}

}  // namespace ovelle
