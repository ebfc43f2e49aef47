#pragma once
// The whole in-memory model of one learning file: the book, its chapters and their facts.
// Strings are bytes exactly as stored; nothing here knows about screens or Qt.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/LogFont.h"

namespace ovelle {

class MPT_Fact {
public:
    // stored, in stored order
    std::string m_question;
    std::string m_answer;
    std::string m_example;
    std::int32_t m_cplCount = 0;
    std::uint8_t m_cplLogged = 0;  // always 0 after reading
    std::uint32_t m_reservedTime = 0;
};

class MPT_Chapter {
public:
    // stored, in stored order
    std::string m_description;
    std::string m_prompt;
    std::string m_uStatus;
    std::int32_t m_indent = 0;
    std::uint8_t m_summary = 0;
    std::uint8_t m_mastered = 0;
    std::uint8_t m_reservedFlag = 0;
    std::string m_reservedText;
    std::vector<MPT_Fact> m_facts;  // by value, in order: hold no reference across an insertion
};

class MPT_Book {
public:
    MPT_Book();  // ends with Reset()
    MPT_Book(const MPT_Book&) = delete;
    MPT_Book& operator=(const MPT_Book&) = delete;

    // Back to a new, empty book; keeps m_fileName, the drawing objects and the activity times.
    void Reset();

    // Rebuilds the four drawing objects from the stored font and colour fields.
    void CreateFontsAndBrushes();
    // Forgets the drawing objects (the welcome screen's Done).
    void DeleteDrawingObjects();

    // The font fields as one LogFont, the face cut to LogFont::kMaxFaceBytes bytes.
    LogFont MakeLogFont() const;
    // Takes all font fields (and the face) from a chosen font.
    void SetFontFields(const LogFont& font);

    // stored, in stored order
    std::string m_course;
    std::string m_bookName;
    std::string m_authors;
    std::string m_publisher;
    std::string m_pubDate;
    std::string m_isbn;
    std::string m_overview;
    std::string m_createdBy;
    std::string m_owner;
    std::string m_journal;
    std::int32_t m_qMsPerChar = 75;
    std::int32_t m_qMinMs = 2000;
    std::int32_t m_aMsPerChar = 75;
    std::int32_t m_aMinMs = 2000;
    std::uint32_t m_colorCue = 0x00C0C0C0;  // 0x00BBGGRR
    std::int32_t m_fontHeight = -19;
    std::int32_t m_fontWidth = 0;        // stored in 16 bits
    std::int32_t m_fontEscapement = 0;   // stored in 16 bits
    std::int32_t m_fontOrientation = 0;  // stored in 16 bits
    std::int32_t m_fontWeight = 400;     // stored in 16 bits
    std::uint8_t m_fontItalic = 0;
    std::uint8_t m_fontUnderline = 0;
    std::uint8_t m_fontStrikeOut = 0;
    std::uint8_t m_fontCharSet = 0;
    std::uint8_t m_fontOutPrecision = 0;
    std::uint8_t m_fontClipPrecision = 0;
    std::uint8_t m_fontQuality = 0;
    std::uint8_t m_fontPitchAndFamily = 0x20;
    std::string m_fontFace = "Arial";
    std::int32_t m_editTime = 0;   // seconds
    std::int32_t m_learnTime = 0;  // seconds
    std::string m_mediaDir;
    std::uint8_t m_logging = 0;
    std::int32_t m_indentSpaces = 4;
    std::string m_reservedText1;
    std::string m_reservedText2;
    std::string m_reservedText3;
    std::uint8_t m_reservedFlag = 0;
    std::uint32_t m_reservedValue = 0;
    std::vector<std::unique_ptr<MPT_Chapter>> m_chapters;  // owned, in order, never null

    // not stored
    // The drawing objects, kept as descriptions; the screens build real fonts and brushes
    // from them. m_drawingObjectsMade is false until the first CreateFontsAndBrushes.
    LogFont m_font;
    LogFont m_smallFont;
    std::uint32_t m_cueBrush = 0;
    std::uint32_t m_greyBrush = 0;
    bool m_drawingObjectsMade = false;

    std::int64_t m_activityStart = 0;  // seconds since 1970
    std::int64_t m_activityEnd = 0;
    std::int32_t m_activitySpan = 0;  // seconds
    std::string m_mediaFile;          // "*.ext" of the last multimedia file chosen
    std::int32_t m_curChapter = -1;
    std::string m_fileName;  // "" for a book never saved
};

// The one open book.
extern MPT_Book theBook;

}  // namespace ovelle
