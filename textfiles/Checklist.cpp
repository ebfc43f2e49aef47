/*
 * Builds and writes the chapter checklist. ChecklistPath names the file after the learning file,
 * and ChecklistQuestion and ChecklistFinishedMessage both show that path, so it is worked out
 * first. FormatChecklist writes four header blocks and a column line, then one FormatChapterLine
 * per chapter using the book's blanks per indent level. WriteChecklist hands the whole text to
 * TextFileOut and commits it in one step.
 */
#include "textfiles/Checklist.h"

#include "platform/StoredText.h"
#include "textfiles/ChapterLine.h"
#include "textfiles/TextFileOut.h"

namespace ovelle {

// Counts characters, not bytes, so a multi-byte character is never cut in half: "Capitals.sdz" has
// 12, keeps 7 and gives "Capital_.txt". Names under 5 characters are caught first, since chars - 5
// on a size_t would wrap to a huge count.
std::string ChecklistPath(const std::string& bookFileName) {
    const std::size_t chars = CharCount(bookFileName);
    if (chars < 5) {
        return "_.txt";
    }
    return FirstChars(bookFileName, chars - 5) + "_.txt";
}

std::string ChecklistQuestion(const std::string& path) {
    return "I can create a file that contains this list of chapters. This is handy if you wish to "
           "create a paper checklist for progress tracking. If your chapter names are very long, "
           "you may wish to print the list in 'landscape' format.\n\nThe file will have the same "
           "name as your learning file, except the last character will be an underscore "
           "character, and the file extension will be '.txt' as below:\n\n" +
           path + "\n\nWould you like to create the checklist file?";
}

std::string FormatChecklist(const MPT_Book& book, const std::string& dateText) {
    std::string text = "Font Used in this Learning File: " + book.m_fontFace + "\n\n";
    text += "Book Name: " + book.m_bookName + "\n\n";
    text += "Date: " + dateText + "\n\n";
    text += "Name: " + book.m_owner + "\n\n";
    text += "M\tS\tFacts\tU\tDescription\tPrompt\n\n";
    for (const auto& chapter : book.m_chapters) {
        text += FormatChapterLine(*chapter, book.m_indentSpaces) + "\n";
    }
    return text;
}

// The text is buffered before Commit replaces the file, so a failed commit returns the fixed
// message together with the reason Commit gave.
TextFileResult WriteChecklist(const std::string& path, const std::string& text) {
    TextFileOut out;
    out.Write(text);
    std::string why;
    if (!out.Commit(path, why)) {
        return TextFileResult::Failed("Unable to open file to contain the checklist file!", why);
    }
    return {};
}

std::string ChecklistFinishedMessage(const std::string& path) {
    return "Finished!\n\nThe checklist is called:\n\n" + path;
}

}  // namespace ovelle
