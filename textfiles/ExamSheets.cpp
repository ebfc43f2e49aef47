/*
 * Builds an exam's question sheet and answer sheet together and writes them as a pair. SheetWriter
 * holds both texts: its constructor writes the shared header, Chapter adds a chapter line to both
 * sheets, Item adds one fact, and Take moves the result out, so Take comes last. The three
 * formatters differ only in which chapters and facts they feed the writer. WriteExamSheets commits
 * the answer sheet from inside the atomic write of the question sheet, so a failure changes
 * neither file.
 */
#include "textfiles/ExamSheets.h"

#include <algorithm>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/PathParts.h"
#include "textfiles/SelectedFacts.h"
#include "textfiles/TextFileFormat.h"
#include "textfiles/TextFileOut.h"

namespace ovelle {

namespace {

class SheetWriter {
public:
    // The two sheets get different fixed introductions after the same font line, then the same
    // book name, date and owner lines. Every later text is appended after this header.
    SheetWriter(const MPT_Book& book, const ExamOptions& options, const std::string& dateText)
        : m_options(options) {
        const std::string font = SheetFontHeader(book.m_fontFace);
        m_sheets.questions = font +
                             "Tip: On a formal test answer all questions. On a learning pre-test "
                             "\n"
                             "only answer a question if you feel confident that you truly know "
                             "the answer.\n"
                             "This will prevent you from reinforcing incorrect knowledge while "
                             "you are learning.\n\n"
                             "After you load this file into your word processor, be certain to "
                             "format the\n"
                             "text using the same font you use in your learning file. You can "
                             "either type\n"
                             "your answers into the computer, write them on a piece of paper, or "
                             "print this\n"
                             "learning pre-test and write you answers in the spaces provided.\n\n";
        m_sheets.answers = font +
                           "This answer sheet is formatted to make checking your answers as easy "
                           "as possible.\n"
                           "You can put it side-by-side with your answers on your computer "
                           "screen, or print\n"
                           "this file onto paper. \n"
                           "Be certain to use the same font as you use in the learning file.\n"
                           "\n\n\n\n\n";
        Both("Book Name: " + book.m_bookName + "\n\n");
        Both("Date: " + dateText + "\n\n");
        Both("Name: " + book.m_owner + "\n\n");
    }

    void Chapter(const MPT_Chapter& chapter) { Both("Chapter: " + chapter.m_description + "\n\n"); }

    // The counter is shared across chapters, so numbering runs on through a book exam: three facts
    // in one chapter are numbered 1 to 3, and the next chapter starts at 4. The question sheet
    // puts the front side followed by three blank lines for writing. The answer sheet repeats the
    // front and puts the back side on a tab-indented line. With swap, the answer is shown and the
    // question becomes the back.
    void Item(const MPT_Fact& fact) {
        std::string prefix;
        if (m_options.number) {
            prefix = std::to_string(++m_counter) + ". ";
        }
        const std::string& front = m_options.swap ? fact.m_answer : fact.m_question;
        const std::string& back = m_options.swap ? fact.m_question : fact.m_answer;
        m_sheets.questions += prefix + front + "\n\n\n\n";
        m_sheets.answers += prefix + front + "\n\n\t" + back + "\n\n";
    }

    // Moves the sheets out and leaves the writer's copy moved-from, so it is called once, after
    // every Chapter and Item.
    ExamSheets Take() { return std::move(m_sheets); }

private:
    void Both(const std::string& text) {
        m_sheets.questions += text;
        m_sheets.answers += text;
    }

    ExamOptions m_options;
    ExamSheets m_sheets;
    long long m_counter = 0;
};

}  // namespace

// With this pattern, 14:05 on 4 March 2000 reads "Saturday, March 04, 2000  - 14:05", with two
// spaces before the dash, the same form the tests pass as --date.
std::string SheetDateText(std::int64_t time) {
    return FormatLocalTime(time, "%A, %B %d, %Y  - %H:%M");
}

ExamSheets FormatBookExam(const MPT_Book& book, const ExamOptions& options,
                          const std::string& dateText) {
    SheetWriter writer(book, options, dateText);
    for (const auto& entry : book.m_chapters) {
        const MPT_Chapter& chapter = *entry;
        // A chapter without facts gets no "Chapter:" line either, so empty chapters leave no trace
        // in a book exam.
        if (chapter.m_facts.empty()) {
            continue;
        }
        writer.Chapter(chapter);
        for (const MPT_Fact& fact : chapter.m_facts) {
            writer.Item(fact);
        }
    }
    return writer.Take();
}

ExamSheets FormatChapterExam(const MPT_Book& book, const MPT_Chapter& chapter,
                             const ExamOptions& options, const std::string& dateText) {
    SheetWriter writer(book, options, dateText);
    writer.Chapter(chapter);
    for (const MPT_Fact& fact : chapter.m_facts) {
        writer.Item(fact);
    }
    return writer.Take();
}

// Only the facts that SelectedFacts returns for `indices` are written, and numbering counts just
// those.
ExamSheets FormatChapterExam(const MPT_Book& book, const MPT_Chapter& chapter,
                             std::span<const std::size_t> indices, const ExamOptions& options,
                             const std::string& dateText) {
    SheetWriter writer(book, options, dateText);
    writer.Chapter(chapter);
    for (const MPT_Fact* fact : SelectedFacts(chapter, indices)) {
        writer.Item(*fact);
    }
    return writer.Take();
}

// The Q_ and A_ prefixes go before the file name, not before the directory, so ".../123456.txt"
// gives ".../Q_123456.txt" and ".../A_123456.txt" in the same folder.
ExamSheetPaths ExamSheetPathsFor(const std::string& chosenPath) {
    const std::string directory = DirectoryPart(chosenPath);
    const std::string name = FileNamePart(chosenPath);
    return {directory + kQuestionSheetPrefix + name, directory + kAnswerSheetPrefix + name};
}

// Both texts are buffered in full before any file is touched.
TextFileResult WriteExamSheets(const ExamSheetPaths& paths, const ExamSheets& sheets) {
    TextFileOut questions;
    questions.Write(sheets.questions);
    TextFileOut answers;
    answers.Write(sheets.answers);
    // The answer sheet is written while the new question sheet still waits beside its target,
    // so a failure leaves neither sheet changed.
    bool answersFailed = false;
    std::string why;
    // Returning false from the writer makes the atomic write drop the waiting question sheet.
    // answersFailed records whether the answer commit caused that, and `why` carries the reason
    // from whichever step failed.
    const bool ok = WriteFileAtomicallyWith(
        paths.questions,
        [&](ByteSink& sink, std::string& reason) {
            const std::string& bytes = questions.DiskBytes();
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            if (!sink.Write(std::span(data, bytes.size()))) {
                return false;
            }
            if (!answers.Commit(paths.answers, reason)) {
                answersFailed = true;
                return false;
            }
            return true;
        },
        why);
    if (ok) {
        return {};
    }
    // A failure while writing the question bytes, or in the atomic write itself, falls through to
    // the question-sheet message.
    if (answersFailed) {
        return TextFileResult::Failed("Unable to open file to contain the exam answers!", why);
    }
    return TextFileResult::Failed("Unable to open file to contain the exam questions!", why);
}

std::string SheetFontHeader(const std::string& fontFace) {
    return "Font Used in this Learning File: " + fontFace + "\n\n";
}

std::string BookExamFinishedMessage(const ExamSheetPaths& paths) {
    return "Finished!\n\nThe exam file is called:\n\n" + paths.questions +
           "\n\nThe answer file is called:\n\n" + paths.answers;
}

std::string ChapterTestFinishedMessage(const ExamSheetPaths& paths) {
    return "Finished create test and answer sheet!\n\nThe test file is called:\n\n" +
           paths.questions + "\n\nThe answer file is called :\n\n" + paths.answers;
}

}  // namespace ovelle
