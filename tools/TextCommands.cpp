/*
 * Runs the text file commands on the program's own formatting and file code. Each handler checks a
 * file name with RefuseName before loading anything, so a refused name fails without reading the
 * book. It then loads the book, checks chapter numbers with ChapterIndex and hands the work to the
 * textfiles functions, whose failing TextFileResult Report turns into one line on err. Commands
 * that write files print the written paths and end with FinishReport, so a broken report does not
 * turn written files into a failure; Search uses grep's exit codes instead.
 */
#include "tools/TextCommands.h"

#include <optional>

#include "platform/Clock.h"
#include "platform/StoredText.h"
#include "textfiles/BookSearch.h"
#include "textfiles/Checklist.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/FactText.h"
#include "textfiles/StudySheet.h"
#include "textfiles/TextFileFormat.h"
#include "tools/CommandTable.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

// Returns kToolFailed so that a handler can print and fail in one return statement.
int Refuse(std::ostream& err, const std::string& what) {
    err << kToolPrefix << what << "\n";
    return kToolFailed;
}

// The program's messages are for message boxes; on one line they read as a sentence.
std::string OneLine(const std::string& message) {
    // A newline becomes one space unless the line so far is empty or ends in a space: 'No
    // facts!\nTry again' reads 'No facts! Try again'.
    std::string line;
    for (const char c : message) {
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    return line;
}

// The detail, when there is one, follows the message in parentheses.
int Report(std::ostream& err, const TextFileResult& result) {
    err << kToolPrefix << OneLine(result.message);
    if (!result.detail.empty()) {
        err << " (" << result.detail << ")";
    }
    err << "\n";
    return kToolFailed;
}

// An empty refusal means the format accepts the name, and kToolOk is returned; otherwise the path
// leads the refusal.
int RefuseName(std::ostream& err, const TextFileFormat& format, const std::string& path) {
    const std::string refusal = RefusalOf(format, path);
    if (refusal.empty()) {
        return kToolOk;
    }
    return Refuse(err, path + ": " + refusal);
}

std::string DateText(const ToolArgs& args) {
    // The date printed on sheets is --date as given, unchecked, or else the current time formatted
    // by SheetDateText. The clock is read even when --date is given, since value_or takes its
    // argument ready-made.
    return args.Value("--date").value_or(SheetDateText(SystemClock().Now()));
}

}  // namespace

int Export(const ToolArgs& args, std::ostream&, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    // Operands are the book, the chapter number and the output file.
    const std::string& outPath = args.operands[2];
    if (RefuseName(err, kChapterFactTextFormat, outPath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    const auto index = ChapterIndex(args.operands[1], book, err);
    if (!index) {
        return kToolFailed;
    }
    const MPT_Chapter& chapter = *book.m_chapters[*index];
    if (chapter.m_facts.empty()) {
        return Refuse(err, "There are no facts in this chapter to work with!");
    }
    const TextFileResult result = WriteFactTextFile(outPath, FormatFactText(chapter));
    return result.Ok() ? kToolOk : Report(err, result);
}

int Import(const ToolArgs& args, std::ostream&, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    const std::string& inPath = args.operands[1];
    if (RefuseName(err, kChapterFactTextFormat, inPath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    // Without --after, the optional is passed empty to InsertImportedChapter.
    std::optional<std::size_t> after;
    if (const auto text = args.Value("--after")) {
        after = ChapterIndex(*text, book, err);
        if (!after) {
            return kToolFailed;
        }
    }
    std::unique_ptr<MPT_Chapter> chapter;
    const TextFileResult result = ImportChapterFile(inPath, chapter);
    if (!result.Ok()) {
        return Report(err, result);
    }
    InsertImportedChapter(book, std::move(chapter), after);
    // The book file is written only after the import has succeeded.
    return Save(bookPath, book, err) ? kToolOk : kToolFailed;
}

int Exam(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& namePath = args.operands[1];
    if (RefuseName(err, kExamNameFormat, namePath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    if (!Load(args.operands[0], book, err)) {
        return kToolFailed;
    }
    // Numbering is on unless --no-number is given; --swap is off unless given.
    const ExamOptions options{.number = !args.flags.contains("--no-number"),
                              .swap = args.flags.contains("--swap")};
    ExamSheets sheets;
    if (const auto text = args.Value("--chapter")) {
        const auto index = ChapterIndex(*text, book, err);
        if (!index) {
            return kToolFailed;
        }
        const MPT_Chapter& chapter = *book.m_chapters[*index];
        if (chapter.m_facts.empty()) {
            return Refuse(err, kNoFactsForTest);
        }
        sheets = FormatChapterExam(book, chapter, options, DateText(args));
    } else {
        // This branch checks only that the book has chapters.
        if (book.m_chapters.empty()) {
            return Refuse(err, kNoChaptersForExam);
        }
        sheets = FormatBookExam(book, options, DateText(args));
    }
    const ExamSheetPaths paths = ExamSheetPathsFor(namePath);
    const TextFileResult result = WriteExamSheets(paths, sheets);
    if (!result.Ok()) {
        return Report(err, result);
    }
    out << paths.questions << "\n" << paths.answers << "\n";
    return FinishReport(out, err);
}

int Study(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& questionPath = args.operands[0];
    if (RefuseName(err, kQuestionSheetFormat, questionPath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    // Without --book, the sheet is made with an empty book's font face.
    if (const auto bookPath = args.Value("--book")) {
        if (!Load(*bookPath, book, err)) {
            return kToolFailed;
        }
    }
    const StudySheetPaths paths = StudySheetPathsFor(questionPath);
    const TextFileResult result = CreateStudySheet(paths, book.m_fontFace);
    if (!result.Ok()) {
        return Report(err, result);
    }
    out << paths.study << "\n";
    return FinishReport(out, err);
}

int Checklist(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    if (book.m_chapters.empty()) {
        return Refuse(err, kNoChaptersForChecklist);
    }
    const std::string path = ChecklistPath(bookPath);
    const TextFileResult result = WriteChecklist(path, FormatChecklist(book, DateText(args)));
    if (!result.Ok()) {
        return Report(err, result);
    }
    out << path << "\n";
    return FinishReport(out, err);
}

// Like grep: 0 when a chapter holds the text, 1 when none does, 2 when the search could not
// be made. Descriptions print decoded, as the screen shows them.
int Search(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    MPT_Book book;
    if (!Load(args.operands[0], book, err)) {
        // A book that cannot be loaded, an empty search text and an unwritable output all give
        // kToolUsage; kToolFailed means only that no chapter matched.
        return kToolUsage;
    }
    const std::string& text = args.operands[1];
    if (text.empty()) {
        // Refuse's own return value is dropped, since an empty search text is a usage failure
        // here.
        Refuse(err, kNothingToSearchFor);
        return kToolUsage;
    }
    const std::vector<std::size_t> found = SearchBook(book, text);
    for (const std::size_t index : found) {
        out << index + 1 << "\t" << StoredToUtf8(book.m_chapters[index]->m_description) << "\n";
    }
    if (Finish(out, err) != kToolOk) {
        return kToolUsage;
    }
    return found.empty() ? kToolFailed : kToolOk;
}

}  // namespace ovelle
